/*
 * Reads and writes the two switches and lets a playing ad mask both. No switch value is cached:
 * the getters combine onAds with the stored value on each call. After a change, SoundChangeAction
 * makes listeners read again and SetHapticsActive informs the library, while Start and the panel's
 * methods redraw the icons.
 */
#include "game/services/setting_manager.hpp"

#include "engine/prefs.hpp"
#include "game/core/match_context.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"
#include "sdk/haptics/haptics.hpp"

namespace {

constexpr const char* kSoundKey = "Sound";
constexpr const char* kHapticKey = "Haptic";

// A key not stored yet reads as 1, so both switches start on; any value other than 1 is off.
bool StoredOn(const char* key) { return engine::Prefs::GetInt(key, 1) == 1; }

// The fighters name their pulses; the library knows them by type. Unknown names play nothing.
void PlayNamedHaptic(std::string_view kind) {
  using haptics::HapticTypes;
  if (kind == "Success") {
    haptics::Haptics::Haptic(HapticTypes::Success);
  } else if (kind == "HeavyImpact") {
    haptics::Haptics::Haptic(HapticTypes::HeavyImpact);
  } else if (kind == "Selection") {
    haptics::Haptics::Haptic(HapticTypes::Selection);
  }
}

}  // namespace

bool SettingManager::SoundOn() {
  if (SettingManager* settings = Existing()) return settings->Sound();
  return StoredOn(kSoundKey);
}

bool SettingManager::Sound() const { return !onAds && StoredOn(kSoundKey); }

void SettingManager::SetSound(bool value) {
  engine::Prefs::SetInt(kSoundKey, value ? 1 : 0);
  SoundChangeAction.Invoke();
}

bool SettingManager::Haptic() const { return !onAds && StoredOn(kHapticKey); }

void SettingManager::SetHaptic(bool value) {
  engine::Prefs::SetInt(kHapticKey, value ? 1 : 0);
  // Passes the masked reading instead of the argument, so switching vibration on during an ad is
  // stored but does not start it yet.
  haptics::Haptics::SetHapticsActive(Haptic());
}

void SettingManager::SoundButtonPressed() {
  SetSound(!Sound());
  RefreshIcons();
  // Read again after the write, so the event reports the new state.
  if (Sound()) {
    EventManager::SoundEnabled();
  } else {
    EventManager::SoundDisabled();
  }
}

void SettingManager::HapticButtonPressed() {
  SetHaptic(!Haptic());
  RefreshIcons();
  if (Haptic()) {
    EventManager::VibrationEnabled();
  } else {
    EventManager::VibrationDisabled();
  }
}

void SettingManager::SetActiveSettingPanel(bool value) {
  if (engine::GameObject* panel = settingPanel.Get()) panel->SetActive(value);
  // The flag follows the request even when there is no panel object to show.
  isActiveSettingPanel = value;
  RefreshIcons();
}

void SettingManager::Awake() {
  MatchContext::Current().playHaptic = PlayNamedHaptic;
}

void SettingManager::Start() {
  isActiveSettingPanel = false;
  RefreshIcons();
  // Hands the stored choice to the library at scene start, before any button is pressed.
  haptics::Haptics::SetHapticsActive(Haptic());
  if (AdsManager* ads = AdsManager::Instance()) {
    // The handlers capture this manager; holding the connections as members ends them with it.
    _adStarted = ads->AdStarted.Connect([this] { OnAds(true); });
    _adClosed = ads->AdClosed.Connect([this] { OnAds(false); });
  }
}

void SettingManager::OnAds(bool playing) {
  // Has to be set first: the Haptic call below and the subscribers of SoundChangeAction both read
  // it.
  onAds = playing;
  // The library follows too: a pulse under a playing ad would be felt over someone else's video.
  haptics::Haptics::SetHapticsActive(Haptic());
  SoundChangeAction.Invoke();
}

void SettingManager::RefreshIcons() {
  const bool sound = Sound();
  if (engine::Image* image = soundImage.Get()) {
    image->SetSprite(sound ? soundOnImage : soundOffImage);
    image->SetColor(sound ? enabledColor : disabledColor);
  }
  const bool haptic = Haptic();
  if (engine::Image* image = hapticImage.Get()) {
    image->SetSprite(haptic ? hapticOnImage : hapticOffImage);
    image->SetColor(haptic ? enabledColor : disabledColor);
  }
}
