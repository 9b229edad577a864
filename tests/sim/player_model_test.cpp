// The options of `ringside simulate` as it reads them: the player model's texts fill the
// autoplayer's options and the remote values file is checked; bad ones are refused with one line
// naming the option.
#include "sim/player_model.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/remote_values.hpp"

namespace {

using Kind = Autoplayer::AccuracyDraw::Kind;

// Each text must fill both the draw and the plain accuracy, which stands for the draw's centre:
// the mean 0.75 of the normal one, and for the uniform one the midpoint (0.5 + 0.95) / 2 = 0.725.
// A fixed value leaves a and b at 0.
TEST(PlayerModel, ReadsAccuracyDistributions) {
  struct Case {
    const char* text;
    Kind kind;
    double accuracy, a, b;
  };
  const Case cases[] = {
      {"0.8", Kind::Fixed, 0.8, 0, 0},
      {"1", Kind::Fixed, 1.0, 0, 0},
      {"normal:0.75,0.12", Kind::Normal, 0.75, 0.75, 0.12},
      {"uniform:0.5,0.95", Kind::Uniform, 0.725, 0.5, 0.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh options for each case, so a value left by an earlier text cannot satisfy a later
    // check.
    Autoplayer::Options options;
    std::string error;
    ASSERT_TRUE(sim::ParseAccuracy(c.text, options, &error)) << error;
    EXPECT_EQ(options.accuracyDraw.kind, c.kind);
    EXPECT_DOUBLE_EQ(options.accuracy, c.accuracy);
    EXPECT_DOUBLE_EQ(options.accuracyDraw.a, c.a);
    EXPECT_DOUBLE_EQ(options.accuracyDraw.b, c.b);
  }
}

TEST(PlayerModel, RefusesBadTextsWithTheOptionsName) {
  struct Case {
    bool (*parse)(const std::string&, Autoplayer::Options&, std::string*);
    const char* text;
    const char* option;
  };
  // The refusals cover a value above 1, an empty text, not-a-number, a missing second parameter,
  // an unknown distribution, bounds in the wrong order, trailing characters, a reason without a
  // chance, an unknown reason and a trailing comma.
  const Case cases[] = {
      {sim::ParseAccuracy, "1.2", "--accuracy"},       {sim::ParseAccuracy, "", "--accuracy"},
      {sim::ParseAccuracy, "nan", "--accuracy"},       {sim::ParseAccuracy, "normal:0.7", "--accuracy"},
      {sim::ParseAccuracy, "gauss:0.7,0.1", "--accuracy"}, {sim::ParseAccuracy, "uniform:0.9,0.5", "--accuracy"},
      {sim::ParseAccuracy, "0.8x", "--accuracy"},      {sim::ParseVideos, "multiplier", "--videos"},
      {sim::ParseVideos, "ads=0.5", "--videos"},       {sim::ParseVideos, "store=2", "--videos"},
      {sim::ParseVideos, "store=0.1,", "--videos"},    {sim::ParsePolicy, "all", "--policy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Autoplayer::Options options;
    std::string error;
    EXPECT_FALSE(c.parse(c.text, options, &error));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the option's name.
    EXPECT_EQ(error.rfind(c.option, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(PlayerModel, VideosSetOnlyTheReasonsNamed) {
  Autoplayer::Options options = sim::DefaultPlayer();
  std::string error;
  ASSERT_TRUE(sim::ParseVideos("store=0,revival=1", options, &error)) << error;
  EXPECT_EQ(options.videoChances[Autoplayer::kMultiplierVideo], 0.5);
  EXPECT_EQ(options.videoChances[Autoplayer::kRevivalVideo], 1.0);
  EXPECT_EQ(options.videoChances[Autoplayer::kUpgradeVideo], 0.2);
  EXPECT_EQ(options.videoChances[Autoplayer::kStoreVideo], 0.0);
  ASSERT_TRUE(sim::ParsePolicy("cheapest", options, &error));
  EXPECT_EQ(options.policy, Autoplayer::Policy::Cheapest);
}

}  // namespace

namespace {

// Strings, numbers and booleans are taken as values, and an empty object is fine. A missing file,
// broken JSON, an array at the top, a nested object or a null is refused.
TEST(RemoteValues, TakesAnObjectOfValuesAndRefusesAnythingElseInOneLine) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("remote-values-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* text;  // null: no file at all
    bool taken;
  };
  const Case cases[] = {
      {R"({"score_inc1": "200", "upgrades_inc": 3, "PromoEnabled": true})", true},
      {"{}", true},
      {nullptr, false},
      {"{\"score_inc1\": ", false},
      {R"(["score_inc1", "200"])", false},
      {R"({"score_inc1": {"value": "200"}})", false},
      {R"({"score_inc1": null})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    const std::filesystem::path file = dir / "values.json";
    // Every case uses the same path, so the previous file has to go first, or the case without a
    // file would read the one before it.
    std::filesystem::remove(file);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadRemoteValues opens the file.
    if (c.text) std::ofstream(file) << c.text;
    std::string error;
    const std::optional<std::string> text = sim::ReadRemoteValues(file.string(), &error);
    EXPECT_EQ(text.has_value(), c.taken) << error;
    if (!c.taken) {
      EXPECT_EQ(error.rfind("--remote-config: ", 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
