// FighterLooks: the committed looks file holds the store in order, the bots and the arenas; colours
// are read as sRGB hex into linear values; bad entries fall back with one error line each.
#include "game/arena/fighter_looks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using nlohmann::json;

// Exercises FighterLooks through its three entry points: Load on a file, Parse on a JSON document
// in memory, and ParseColor on single values. Tests check the values that come back and the lines
// caught by the log capture, so a fallback that goes unreported fails just as a wrong value does.
// The log is built on the test world, so the world must stay declared above it: members are
// constructed in declaration order.
class FighterLooksTest : public ::testing::Test {
 protected:
  FighterLooksTest() : log(tw.world()) {}
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log;
};

TEST_F(FighterLooksTest, CommittedFileHoldsSeventyFiveStoreFightersTenBotsAndThreeArenas) {
  const FighterLooks looks = FighterLooks::Load();
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0) << ::testing::PrintToString(log.lines());
  // Fatal, unlike its neighbours, because the code below indexes entry 0 and forms iterators at
  // offset 17, which would be undefined on a shorter list.
  ASSERT_EQ(looks.storeFighters.size(), 75u);
  EXPECT_EQ(looks.botLooks.size(), 10u);
  EXPECT_EQ(looks.environments.size(), 3u);
  EXPECT_FALSE(looks.spectators.empty());
  EXPECT_EQ(looks.referee.outfit, Outfit::Referee);
  // The store shows fighter i with portrait i; two fighters sharing one would look the same.
  std::set<std::string> portraits, names;
  // Both lists share one pair of sets, so a bot that repeats a store fighter's name or portrait
  // fails too.
  for (const auto* list : {&looks.storeFighters, &looks.botLooks}) {
    for (const FighterLook& look : *list) {
      EXPECT_FALSE(look.name.empty());
      EXPECT_TRUE(names.insert(look.name).second) << look.name;
      EXPECT_EQ(look.outfit, Outfit::Boxer) << look.name;
      EXPECT_TRUE(portraits.insert(look.portrait).second) << look.portrait;
    }
  }
  for (std::size_t i = 0; i < looks.storeFighters.size(); ++i) {
    // The index is padded to two digits: 7 gives "portrait_fighter_07", 12 gives
    // "portrait_fighter_12".
    const std::string portrait = "portrait_fighter_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    EXPECT_EQ(looks.storeFighters[i].portrait, portrait) << looks.storeFighters[i].name;
  }
  // Fighter 0 is owned from the start; each holder group (0 to 16, 17 on) has fighters to win by video.
  EXPECT_FALSE(looks.storeFighters[0].unlockByVideo);
  // Counts over the half-open range [from, to), so fighter 17 falls only in the second group: 0 to
  // 16, then 17 to 74.
  const auto videos = [&](std::size_t from, std::size_t to) {
    return std::count_if(looks.storeFighters.begin() + std::ptrdiff_t(from), looks.storeFighters.begin() + std::ptrdiff_t(to),
                         [](const FighterLook& look) { return look.unlockByVideo; });
  };
  EXPECT_GE(videos(0, 17), 2);
  EXPECT_GE(videos(17, looks.storeFighters.size()), 2);
}

TEST_F(FighterLooksTest, ColoursAreSrgbHexReadAsLinear) {
  struct Case {
    json text;
    glm::vec4 expected;
    bool valid;
  };
  // Differs from every valid result below, so a wrongly returned fallback cannot pass for a parsed
  // colour.
  const glm::vec4 fallback{0.25f, 0.5f, 0.75f, 1};
  // The transfer curve applies to red, green and blue but not to alpha: 0x80 is 128/255, about
  // 0.502, which becomes 0.2159 as a colour channel yet stays 0.502 as alpha. The last case is a
  // JSON number, not a string.
  const Case cases[] = {
      {"#ffffff", {1, 1, 1, 1}, true},
      {"#000000", {0, 0, 0, 1}, true},
      {"#808080", {0.2159f, 0.2159f, 0.2159f, 1}, true},
      {"#FF000080", {1, 0, 0, 128 / 255.0f}, true},
      {"red", fallback, false},
      {"#12345", fallback, false},
      {"#gg0000", fallback, false},
      {5, fallback, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.dump());
    // Bad cases all log the same text, so without clearing, the second one would count two errors.
    log.Clear();
    const glm::vec4 got = FighterLooks::ParseColor(c.text, fallback, "looks.json", "skin");
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Content 'looks.json': skin: must be a colour written \"#rrggbb\" or \"#rrggbbaa\""),
              c.valid ? 0 : 1);
  }
}

TEST_F(FighterLooksTest, BadEntriesFallBackToNeutralValuesWithOneErrorLineEach) {
  const json document = json::parse(R"({
    "storeFighters": [{"name": "A", "skin": "pink", "hairStyle": "dreadlocks", "bulk": 3, "unlockByVideo": "yes"}],
    "botLooks": [],
    "environments": [{"name": "E", "ropes": ["#ffffff"], "light": {"rotation": [1, 2]}}],
    "spectators": [{"outfit": "clown"}],
    "referee": {"outfit": "referee"}
  })");
  const FighterLooks looks = FighterLooks::Parse(document, "looks.json");
  const std::vector<std::string> expected = {
      "[error] Content 'looks.json': storeFighters[0].skin: must be a colour written \"#rrggbb\" or \"#rrggbbaa\"",
      "[error] Content 'looks.json': storeFighters[0].hairStyle: unknown value \"dreadlocks\"",
      "[error] Content 'looks.json': storeFighters[0].bulk: must lie between 0.8 and 1.25",
      "[error] Content 'looks.json': storeFighters[0].unlockByVideo: has the wrong type",
      "[error] Content 'looks.json': botLooks: is empty",
      "[error] Content 'looks.json': environments[0].ropes: must hold three colours",
      "[error] Content 'looks.json': environments[0].light.rotation: must hold three angles",
      "[error] Content 'looks.json': spectators[0].outfit: unknown value \"clown\"",
      "[error] Content 'looks.json': storeFighters[0].portrait: is missing",
  };
  // Compares the whole log, so an extra line or a changed order fails too. The missing portrait
  // comes last, after the spectators' error, although it belongs to the first store fighter.
  EXPECT_EQ(log.lines(), expected);
  const FighterLook& a = looks.storeFighters.at(0);
  EXPECT_EQ(a.skin, FighterLook{}.skin);
  EXPECT_EQ(a.hairStyle, HairStyle::Short);
  // An out-of-range number is clamped to the nearer limit, so 3 becomes 1.25 and not the default.
  EXPECT_EQ(a.bulk, 1.25f);
  EXPECT_FALSE(a.unlockByVideo);
  // Every list still has an entry to index, and the ring still has three ropes.
  EXPECT_EQ(looks.botLooks.size(), 1u);
  EXPECT_EQ(looks.environments.at(0).ropes.size(), 3u);
  EXPECT_EQ(looks.referee.outfit, Outfit::Referee);
}

TEST_F(FighterLooksTest, AMissingFileYieldsOneEntryPerListAfterTheLoadError) {
  const FighterLooks looks = FighterLooks::Load("no_such_looks.json");
  // The load failure is the sole error: the lists are filled without the "is empty" line that
  // Parse logs for an empty list.
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
  EXPECT_EQ(looks.storeFighters.size(), 1u);
  EXPECT_EQ(looks.botLooks.size(), 1u);
  EXPECT_EQ(looks.environments.size(), 1u);
  EXPECT_EQ(looks.environments[0].ropes.size(), 3u);
}

}  // namespace
