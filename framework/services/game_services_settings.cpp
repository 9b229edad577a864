#include "framework/services/game_services_settings.hpp"

#include <cstdlib>

#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/game_services.json";

}  // namespace

std::string GameServicesSettings::DefaultLeaderboardsId(Platform platform) const {
  switch (platform) {
    case Platform::Android: return _leaderboardIDAndroid;
    case Platform::IOS: return _leaderboardIDIOS;
    case Platform::Other: break;
  }
  return std::string(kUnsupportedPlatformLeaderboard);
}

GameServicesSettings::Platform GameServicesSettings::RunningPlatform() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
  return Platform::IOS;
#else
  return Platform::Other;
#endif
}

GameServicesSettings GameServicesSettings::Load() {
  return SettingsFile::Load<GameServicesSettings>("GameServicesSettings", kSettingsFile);
}

std::optional<GameServicesSettings> GameServicesSettings::Parse(std::string_view json, std::string_view fileName) {
  std::optional<SettingsFields> fields = SettingsFields::Parse(json, fileName);
  if (!fields) return std::nullopt;
  GameServicesSettings settings;
  fields->Flag("_authenticateOnStart", settings._authenticateOnStart);
  fields->Text("_leaderboardIDAndroid", settings._leaderboardIDAndroid);
  fields->Text("_leaderboardIDIOS", settings._leaderboardIDIOS);
  fields->Flag("_showLeaderboardUI", settings._showLeaderboardUI);
  fields->Flag("_enableCloudSave", settings._enableCloudSave);
  if (!fields->ok()) return std::nullopt;
  return settings;
}

}  // namespace Pylon
