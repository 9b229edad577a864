/*
 * Turns haptic requests into rumbles for a host-supplied hook and keeps a record of them. Haptic
 * checks the active switch, records the type, looks up its strength and length in RumbleFor and
 * calls the hook. The shared State has no lock, so callers must not use it from several threads at
 * once.
 */
#include "sdk/haptics/haptics.hpp"

#include <utility>

#include "sdk/simulated_device.hpp"

namespace haptics {

namespace {

struct State {
  bool active = true;
  std::vector<HapticTypes> played;
  Haptics::RumbleHook hook;
};

State& TheState() { return sdk::DeviceState<State>(); }

}  // namespace

void Haptics::SetHapticsActive(bool active) { TheState().active = active; }

bool Haptics::HapticsActive() { return TheState().active; }

void Haptics::Haptic(HapticTypes type) {
  State& state = TheState();
  // While inactive a request is dropped entirely: neither recorded nor sent to the hook.
  if (!state.active) return;
  state.played.push_back(type);
  const Rumble rumble = RumbleFor(type);
  // A type without a rumble length is still recorded above.
  if (rumble.milliseconds > 0 && state.hook) state.hook(rumble);
}

Haptics::Rumble Haptics::RumbleFor(HapticTypes type) {
  switch (type) {
    case HapticTypes::Success: return {0.3f, 0.6f, 120};
    case HapticTypes::LightImpact: return {0.15f, 0.35f, 60};
    case HapticTypes::MediumImpact: return {0.4f, 0.5f, 90};
    case HapticTypes::HeavyImpact: return {0.9f, 0.7f, 180};
    case HapticTypes::RigidImpact: return {0.5f, 0.9f, 70};
    case HapticTypes::SoftImpact: return {0.35f, 0.15f, 110};
    case HapticTypes::Selection:
    case HapticTypes::Warning:
    case HapticTypes::Failure: break;
  }
  // Selection, Warning and Failure get the default Rumble.
  return {};
}

void Haptics::SetRumbleHook(RumbleHook hook) { TheState().hook = std::move(hook); }

// A reference to the live list: later calls to Haptic add to it, and ClearPlayed or Reset empties
// it.
const std::vector<HapticTypes>& Haptics::Played() { return TheState().played; }

void Haptics::ClearPlayed() { TheState().played.clear(); }

// Also turns haptics on again and drops the hook, which must then be set anew.
void Haptics::Reset() { TheState() = State{}; }

std::string_view Haptics::Name(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "Selection";
    case HapticTypes::Success: return "Success";
    case HapticTypes::Warning: return "Warning";
    case HapticTypes::Failure: return "Failure";
    case HapticTypes::LightImpact: return "LightImpact";
    case HapticTypes::MediumImpact: return "MediumImpact";
    case HapticTypes::HeavyImpact: return "HeavyImpact";
    case HapticTypes::RigidImpact: return "RigidImpact";
    case HapticTypes::SoftImpact: return "SoftImpact";
  }
  return "Unknown";
}

}  // namespace haptics
