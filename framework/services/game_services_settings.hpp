// GameServicesSettings: the settings asset of the game services — whether to sign in at start, the
// default leaderboard on each platform, and two switches (the leaderboard screen, unused; cloud
// saving). Read from content/settings/game_services.json by Load(); the code never writes them.
// The game services provider owns one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Pylon {

class GameServicesSettings {
 public:
  enum class Platform { Android, IOS, Other };

  // The leaderboard used on a platform that has none of its own.
  static constexpr std::string_view kUnsupportedPlatformLeaderboard = "unsupported_platform";

  bool _authenticateOnStart = false;
  std::string _leaderboardIDAndroid;
  std::string _leaderboardIDIOS;
  bool _showLeaderboardUI = false;
  bool _enableCloudSave = false;

  bool AuthenticateOnStart() const { return _authenticateOnStart; }
  bool ShowLeaderboardUI() const { return _showLeaderboardUI; }
  bool CloudSaveEnabled() const { return _enableCloudSave; }
  // The default leaderboard of the platform this build runs on.
  std::string DefaultLeaderboardsId() const { return DefaultLeaderboardsId(RunningPlatform()); }
  // The default leaderboard of `platform`; the placeholder on any platform but Android and iOS.
  std::string DefaultLeaderboardsId(Platform platform) const;
  // The platform this build is for.
  static Platform RunningPlatform();

  // The settings in the content folder; the built-in ones (all off, no identifiers) with an error
  // line when the file is missing or wrong.
  static GameServicesSettings Load();
  // The settings from the JSON text of `fileName`; nothing, with an error line, only when it is not
  // a JSON object. Missing keys keep their built-in values, and so does a key of the wrong type,
  // with an error line naming the file and the field.
  static std::optional<GameServicesSettings> Parse(std::string_view json, std::string_view fileName);
};

}  // namespace Pylon
