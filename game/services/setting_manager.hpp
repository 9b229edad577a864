// SettingManager: the player's two switches, sound and vibration, kept in the preference store
// under "Sound" and "Haptic" (1 on, the default; 0 off), and the settings panel that toggles them.
// Both switches read as off while a full-screen ad plays, without touching what is stored, and
// SoundChangeAction tells the sound player each time the sound it should make may have changed.
// The haptics library is told whether vibration is allowed; the fighters' pulses reach it through
// MatchContext's playHaptic, which this manager wires.
//
// A Singleton scene object of the main scene: the settings panel builder makes it and fills the
// panel's fields; the duel reads isActiveSettingPanel through GameManager's settingsPanel. The
// panel and the ad flag start closed with every scene load. Main loop only.
#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "game/core/singleton.hpp"

class SettingManager : public Singleton<SettingManager> {
 public:
  using Singleton<SettingManager>::Singleton;

  // The panel's icons (sprite names) and the images that show them.
  std::string soundOnImage = "sound_on";
  std::string soundOffImage = "sound_off";
  std::string hapticOnImage = "vibration_on";
  std::string hapticOffImage = "vibration_off";
  engine::Ref<engine::Image> soundImage;
  engine::Ref<engine::Image> hapticImage;
  glm::vec4 enabledColor{1, 1, 1, 1};
  glm::vec4 disabledColor{0.45f, 0.45f, 0.5f, 1};
  engine::Ref<engine::GameObject> settingPanel;

  bool isActiveSettingPanel = false;
  bool onAds = false;
  // Raised whenever the sound the game should make may have changed: the switch, an ad's start
  // and end. Subscribers read Sound again.
  engine::Event<void(), SettingManager> SoundChangeAction;

  // On when no ad plays and "Sound" is 1. Without a manager in the World, the stored value alone.
  static bool SoundOn();
  bool Sound() const;
  void SetSound(bool value);
  bool Haptic() const;
  void SetHaptic(bool value);

  // The panel's buttons.
  void SoundButtonPressed();
  void HapticButtonPressed();
  void SetActiveSettingPanel(bool value);

  void Awake() override;
  void Start() override;

 private:
  void RefreshIcons();
  void OnAds(bool playing);

  engine::ScopedConnection _adStarted;
  engine::ScopedConnection _adClosed;
};
