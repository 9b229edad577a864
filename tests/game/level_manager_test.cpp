// The level table: the level formulas against the tuned curve, the rewards around the two
// reward steps, the needle speed clamp, the remote overrides (test level, malformed values), the
// bot's look and the environment per level, milestone events, advancing a level, and the authored
// table in content/levels.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/level_table.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// Differs from 100, which is both the table's built-in default coin and the built-in score_inc1,
// so mixing them up shows in the totals.
constexpr int kDefaultCoin = 120;
constexpr int kEntry35Coin = 3300;

// Remote values first (empty ones ignored), then the built-in table.
class FakeRemoteConfig : public Pylon::BaseRemoteConfigProvider {
 public:
  // The transparent comparator lets find take the string_view key without building a string.
  std::map<std::string, std::string, std::less<>> remote;
  std::optional<std::string> GetParameter(std::string_view key) override {
    auto it = remote.find(key);
    if (it != remote.end() && !it->second.empty()) return it->second;
    return BaseRemoteConfigProvider::GetParameter(key);
  }
};

class LevelManagerTest : public ::testing::Test {
 protected:
  LevelManagerTest() {
    table.defaultCoin = kDefaultCoin;
    table.increaseSpeedValue = 0.015f;
    // Forty entries cover entry 35, which the later rewards need, and make index 39 the last one
    // that NextLevel can leave. Entry 0 supplies the needle speed for every level index tested.
    table.levels.resize(40);
    table.levels[0].speed = 1.2f;
    table.levels[35].coin = kEntry35Coin;
  }

  // Gives the World a service root whose provider answers `remote`.
  FakeRemoteConfig* SetRemote(std::map<std::string, std::string, std::less<>> remote) {
    return tw.world().Build([&] {
      engine::GameObject* services = tw.Create("Services");
      auto* root = services->AddComponent<Pylon::ServiceProvider>();
      auto* provider = services->AddComponent<FakeRemoteConfig>();
      // Tests may change `remote` through the returned pointer between loads; a manager loaded
      // afterwards sees the new values.
      provider->remote = std::move(remote);
      root->_remoteConfig = provider;
      return provider;
    });
  }

  // One scene load: a manager wired with the table, `looks` looks (each under its own holder),
  // their portraits and `environments` environments, as the scene builder wires it.
  LevelManager* Load(int looks = 5, int environments = 3) {
    return tw.world().Build([&] {
      engine::GameObject* root = tw.Create("Level");
      // The lists describe the latest load alone. Objects of earlier loads stay in the world
      // unless a test destroys them.
      lookObjects.clear();
      envObjects.clear();
      auto* manager = root->AddComponent<LevelManager>();
      // The manager works on what it is given here, so a test has to change `table` before it
      // loads.
      table.ApplyTo(*manager);
      for (int i = 0; i < looks; ++i) {
        engine::GameObject* holder = tw.Create("Holder " + std::to_string(i), root);
        lookObjects.push_back(tw.Create("Look " + std::to_string(i), holder));
        manager->characters.push_back(lookObjects.back());
        manager->enemyImages.push_back("portrait_" + std::to_string(i));
      }
      for (int i = 0; i < environments; ++i) {
        envObjects.push_back(tw.Create("Env " + std::to_string(i), root));
        manager->envs.push_back(envObjects.back());
      }
      portrait = tw.Create("Portrait", root)->AddComponent<engine::Image>();
      manager->enemyHeadImage = portrait;
      return manager;
    });
  }

  LevelManager* LoadAt(int storedLevel) {
    // The index must be stored before the load, because the manager reads it and builds the level
    // before Load returns.
    Prefs::SetInt("Level", storedLevel);
    return Load();
  }

  std::vector<int> ShownLooks() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < lookObjects.size(); ++i) {
      // activeInHierarchy also takes the holder into account, so an active look under a hidden
      // holder does not count as shown.
      if (lookObjects[i]->activeInHierarchy()) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  LevelTable table;
  std::vector<engine::GameObject*> lookObjects, envObjects;
  engine::Image* portrait = nullptr;
};

// Health grows by 30, 31, 32 and so on: index 3 has 100 + 30 + 31 + 32 = 193. Power starts at 35
// and adds 9, 10, 10, 12, 12, then 12 plus a step that grows every five levels: 88 + 13 = 101 at
// index 6, and 153 + 14 = 167 at index 11. The reward rises by 100 a level from index 4 on.
TEST_F(LevelManagerTest, FollowsTheLevelCurveForTheFirstTwelveLevels) {
  struct Case {
    int n;
    float health;
    float power;
    int rewardAboveDefault;
  };
  const Case cases[] = {
      {0, 100, 35, 0},    {1, 130, 44, 0},    {2, 161, 54, 0},    {3, 193, 64, 0},
      {4, 226, 76, 100},  {5, 260, 88, 200},  {6, 295, 101, 300}, {7, 331, 114, 400},
      {8, 368, 127, 500}, {9, 406, 140, 600}, {10, 445, 153, 700}, {11, 485, 167, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.n));
    LevelManager* manager = LoadAt(c.n);
    // A load builds the match into entry 0 whatever the level index is. The assertion also guards
    // the reads through `current` below.
    ASSERT_EQ(manager->current, &manager->levels[0]);
    EXPECT_EQ(manager->levelIndex, c.n);
    EXPECT_FLOAT_EQ(manager->current->enemyHealth, c.health);
    EXPECT_FLOAT_EQ(manager->current->enemyPowerMultiplier, c.power);
    EXPECT_EQ(manager->current->coin, kDefaultCoin + c.rewardAboveDefault);
  }
}

TEST_F(LevelManagerTest, ANewPlayerStartsAtLevelIndexZeroAgainstTheBaseBot) {
  LevelManager* manager = Load();
  // The fallback of -1 tells a stored 0 from a missing key, so this proves that the load wrote the
  // level.
  EXPECT_EQ(Prefs::GetInt("Level", -1), 0);
  EXPECT_EQ(manager->levelIndex, 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("DefaultHP"), 100);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("DefaultEnemyPowerMultiplier"), 35);
  EXPECT_FLOAT_EQ(manager->current->enemyHealth, 100);
  EXPECT_FLOAT_EQ(manager->current->enemyPowerMultiplier, 35);
}

TEST_F(LevelManagerTest, PaysScoreInc1From4AndScoreInc2PlusEntry35From36) {
  SetRemote({{"score_inc1", "150"}, {"score_inc2", "250"}});
  struct Case {
    int n;
    int reward;
  };
  // Up to index 35 the reward adds score_inc1 for each level past 3, so index 35 gets 32 steps.
  // From 36 on those steps are dropped: the count restarts at 35 with score_inc2, and entry 35's
  // coin is added once. Index 37 thus pays 120 + 2 * 250 + 3300 = 3920.
  const Case cases[] = {
      {2, kDefaultCoin},
      {3, kDefaultCoin},
      {4, kDefaultCoin + 150},
      {35, kDefaultCoin + 32 * 150},
      {36, kDefaultCoin + 250 + kEntry35Coin},
      {37, kDefaultCoin + 2 * 250 + kEntry35Coin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.n));
    EXPECT_EQ(LoadAt(c.n)->current->coin, c.reward);
  }
}

TEST_F(LevelManagerTest, ClampsTheNeedleSpeedFromOneToTwoAndAHalf) {
  struct Case {
    float authored;
    float perLevel;
    int n;
    float speed;
  };
  // The speed is the authored one plus the step times the level index, then clamped. Index 86
  // gives 1.2 + 1.29 = 2.49 and stays, index 87 would give 2.505 and is cut to 2.5. A negative
  // step reaches 0.7 at index 5 and is raised to 1.
  const Case cases[] = {
      {1.2f, 0.015f, 0, 1.2f},   {1.2f, 0.015f, 10, 1.35f}, {1.2f, 0.015f, 86, 2.49f},
      {1.2f, 0.015f, 87, 2.5f},  {1.2f, 0.015f, 400, 2.5f}, {0.8f, 0.015f, 0, 1.0f},
      {1.2f, -0.1f, 5, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("authored " + std::to_string(c.authored) + ", level index " + std::to_string(c.n));
    table.levels[0].speed = c.authored;
    table.increaseSpeedValue = c.perLevel;
    EXPECT_NEAR(LoadAt(c.n)->current->speed, c.speed, 1e-5f);
  }
}

TEST_F(LevelManagerTest, EveryIncrementAfterTheFifthIs12WhenUpgradesJumpIsZero) {
  // A jump of zero must not be used as a divisor. It switches the growth off, so the upgrades_inc
  // of 3 has no effect either.
  SetRemote({{"upgrades_jump", "0"}, {"upgrades_inc", "3"}});
  // 35 + 9 + 10 + 10 + 12 + 12, then 12 a level.
  EXPECT_FLOAT_EQ(LoadAt(5)->current->enemyPowerMultiplier, 88);
  EXPECT_FLOAT_EQ(LoadAt(20)->current->enemyPowerMultiplier, 88 + 12 * 15);
  // Zero is an accepted setting, not a malformed one, so nothing may be logged.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(LevelManagerTest, UpgradesIncAndJumpShapeThePowerSteps) {
  // Both parameters affect the steps after the fifth alone, so index 7 is the 88 of index 5 plus
  // two computed steps. The division is a whole-number one.
  SetRemote({{"upgrades_inc", "2"}, {"upgrades_jump", "3"}});
  // inc(5) = 12 + 2 * (5 / 3) = 14, inc(6) = 12 + 2 * 2 = 16.
  EXPECT_FLOAT_EQ(LoadAt(7)->current->enemyPowerMultiplier, 88 + 14 + 16);
}

TEST_F(LevelManagerTest, TestLevelOverridesTheMatchButNotTheStoreUntilAVictory) {
  SetRemote({{"test_level", "10"}});
  LevelManager* manager = LoadAt(3);
  EXPECT_EQ(manager->levelIndex, 10);
  // 445 is the curve's health for index 10, which shows that the level was really built for the
  // override.
  EXPECT_FLOAT_EQ(manager->current->enemyHealth, 445);
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  // The advance counts from the level played, 10, and not from the stored 3.
  manager->NextLevel(1);
  EXPECT_EQ(Prefs::GetInt("Level"), 11);
}

TEST_F(LevelManagerTest, ATestLevelOutsideTheBuildableRangeIsIgnoredWithAnErrorLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  // 2147483647 used to be built level by level, 2^31 steps, and then shown as a negative level.
  const Case cases[] = {
      {"-4", "Parameter \"test_level\" is outside -1 to 5000: \"-4\"; using the built-in \"-1\""},
      {"2147483647", "Parameter \"test_level\" is outside -1 to 5000: \"2147483647\"; using the built-in \"-1\""},
  };
  FakeRemoteConfig* remote = SetRemote({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The built-in -1 means no override, so the stored index 3 is played with its 193 health. The
    // log is shared by both cases, but each expected line quotes its own value, so an earlier line
    // cannot satisfy a later case.
    remote->remote = {{"test_level", c.text}};
    LevelManager* manager = LoadAt(3);
    EXPECT_EQ(manager->levelIndex, 3);
    EXPECT_FLOAT_EQ(manager->current->enemyHealth, 193);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
  }
}

// The level builder as it summed health and power one level at a time before the closed form.
struct LoopCurve {
  float health, power;
};
// Reference for the closed form: it repeats the per-level additions literally and must stay
// independent of the code it checks.
LoopCurve LoopBuiltCurve(int n, int inc, int jump) {
  const std::vector<float> fixed{9, 10, 10, 12, 12};
  float health = 100.0f;
  for (int i = 0; i < n; ++i) health += static_cast<float>(i + 30);
  float power = 35.0f;
  for (int i = 0; i < n; ++i) {
    if (i < 5) {
      power += fixed[static_cast<std::size_t>(i)];
    } else {
      // Division truncates toward zero, also for a negative jump: i = 5 with jump -4 gives -1, so
      // with inc 1 the increment is 11. The 64-bit type keeps the product with inc from
      // overflowing.
      int64_t steps = jump == 0 ? 0 : i / jump;
      power += static_cast<float>(12 + static_cast<int64_t>(inc) * steps);
    }
  }
  return {health, power};
}

TEST_F(LevelManagerTest, TheClosedFormBuildsWhatTheLevelByLevelSumsBuilt) {
  LevelManager* manager = Load();
  struct Params {
    int inc, jump, last;
  };
  // The built-in 1 and 5, a flat increment, a steep one, odd steps, and a negative jump set by hand.
  const Params sets[] = {{1, 5, 2000}, {0, 0, 2000}, {2, 1, 2000}, {3, 7, 2000}, {1, -4, 2000}, {1, 5, 5000}};
  for (const Params& p : sets) {
    // Setting the fields directly bypasses the remote parameters; BuildLevel then uses them on the
    // next call.
    manager->upgrades_inc = p.inc;
    manager->upgrades_jump = p.jump;
    // Every index up to 2000 is compared, then strides of 997 keep the longest set quick: 2997,
    // 3994 and 4991.
    for (int n = 0; n <= p.last; n += (n < 2000 ? 1 : 997)) {
      const LoopCurve expected = LoopBuiltCurve(n, p.inc, p.jump);
      manager->BuildLevel(n);
      // Exact equality is justified because all sums here are whole numbers below 2^24, which a
      // float holds exactly. At index 4991 the health is 12602375, still under 16777216.
      ASSERT_EQ(manager->levels[0].enemyHealth, expected.health) << "level index " << n;
      ASSERT_EQ(manager->levels[0].enemyPowerMultiplier, expected.power)
          << "level index " << n << ", inc " << p.inc << ", jump " << p.jump;
    }
  }
  // Past the loop's exact range the closed form still builds at once, with no wrapped figures.
  manager->BuildLevel(2147483647);
  // About half the square of the index, roughly 2.306e18, is expected here. The positive checks on
  // power and coin would catch a sum that wrapped into the negative, as the plain reward is far
  // beyond an int.
  EXPECT_GT(manager->levels[0].enemyHealth, 2.3e18f);
  EXPECT_GT(manager->levels[0].enemyPowerMultiplier, 0.0f);
  EXPECT_GT(manager->levels[0].coin, 0);
}

TEST_F(LevelManagerTest, AMalformedParameterIsReportedAndTheBuiltInDefaultUsed) {
  SetRemote({{"score_inc1", "abc"}});
  // Index 4 takes exactly one score_inc1 step, so the total shows directly which increment was
  // used.
  EXPECT_EQ(LoadAt(4)->current->coin, kDefaultCoin + 100);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Parameter \"score_inc1\" is not a whole number: \"abc\"; using the built-in \"100\""));
}

TEST_F(LevelManagerTest, ShowsTheLookOfTheLevelIndexWhileThereIsOne) {
  LevelManager* manager = LoadAt(2);
  EXPECT_EQ(ShownLooks(), std::vector<int>{2});
  EXPECT_EQ(manager->currentCharacterIndex, 2);
  EXPECT_EQ(portrait->sprite(), "portrait_2");
  for (std::size_t i = 0; i < lookObjects.size(); ++i) {
    SCOPED_TRACE(i);
    // The manager switches the holders along with the looks, so exactly the holder of look 2 may
    // be active.
    EXPECT_EQ(lookObjects[i]->transform().parent()->gameObject().activeSelf(), i == 2);
  }
}

TEST_F(LevelManagerTest, PicksARandomLookPastTheLastOne) {
  // Index 7 has no look of its own among the five. Fixed seeds make the picks repeatable, and
  // forty of them are enough for every look to turn up.
  std::vector<bool> seen(5, false);
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    LevelManager* manager = LoadAt(7);
    std::vector<int> shown = ShownLooks();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], manager->currentCharacterIndex);
    // The portrait must come from the same pick as the look; a second draw would let the two
    // differ.
    EXPECT_EQ(portrait->sprite(), "portrait_" + std::to_string(shown[0]));
    seen[static_cast<std::size_t>(shown[0])] = true;
    // Removes this load's manager and its looks before the next seed, so forty levels do not pile
    // up in the world.
    tw.world().DestroyImmediate(&manager->gameObject());
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5);
}

TEST_F(LevelManagerTest, ShowsTheEnvironmentOfTheLevelIndexModuloTheirNumber) {
  struct Case {
    int n;
    int env;
  };
  // With three environments, index 3 wraps to 0 and index 7 to 1.
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{7, 1}}) {
    SCOPED_TRACE("level index " + std::to_string(c.n));
    LoadAt(c.n);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(envObjects[static_cast<std::size_t>(i)]->activeSelf(), i == c.env);
  }
}

TEST_F(LevelManagerTest, SendsCompleteLevelAtEveryLoadOfAMilestoneLevel) {
  LoadAt(49);
  // Without an analytics provider each event leaves an info line, which is what these tests count.
  EXPECT_EQ(log.Count(LogLevel::Info, "AnalyticsSink: no provider, event \"complete_level_49\""), 0);
  LoadAt(50);
  LoadAt(50);  // a replay after a defeat
  EXPECT_EQ(log.Count(LogLevel::Info, "AnalyticsSink: no provider, event \"complete_level_50\""), 2);
}

TEST_F(LevelManagerTest, NextLevelStoresTheNextIndexAndMovesTheLookOn) {
  LevelManager* manager = LoadAt(1);
  manager->NextLevel(5);
  EXPECT_EQ(manager->levelIndex, 2);
  // After an advance `current` points at the entry of the new index, unlike after a load, where it
  // is entry 0.
  EXPECT_EQ(manager->current, &manager->levels[2]);
  EXPECT_EQ(Prefs::GetInt("Level"), 2);
  EXPECT_EQ(Prefs::GetInt("CurrentCharacterIndex", -1), 2);

  manager = LoadAt(4);
  manager->NextLevel(1);  // look 4 was the last one: a random one follows
  int look = Prefs::GetInt("CurrentCharacterIndex", -1);
  // Look 5 does not exist and the pick is random, so the range is all that can be checked.
  EXPECT_GE(look, 0);
  EXPECT_LT(look, 5);
}

TEST_F(LevelManagerTest, NextLevelPastTheTableKeepsCurrentAndStillAdvances) {
  // Index 39 is the last of the forty entries. There is no entry 40 to point at, so `current`
  // stays where the load put it while the stored level still moves on.
  LevelManager* manager = LoadAt(39);
  manager->NextLevel(1);
  EXPECT_EQ(manager->current, &manager->levels[0]);
  EXPECT_EQ(Prefs::GetInt("Level"), 40);
}

TEST_F(LevelManagerTest, AShortTableOrMissingSceneObjectsAreReportedNotFatal) {
  table.levels.resize(10);
  // The level is stored by hand because LoadAt would create the default looks and environments.
  Prefs::SetInt("Level", 40);
  LevelManager* manager = Load(/*looks=*/0, /*environments=*/0);
  // Index 40 is five score_inc2 steps past 35, at the built-in 200 each: 120 + 1000, with nothing
  // for the absent entry 35.
  EXPECT_EQ(manager->current->coin, kDefaultCoin + 200 * 5);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "LevelManager: the level table has 10 entries; the reward of level index 40 needs entry 35 "
                           "and counts it as 0"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelManager: no bot looks are set; the bot shows none"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelManager: no arena environments are set"));

  // Even an empty table must leave `current` usable, and a negative stored level is played as
  // index 0.
  table.levels.clear();
  manager = LoadAt(-3);
  EXPECT_EQ(manager->levelIndex, 0);
  ASSERT_NE(manager->current, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelManager: stored \"Level\" -3 is negative; playing level index 0"));
}

TEST(LevelTable, TheAuthoredTableLoadsCleanly) {
  TestWorld tw;
  LogCapture log(tw.world());
  std::optional<LevelTable> table = LevelTable::Load();
  ASSERT_TRUE(table);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
  ASSERT_GE(table->levels.size(), LevelTable::kMinimumLevels);
  EXPECT_FLOAT_EQ(table->levels[0].speed, 1.2f);
  EXPECT_FLOAT_EQ(table->increaseSpeedValue, 0.015f);
  EXPECT_GT(table->defaultCoin, 0);
  EXPECT_GT(table->levels[35].coin, 0);
  for (std::size_t i = 0; i < table->levels.size(); ++i) {
    SCOPED_TRACE(i);
    const Level& level = table->levels[i];
    // A combo of nothing but Reset fails this, and so does an empty one, since any_of over no
    // elements is false.
    auto hasMove = [](const std::vector<Hit>& combo) {
      return std::any_of(combo.begin(), combo.end(), [](Hit h) { return h != Hit::Reset; });
    };
    EXPECT_TRUE(hasMove(level.playerCombo));
    EXPECT_TRUE(hasMove(level.enemyCombo));
  }
}

TEST(LevelTable, ReportsBadFieldsWithTheFileAndTheField) {
  TestWorld tw;
  LogCapture log(tw.world());
  // One document holds a wrong type, a chance above 1 and an unknown move. Valid neighbours
  // survive: "Punch" and the number 2, read as JumpKick, close up around the move left out.
  auto doc = nlohmann::json::parse(R"({"defaultCoin": "lots", "levels": [
      {"speed": 1.2, "enemyKnockDownRation": 1.5, "playerCombo": ["Punch", "Uppercut", 2]}]})");
  std::optional<LevelTable> table = LevelTable::FromJson(doc, "levels.json");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->defaultCoin, 100);
  EXPECT_FLOAT_EQ(table->levels[0].enemyKnockDownRation, 1.0f);
  EXPECT_EQ(table->levels[0].playerCombo, (std::vector<Hit>{Hit::Punch, Hit::JumpKick}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'levels.json': defaultCoin: has the wrong type"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'levels.json': levels[0].enemyKnockDownRation: is a chance and must lie from 0 "
                           "to 1; clamped"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'levels.json': levels[0].playerCombo[1]: is not a move (Punch, Kick, JumpKick, "
                           "Reset or 0 to 3); left out"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'levels.json': levels: has 1 entries; the rewards from level index 36 on read "
                           "entry 35, so at least 36 are needed"));

  // Too few levels is reported but still gives a table; no levels at all gives none.
  EXPECT_FALSE(LevelTable::FromJson(nlohmann::json::parse(R"({"levels": []})"), "levels.json"));
}

// Every integer field of the table, given numbers it cannot hold: the built-in value and a line.
TEST(LevelTable, AnIntegerFieldGivenANumberItCannotHoldKeepsItsDefault) {
  struct Case {
    const char* json;
    const char* field;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    int (*read)(const LevelTable&);
    int expected;
  };
  // 2.5e9 exceeds the int maximum of 2147483647 yet fits 32 unsigned bits. 4294967296 is 2^32,
  // which would wrap to 0, the same as the default, so there the error line is the real evidence.
  const Case cases[] = {
      {R"({"levels": [{"coin": 1e10}]})", "levels[0].coin", [](const LevelTable& t) { return t.levels[0].coin; }, 0},
      {R"({"levels": [{"coin": -1e10}]})", "levels[0].coin", [](const LevelTable& t) { return t.levels[0].coin; }, 0},
      {R"({"levels": [{"coin": 2.5e9}]})", "levels[0].coin", [](const LevelTable& t) { return t.levels[0].coin; }, 0},
      {R"({"defaultCoin": 1e10, "levels": [{}]})", "defaultCoin", [](const LevelTable& t) { return t.defaultCoin; },
       100},
      {R"({"levels": [{"enemyDefenceCount": -1e10}]})", "levels[0].enemyDefenceCount",
       [](const LevelTable& t) { return t.levels[0].enemyDefenceCount; }, 0},
      {R"({"levels": [{"NewCombo": 4294967296}]})", "levels[0].NewCombo",
       [](const LevelTable& t) { return t.levels[0].NewCombo; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case gets its own world and log. The three coin cases expect the same line, so with a
    // shared log the first would satisfy the others.
    TestWorld tw;
    LogCapture log(tw.world());
    std::optional<LevelTable> table = LevelTable::FromJson(nlohmann::json::parse(c.json), "levels.json");
    ASSERT_TRUE(table);
    EXPECT_EQ(c.read(*table), c.expected);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'levels.json': " + std::string(c.field) + ": is out of range"));
  }
}

}  // namespace
