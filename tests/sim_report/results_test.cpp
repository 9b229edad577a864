// The results file: what is written reads back the same, and a file that is not ours, of another
// version or with a bad field is refused with a message that says where.
#include "sim/results.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "fixture.hpp"
#include "sim/report.hpp"

namespace {

using nlohmann::json;

TEST(SimResults, RoundTripsThroughJsonAndItsFile) {
  sim::Results results = sim_test::MakeResults(6, 12, 40);
  results.settings.remoteConfigName = "double_reward.json";
  results.settings.remoteConfig = R"({"levelReward": "2"})";
  results.settings.minutes = 12.5;
  // The conversion runs both ways: to JSON here, back to a Results on the next line. Comparing the
  // two JSON documents then checks the written fields without needing an equality operator on
  // Results.
  const json written = results;
  const sim::Results read = written.get<sim::Results>();
  EXPECT_EQ(json(read), written);

  // A few fields by hand, so the round trip is not two wrongs that cancel.
  ASSERT_EQ(read.careers.size(), 6u);
  // 42 is the 40 passed to MakeResults plus the career's index, 2.
  EXPECT_EQ(read.careers[2].seed, 42u);
  EXPECT_EQ(read.settings.remoteConfig, results.settings.remoteConfig);
  const sim::LevelRecord& level = results.careers[3].levels[1];
  EXPECT_EQ(read.careers[3].levels[1].matches.size(), level.matches.size());
  EXPECT_EQ(read.careers[3].levels[1].matches.back().gameSeconds, level.matches.back().gameSeconds);
  EXPECT_EQ(read.careers[3].timeline, results.careers[3].timeline);
  // The videos are an object keyed by reason, not an array, so size() counts reasons and not
  // videos watched.
  EXPECT_EQ(written["careers"][3]["levels"][1]["videos"].size(), 4u);
  EXPECT_TRUE(written["careers"][3]["levels"][1]["videos"].contains("revival"));

  const auto path = std::filesystem::path(RINGSIDE_SIM_REPORT_OUT) / "round_trip.json";
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary, flushed and closed at the end of this statement, so the whole text
  // is in the file before ReadResults opens it.
  std::ofstream(path) << written.dump();
  std::string error;
  const auto fromFile = sim::ReadResults(path.string(), &error);
  ASSERT_TRUE(fromFile) << error;
  // Still an exact match after a trip through text: the library prints a double with enough digits
  // to read back as the same value.
  EXPECT_EQ(json(*fromFile), written);
}

TEST(SimResults, RefusesForeignFilesOtherVersionsAndBadFields) {
  // Two careers, because one case below spoils careers[1] to show that the path in the message
  // carries the right index.
  const json good = sim_test::MakeResults(2, 3);
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;  // a part of the error
  };
  // The paths in the messages count from zero and lead down to the field at fault. The seed
  // 4294967296 is 2^32, one more than the largest value 32 bits hold.
  const Case cases[] = {
      {"another program's file", [](json& j) { j["format"] = "savegame"; }, "not a ringside simulation results file"},
      {"no format at all", [](json& j) { j.erase("format"); }, "not a ringside simulation results file"},
      {"not an object", [](json& j) { j = json::array({1, 2}); }, "not a ringside simulation results file"},
      {"a later version", [](json& j) { j["version"] = 2; }, "version 2 is not supported"},
      {"a missing field", [](json& j) { j["careers"][1]["levels"][0]["matches"][0].erase("turns"); },
       "careers[1].levels[0].matches[0].turns: missing"},
      {"a missing settings field", [](json& j) { j["settings"].erase("shardCount"); }, "settings.shardCount: missing"},
      {"a field of the wrong type", [](json& j) { j["careers"][0]["levelReached"] = "3"; },
       "careers[0].levelReached: expected an integer"},
      {"a negative count", [](json& j) { j["careers"][0]["levels"][0]["coinsSpent"] = -5; },
       "careers[0].levels[0].coinsSpent: out of range"},
      {"a missing video reason", [](json& j) { j["careers"][0]["levels"][0]["videos"].erase("store"); },
       "careers[0].levels[0].videos.store: missing"},
      {"a shard index past the count", [](json& j) { j["settings"]["shardIndex"] = 3; }, "settings.shardIndex: out of range"},
      {"a seed past 32 bits", [](json& j) { j["careers"][0]["seed"] = 4294967296LL; }, "careers[0].seed: out of range"},
      {"a bad timeline point", [](json& j) { j["careers"][0]["timeline"] = json::array({json::array({1.0})}); },
       "careers[0].timeline[0]: expected [play seconds, level]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so damage from one never reaches the next and the error has a
    // single cause.
    json spoiled = good;
    c.spoil(spoiled);
    // Only std::runtime_error is caught. The JSON library's own exceptions do not derive from it,
    // so one that left the conversion untranslated would fail the test.
    try {
      (void)spoiled.get<sim::Results>();
      ADD_FAILURE() << "was read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(SimResults, ReadResultsNamesTheFileInItsError) {
  const auto dir = std::filesystem::path(RINGSIDE_SIM_REPORT_OUT) / "read_errors";
  std::filesystem::create_directories(dir);
  // Cut off after the first key, so parsing fails before there is a format or version to check.
  std::ofstream(dir / "broken.json") << "{\"format\": ";
  // The format name is the expected one here, so the refusal has to come from the version.
  std::ofstream(dir / "other.json") << R"({"format": "ringside-simulation", "version": 7})";
  struct Case {
    std::string file;
    const char* message;
  };
  for (const Case& c : {Case{"missing.json", "cannot be read"}, Case{"broken.json", "not valid JSON"},
                        Case{"other.json", "version 7 is not supported"}}) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir / c.file).string();
    std::string error;
    EXPECT_FALSE(sim::ReadResults(path, &error));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the path exactly as it was passed in.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
