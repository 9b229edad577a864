/*
 * Converts Results to JSON and back, through the to_json and from_json pair that nlohmann finds by
 * argument-dependent lookup. Writing nests matches in levels and levels in careers; reading walks
 * the same shape through small typed readers, handing down the path so far for the error messages.
 * Missing fields and wrong types throw, while unknown keys are ignored. The key names are spelled
 * out on both sides, so a renamed or added field has to change in both. Format and version are
 * checked before any other field is read.
 */
#include "sim/results.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace sim {

namespace {

// Written by to_json and demanded by from_json: with another text here, files already written are
// refused.
constexpr const char* kFormat = "ringside-simulation";

using nlohmann::json;

// The readers below name the field they were reading in every error ("careers[2].levels[0].turns"),
// so a hand-edited or truncated file says where it went wrong.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  // Throws instead of returning a status, so the code after a check can rely on it: Field
  // dereferences its iterator without a second test.
  throw std::runtime_error(where + ": " + what);
}

// The top level has an empty path: "" and "careers" give "careers", while "settings" and "minutes"
// give "settings.minutes".
std::string Path(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

// The returned reference points into the given object, which must outlive it.
const json& Field(const json& object, const std::string& where, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) Fail(Path(where, key), "missing");
  return *it;
}

const json& Object(const json& object, const std::string& where, const char* key) {
  const json& value = Field(object, where, key);
  if (!value.is_object()) Fail(Path(where, key), "expected an object");
  return value;
}

const json& Array(const json& object, const std::string& where, const char* key) {
  const json& value = Field(object, where, key);
  if (!value.is_array()) Fail(Path(where, key), "expected an array");
  return value;
}

std::int64_t Integer(const json& value, const std::string& where, std::int64_t min, std::int64_t max) {
  std::int64_t number = 0;
  // Unsigned goes first because is_number_integer is true for unsigned values too. The parser
  // stores non-negative integers as unsigned and negative ones as signed; a float such as 3.0 is
  // neither and is refused.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // Checked before the cast, which would turn a value such as 9223372036854775808 negative and
    // make the range message misleading.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Fail(where, "out of range");
    number = static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    number = value.get<std::int64_t>();
  } else {
    Fail(where, "expected an integer");
  }
  // Both bounds are inclusive: a level of 0 with a minimum of 1 fails with "0 not in
  // 1..2147483647".
  if (number < min || number > max) {
    Fail(where, "out of range (" + std::to_string(number) + " not in " + std::to_string(min) + ".." +
                    std::to_string(max) + ")");
  }
  return number;
}

std::int64_t Integer(const json& object, const std::string& where, const char* key, std::int64_t min,
                     std::int64_t max) {
  return Integer(Field(object, where, key), Path(where, key), min, max);
}

int Int(const json& object, const std::string& where, const char* key, int min = 0,
        int max = std::numeric_limits<int>::max()) {
  // The cast loses nothing: the bounds are ints, and Integer has refused whatever lies outside
  // them.
  return static_cast<int>(Integer(object, where, key, min, max));
}

// A non-negative finite number of seconds or minutes.
double Seconds(const json& value, const std::string& where) {
  // Integers and floats both pass, so 90 and 90.0 read alike. A non-finite double is dumped by
  // nlohmann as null, which is refused here on reading.
  if (!value.is_number()) Fail(where, "expected a number");
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < 0) Fail(where, "expected a finite number of at least 0");
  return number;
}

double Seconds(const json& object, const std::string& where, const char* key) {
  return Seconds(Field(object, where, key), Path(where, key));
}

bool Bool(const json& object, const std::string& where, const char* key) {
  const json& value = Field(object, where, key);
  if (!value.is_boolean()) Fail(Path(where, key), "expected true or false");
  return value.get<bool>();
}

std::string String(const json& object, const std::string& where, const char* key) {
  const json& value = Field(object, where, key);
  if (!value.is_string()) Fail(Path(where, key), "expected a string");
  return value.get<std::string>();
}

// With "careers[2]", "levels" and 0 this gives "careers[2].levels[0]", the path handed on to the
// element's reader.
std::string Index(const std::string& where, const char* key, std::size_t i) {
  return Path(where, key) + "[" + std::to_string(i) + "]";
}

json VideosToJson(const int (&videos)[kVideoReasons]) {
  json out = json::object();
  // The keys come from VideoReasonName, as they do in LevelFromJson. A reason without a case there
  // would be stored under "unknown", so the enum, kVideoReasons and the names must change
  // together.
  for (int r = 0; r < kVideoReasons; ++r) out[VideoReasonName(static_cast<VideoReason>(r))] = videos[r];
  return out;
}

json MatchToJson(const MatchRecord& match) {
  return {{"won", match.won}, {"turns", match.turns}, {"gameSeconds", match.gameSeconds}, {"revived", match.revived}};
}

json LevelToJson(const LevelRecord& level) {
  json matches = json::array();
  for (const MatchRecord& match : level.matches) matches.push_back(MatchToJson(match));
  return {{"level", level.level},
          {"passed", level.passed},
          {"coinsEarned", level.coinsEarned},
          {"coinsSpent", level.coinsSpent},
          {"upgradesOwned", level.upgradesOwned},
          {"fightersOwned", level.fightersOwned},
          {"videos", VideosToJson(level.videos)},
          {"matches", std::move(matches)}};
}

json CareerToJson(const CareerRecord& career) {
  json levels = json::array();
  for (const LevelRecord& level : career.levels) levels.push_back(LevelToJson(level));
  json timeline = json::array();
  // Each point becomes a two-element array such as [90.5, 2], the shape CareerFromJson insists on.
  for (const auto& [seconds, level] : career.timeline) timeline.push_back(json::array({seconds, level}));
  return {{"seed", career.seed},
          {"levelReached", career.levelReached},
          {"playSeconds", career.playSeconds},
          {"levels", std::move(levels)},
          {"timeline", std::move(timeline)}};
}

json SettingsToJson(const Settings& s) {
  // remoteConfig goes in as a string, not as a nested object, so its spacing and key order
  // survive; Merge compares that text between shard parts.
  return {{"careers", s.careers},
          {"firstSeed", s.firstSeed},
          {"levels", s.levels},
          {"minutes", s.minutes},
          {"shardIndex", s.shardIndex},
          {"shardCount", s.shardCount},
          {"playerModel", s.playerModel},
          {"remoteConfigName", s.remoteConfigName},
          {"remoteConfig", s.remoteConfig}};
}

constexpr std::int64_t kMaxInt = std::numeric_limits<int>::max();
// Kept in 64 bits because the largest seed, 4294967295, does not fit an int; for the same reason
// seeds are read with Integer and not Int.
constexpr std::int64_t kMaxSeed = std::numeric_limits<std::uint32_t>::max();

MatchRecord MatchFromJson(const json& j, const std::string& where) {
  // An array element has no key for Object to look up, so the type is checked here.
  if (!j.is_object()) Fail(where, "expected an object");
  MatchRecord match;
  match.won = Bool(j, where, "won");
  match.turns = Int(j, where, "turns");
  match.gameSeconds = Seconds(j, where, "gameSeconds");
  match.revived = Bool(j, where, "revived");
  return match;
}

LevelRecord LevelFromJson(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
  LevelRecord level;
  level.level = Int(j, where, "level", 1);
  level.passed = Bool(j, where, "passed");
  // Coin totals are 64-bit, so they bypass Int and its smaller limit.
  level.coinsEarned = Integer(j, where, "coinsEarned", 0, std::numeric_limits<std::int64_t>::max());
  level.coinsSpent = Integer(j, where, "coinsSpent", 0, std::numeric_limits<std::int64_t>::max());
  level.upgradesOwned = Int(j, where, "upgradesOwned");
  level.fightersOwned = Int(j, where, "fightersOwned");
  const json& videos = Object(j, where, "videos");
  const std::string videosWhere = Path(where, "videos");
  for (int r = 0; r < kVideoReasons; ++r) {
    // Every reason must be present, even at zero; a file lacking one fails with a path ending in,
    // for example, "videos.store".
    level.videos[r] = Int(videos, videosWhere, VideoReasonName(static_cast<VideoReason>(r)));
  }
  const json& matches = Array(j, where, "matches");
  level.matches.reserve(matches.size());
  for (std::size_t i = 0; i < matches.size(); ++i) {
    level.matches.push_back(MatchFromJson(matches[i], Index(where, "matches", i)));
  }
  return level;
}

CareerRecord CareerFromJson(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
  CareerRecord career;
  career.seed = static_cast<std::uint32_t>(Integer(j, where, "seed", 0, kMaxSeed));
  career.levelReached = Int(j, where, "levelReached", 1);
  career.playSeconds = Seconds(j, where, "playSeconds");
  const json& levels = Array(j, where, "levels");
  career.levels.reserve(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    career.levels.push_back(LevelFromJson(levels[i], Index(where, "levels", i)));
  }
  const json& timeline = Array(j, where, "timeline");
  career.timeline.reserve(timeline.size());
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    // Names the point, and the suffixes below name its half: a bad level in the fourth point of
    // the first career is reported at "careers[0].timeline[3][1]".
    const std::string at = Index(where, "timeline", i);
    const json& point = timeline[i];
    if (!point.is_array() || point.size() != 2) Fail(at, "expected [play seconds, level]");
    career.timeline.emplace_back(Seconds(point[0], at + "[0]"),
                                 static_cast<int>(Integer(point[1], at + "[1]", 1, kMaxInt)));
  }
  return career;
}

Settings SettingsFromJson(const json& j) {
  const std::string where = "settings";
  Settings s;
  s.careers = Int(j, where, "careers");
  s.firstSeed = static_cast<std::uint32_t>(Integer(j, where, "firstSeed", 0, kMaxSeed));
  s.levels = Int(j, where, "levels");
  s.minutes = Seconds(j, where, "minutes");
  // Read before shardIndex, whose upper bound depends on it: a count of 4 allows indexes 0..3. The
  // minimum of 1 keeps that bound from falling below 0.
  s.shardCount = Int(j, where, "shardCount", 1);
  s.shardIndex = Int(j, where, "shardIndex", 0, s.shardCount - 1);
  s.playerModel = String(j, where, "playerModel");
  s.remoteConfigName = String(j, where, "remoteConfigName");
  s.remoteConfig = String(j, where, "remoteConfig");
  return s;
}

}  // namespace

// These names are also the JSON keys under "videos", so changing one makes existing files fail as
// missing a field. The final return covers values outside the enum.
const char* VideoReasonName(VideoReason reason) {
  switch (reason) {
    case VideoReason::Multiplier: return "multiplier";
    case VideoReason::Revival: return "revival";
    case VideoReason::Upgrade: return "upgrade";
    case VideoReason::Store: return "store";
  }
  return "unknown";
}

void to_json(nlohmann::json& j, const Results& results) {
  json careers = json::array();
  for (const CareerRecord& career : results.careers) careers.push_back(CareerToJson(career));
  j = {{"format", kFormat},
       {"version", Results::kFormatVersion},
       {"settings", SettingsToJson(results.settings)},
       {"careers", std::move(careers)}};
}

void from_json(const nlohmann::json& j, Results& results) {
  if (!j.is_object()) throw std::runtime_error("not a ringside simulation results file (not a JSON object)");
  const auto format = j.find("format");
  // The order matters: a missing key must end the test before the iterator is dereferenced, and
  // the type is checked before the text is taken.
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    throw std::runtime_error(std::string("not a ringside simulation results file (format ") +
                             (format == j.end() ? std::string("missing") : format->dump()) + ", expected \"" +
                             kFormat + "\")");
  }
  const auto version = j.find("version");
  // Only an integer equal to kFormatVersion passes; 1.0 or "1" is refused, and the message shows
  // the value as it stood in the file.
  if (version == j.end() || !version->is_number_integer() || version->get<std::int64_t>() != Results::kFormatVersion) {
    throw std::runtime_error("results format version " + (version == j.end() ? std::string("missing") : version->dump()) +
                             " is not supported (this build reads version " +
                             std::to_string(Results::kFormatVersion) + ")");
  }
  // Filled apart from the caller's object, so a field that throws halfway leaves results as it
  // was.
  Results out;
  out.settings = SettingsFromJson(Object(j, "", "settings"));
  const json& careers = Array(j, "", "careers");
  out.careers.reserve(careers.size());
  for (std::size_t i = 0; i < careers.size(); ++i) {
    out.careers.push_back(CareerFromJson(careers[i], "careers[" + std::to_string(i) + "]"));
  }
  // Restores the order by seed that Results promises, even for a file edited by hand. Repeated
  // seeds are kept, in file order; Merge is what refuses them.
  std::stable_sort(out.careers.begin(), out.careers.end(),
                   [](const CareerRecord& a, const CareerRecord& b) { return a.seed < b.seed; });
  results = std::move(out);
}

}  // namespace sim
