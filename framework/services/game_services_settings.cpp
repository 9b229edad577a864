/*
 * Fills the settings from JSON through one table of keys and member pointers, and answers which
 * stored leaderboard identifier belongs to a platform, the running one being fixed at compile
 * time.
 */
#include "framework/services/game_services_settings.hpp"

#include <array>

#include "framework/core/settings_reader.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/game_services.json";

using Rule = SettingsReader::FieldRule<GameServicesSettings>;
// Parse reads through this table, so a new setting needs a row here as well as its member.
constexpr std::array kFields = {
    Rule::Flag("_authenticateOnStart", &GameServicesSettings::_authenticateOnStart),
    Rule::Text("_leaderboardIDAndroid", &GameServicesSettings::_leaderboardIDAndroid),
    Rule::Text("_leaderboardIDIOS", &GameServicesSettings::_leaderboardIDIOS),
    Rule::Flag("_showLeaderboardUI", &GameServicesSettings::_showLeaderboardUI),
    Rule::Flag("_enableCloudSave", &GameServicesSettings::_enableCloudSave),
};

}  // namespace

std::string GameServicesSettings::DefaultLeaderboardsId(Platform platform) const {
  switch (platform) {
    case Platform::Android: return _leaderboardIDAndroid;
    case Platform::IOS: return _leaderboardIDIOS;
    case Platform::Other: break;
  }
  // Other lands here; an identifier left empty for Android or iOS is returned empty, not replaced
  // by this placeholder.
  return std::string(kUnsupportedPlatformLeaderboard);
}

// An Apple build counts as iOS only when TARGET_OS_IOS is defined and nonzero, so macOS gets
// Other.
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
  return SettingsReader::Load<GameServicesSettings>("GameServicesSettings", kSettingsFile);
}

std::optional<GameServicesSettings> GameServicesSettings::Parse(std::string_view json, std::string_view fileName) {
  return SettingsReader::ParseFields(json, fileName, kFields);
}

}  // namespace Pylon
