// What a balance simulation found: the settings it ran with and, per simulated career, what happened
// level by level. Every figure a designer looks at (win rates, attempts, coins, plots) is worked out
// from the careers, so shards of a run join by putting their careers together.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sim {

// Why a rewarded video was watched.
enum class VideoReason { Multiplier, Revival, Upgrade, Store };
inline constexpr int kVideoReasons = 4;
const char* VideoReasonName(VideoReason reason);  // "multiplier", "revival", "upgrade", "store"

// One match played.
struct MatchRecord {
  bool won = false;
  int turns = 0;               // the player's attacking turns
  double gameSeconds = 0;      // game time from the fight's start to its result
  bool revived = false;        // a revival video turned it around
};

// One level of a career: every match played on it until it was passed (or the career ended on it).
struct LevelRecord {
  int level = 1;                     // the level number as the player sees it
  std::vector<MatchRecord> matches;  // in order; the last is the won one when passed
  bool passed = false;
  std::int64_t coinsEarned = 0;      // while on this level (rewards, free coins, multipliers)
  std::int64_t coinsSpent = 0;       // while on this level (upgrades, fighters)
  int upgradesOwned = 0;             // at the end of the level: all upgrade steps bought so far
  int fightersOwned = 1;             // at the end of the level
  int videos[kVideoReasons] = {};    // watched while on this level, by VideoReason
};

// One simulated player from a fresh install.
struct CareerRecord {
  std::uint32_t seed = 0;
  int levelReached = 1;              // the level on screen when the career ended
  double playSeconds = 0;            // game time played
  std::vector<LevelRecord> levels;
  // (play seconds, level reached) each time a level was passed, for level-against-time plots.
  std::vector<std::pair<double, int>> timeline;
};

struct Settings {
  int careers = 0;                   // careers in the whole run (all shards)
  std::uint32_t firstSeed = 1;       // careers use seeds firstSeed .. firstSeed + careers - 1
  int levels = 0;                    // levels per career (0: bounded by minutes)
  double minutes = 0;                // game minutes per career (0: bounded by levels)
  int shardIndex = 0, shardCount = 1;
  std::string playerModel;           // the player model's options, as given
  std::string remoteConfigName;      // the remote values file's name, empty for the defaults
  std::string remoteConfig;          // the remote values file's contents (JSON text), empty for none
};

struct Results {
  static constexpr int kFormatVersion = 1;
  Settings settings;
  std::vector<CareerRecord> careers;  // sorted by seed
};

// JSON: {"format":"ringside-simulation","version":1,"settings":{...},"careers":[...]}.
void to_json(nlohmann::json& j, const Results& results);
// Throws std::runtime_error with a clear message on a foreign format, another version or bad fields.
void from_json(const nlohmann::json& j, Results& results);

}  // namespace sim
