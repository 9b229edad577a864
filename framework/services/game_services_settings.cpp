#include "framework/services/game_services_settings.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_system.hpp"
#include "engine/log.hpp"
#include "framework/services/settings_file.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kSettingsFile = "settings/game_services.json";

// The content folder: $RINGSIDE_CONTENT when set, else the one this framework was built with.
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
  std::optional<std::string> text = SettingsFile::Read("GameServicesSettings", kSettingsFile);
  if (!text) {
    return {};
  }
  std::optional<GameServicesSettings> parsed = Parse(*text, kSettingsFile);
  if (!parsed) {
    engine::Log::Error("GameServicesSettings: using the built-in settings");
    return {};
  }
  return *parsed;
}

std::optional<GameServicesSettings> GameServicesSettings::Parse(std::string_view json, std::string_view fileName) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  const std::string file(fileName);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("Content '" + file + "' is not a JSON object");
    return std::nullopt;
  }
  GameServicesSettings settings;
  bool ok = true;
  auto readFlag = [&](const char* key, bool& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_boolean()) {
      engine::Log::Error("Content '" + file + "': " + key + ": must be true or false");
      ok = false;
      return;
    }
    into = it->get<bool>();
  };
  auto readText = [&](const char* key, std::string& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_string()) {
      engine::Log::Error("Content '" + file + "': " + key + ": must be a text");
      ok = false;
      return;
    }
    into = it->get<std::string>();
  };
  readFlag("_authenticateOnStart", settings._authenticateOnStart);
  readText("_leaderboardIDAndroid", settings._leaderboardIDAndroid);
  readText("_leaderboardIDIOS", settings._leaderboardIDIOS);
  readFlag("_showLeaderboardUI", settings._showLeaderboardUI);
  readFlag("_enableCloudSave", settings._enableCloudSave);
  if (!ok) return std::nullopt;
  return settings;
}

}  // namespace Pylon
