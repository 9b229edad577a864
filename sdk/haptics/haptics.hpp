// Haptics: the local stand-in for a phone's haptic feedback library. The game switches haptics on
// or off as a whole (the vibration setting) and plays named feedback types: button clicks, a
// landed blow, a heavy shake. Nothing vibrates on a desktop, so every type played while haptics
// are active goes into a record tests read, and to a rumble hook the desktop host may set so a
// connected game controller answers the impact and success types. This library knows nothing of
// SDL; the host registers the hook. Main loop only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace haptics {

enum class HapticTypes {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

class Haptics {
 public:
  // Strength (0 to 1) of the low and high motor and how long they run, for a controller rumble.
  struct Rumble {
    float low = 0;
    float high = 0;
    int milliseconds = 0;
  };
  using RumbleHook = std::function<void(const Rumble&)>;

  // The global switch; on until told otherwise.
  static void SetHapticsActive(bool active);
  static bool HapticsActive();
  // Plays `type` when haptics are active: records it and rumbles the controller for the types
  // that have a rumble. Does nothing while inactive.
  static void Haptic(HapticTypes type);

  // The rumble a controller gets for `type`; zero milliseconds for the types that give none
  // (selection clicks, warnings, failures: a controller buzzing at every button is noise).
  static Rumble RumbleFor(HapticTypes type);
  // Set by the desktop host; empty for none.
  static void SetRumbleHook(RumbleHook hook);

  // Every type played since the last ClearPlayed, in order.
  static const std::vector<HapticTypes>& Played();
  static void ClearPlayed();
  // Back to a fresh library: active, nothing played, no hook.
  static void Reset();

  static std::string_view Name(HapticTypes type);
};

}  // namespace haptics
