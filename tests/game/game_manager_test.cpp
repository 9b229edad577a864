// The match controller: the launch events and keys of the creation step, the defeat reward drawn
// from "lose_score" (also when the parameter is malformed), the coin-total and level/power
// milestones, the start screen, the end of a match, both exits with their payments and the reload
// after the coin flight, and the pointer-over-button test of the duels' tap gate.
#include "game/match/game_manager.hpp"

#include <gtest/gtest.h>

#include "tests/game/fixed_remote_config.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "game/debug/clicker.hpp"
#include "game/match/level_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// A test prepares Prefs, calls Load to have the scene with this index built and run for one frame,
// then calls the controller's methods directly and steps the clock. What a method did is read back
// from Prefs, from the event names in `sent`, and from `loads`, which tells a reload from staying
// in the same scene. Prefs carry state from one load to the next, while the scene objects are made
// anew, so a stored value has to be in place before Load if the controller is to start from it.
constexpr int kMainIndex = 1;


// A main scene cut down to the match controller and the managers its exits call, registered so
// that a reload builds it again.
class GameManagerTest : public ::testing::Test {
 protected:
  // The analytics hook and the load counter are attached here, before any scene exists, so the
  // events of the very first load are counted too. The scene is only registered, not built, which
  // leaves the test body free to set Prefs and withCoinFlight first.
  GameManagerTest() {
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      // The name arrives as a view, so a string copy of it is stored; the parameters are dropped
      // because the tests tell events apart by name alone.
      sent.emplace_back(name);
    };
    tw.world().scenes().Register(kMainIndex, "Main", [this](engine::World&) { BuildScene(); });
    tw.world().scenes().sceneLoaded.Add([this](const engine::Scene&) { ++loads; });
  }

  // Runs again on each load of the scene and reassigns all the Refs, so after a reload `game`,
  // `levels` and the panels mean the new scene's objects. Values a test wrote into the old
  // objects, such as a level's coin, are not carried over.
  void BuildScene() {
    engine::GameObject* managers = tw.Create("Managers");
    levels = managers->AddComponent<LevelManager>();
    // Three entries do not limit the level number: with a stored Level of 4 the start screen still
    // shows "Level 5".
    levels->levels.resize(3);
    upgrades = managers->AddComponent<UpgradeManager>();
    if (withCoinFlight) managers->AddComponent<CoinMoveManager>();
    engine::GameObject* screens = tw.Create("Screens");
    startPanel = tw.Create("StartPanel", screens);
    // Both panels start hidden, so finding one active later proves that the controller opened it.
    startPanel->SetActive(false);
    successPanel = tw.Create("SuccessPanel", screens);
    successPanel->SetActive(false);
    game = managers->AddComponent<GameManager>();
    game->startPanel = startPanel.Get();
    game->successPanel = successPanel.Get();
    game->levelText = tw.Create("LevelText", screens)->AddComponent<engine::Text>();
    game->successPlayerCoinText = tw.Create("SuccessCoin", screens)->AddComponent<engine::Text>();
    game->failPlayerCoinText = tw.Create("FailCoin", screens)->AddComponent<engine::Text>();
    game->levelCoinText = tw.Create("LevelCoin", screens)->AddComponent<engine::Text>();
    game->failCoinText = tw.Create("FailCoinText", screens)->AddComponent<engine::Text>();
  }

  // Loads the scene and runs its first frame.
  void Load() {
    tw.world().scenes().LoadScene(kMainIndex);
    tw.StepFrames(1);
    // A fatal assertion leaves only the function it stands in, so a failure here ends Load and not
    // the test that called it.
    ASSERT_TRUE(game);
  }

  // Counts exact names. An event with a number in its name, such as "Collect_120k_coins", is
  // therefore matched together with its value.
  int Sent(std::string_view name) const { return static_cast<int>(std::count(sent.begin(), sent.end(), name)); }

  // Must stay ahead of `log`, which is initialized from this world; members are constructed in the
  // order of declaration and destroyed in reverse.
  TestWorld tw;
  LogCapture log{tw.world()};
  std::vector<std::string> sent;
  int loads = 0;
  bool withCoinFlight = true;
  engine::Ref<GameManager> game;
  engine::Ref<LevelManager> levels;
  engine::Ref<UpgradeManager> upgrades;
  engine::Ref<engine::GameObject> startPanel, successPanel;
};

TEST_F(GameManagerTest, FirstLaunchSendsSessionStartAndFirstOpenOnceAndWritesTheKeys) {
  Load();
  EXPECT_EQ(Sent("session_start"), 1);
  EXPECT_EQ(Sent("first_open"), 1);
  EXPECT_EQ(Prefs::GetInt("SessionStart"), 1);
  EXPECT_EQ(Prefs::GetInt("FirstTime"), 1);
  // Each milestone key must exist with 0. The default of -1 separates a stored 0 from a key that
  // was never written.
  for (int milestone : game->coinUAIndexs) {
    const std::string key = "CoinUA" + std::to_string(milestone);
    EXPECT_TRUE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
  }

  // The stored SessionStart and FirstTime are both 1 by now, and this load must leave the two
  // event counts as they were.
  Load();
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(Sent("session_start"), 1) << "a second scene load of the same run";
  EXPECT_EQ(Sent("first_open"), 1);

  // Quitting clears the session flag without marking the controller as quitting.
  game->OnApplicationQuit();
  // The default of -1 shows that quitting stores a 0 instead of deleting the key.
  EXPECT_EQ(Prefs::GetInt("SessionStart", -1), 0);
  EXPECT_FALSE(GameManager::applicationIsQuitting());
  EXPECT_NE(GameManager::Instance(), nullptr);
}

// The upper number of the range is exclusive: "20,40" gives 20 to 39, and the built-in range gives
// 50 to 99. A range without width, or a reversed one, yields its first number without an error
// line, so "90,60" is always 90. Text that cannot be read is reported and replaced by the built-in
// value.
TEST_F(GameManagerTest, DrawsTheDefeatRewardFromLoseScoreAndFallsBackOnMalformedParameters) {
  struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> remote;  // empty: no service root
    int low, high;                                           // failCoin in [low, high]
    float delay;
    const char* badKey;  // the parameter that must be reported, or null
  };
  // In each malformed row only the named parameter is bad, and the other keeps its built-in value:
  // "bad delay" still draws from 50 to 99, and "no separator" still waits 2 seconds.
  const Case cases[] = {
      {"built-in", {}, 50, 99, 2.0f, nullptr},
      {"remote", {{"lose_score", "20,40"}, {"rv_no_thanks_delay", "1.5"}}, 20, 39, 1.5f, nullptr},
      {"no separator", {{"lose_score", "75"}}, 50, 99, 2.0f, "lose_score"},
      {"not a number", {{"lose_score", "fifty,100"}}, 50, 99, 2.0f, "lose_score"},
      {"bad delay", {{"rv_no_thanks_delay", "soon"}}, 50, 99, 2.0f, "rv_no_thanks_delay"},
      {"empty range", {{"lose_score", "70,70"}}, 70, 70, 2.0f, nullptr},
      {"reversed range", {{"lose_score", "90,60"}}, 90, 90, 2.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    LogCapture lines{world.world()};
    // 60000 is past the milestone at 50000 and short of the next one at 100000, so exactly one of
    // them is due in each row.
    Prefs::SetInt("TotalCoin", 60000);
    if (!c.remote.empty()) {
      // The provider is filled and wired to the root within this one build, before the first
      // controller below is created and reads its parameters.
      world.world().Build([&] {
        engine::GameObject* services = world.Create("Services");
        auto* root = services->AddComponent<Pylon::ServiceProvider>();
        auto* provider = services->AddComponent<FixedRemoteConfig>();
        provider->remote = c.remote;
        root->_remoteConfig = provider;
      });
    }
    std::vector<int> draws;
    GameManager* last = nullptr;
    // Every new controller draws its own failCoin, so forty of them sample the range. The bounds
    // are checked on the extremes, and the spread check further down would catch a draw that
    // returns the same number each time.
    for (int i = 0; i < 40; ++i) {
      last = world.world().Build([&] { return world.Create("Game")->AddComponent<GameManager>(); });
      draws.push_back(last->failCoin);
    }
    EXPECT_GE(*std::min_element(draws.begin(), draws.end()), c.low);
    EXPECT_LE(*std::max_element(draws.begin(), draws.end()), c.high);
    // Rows with equal bounds have a single possible value, hence no spread to look for.
    if (c.low != c.high) {
      EXPECT_NE(*std::min_element(draws.begin(), draws.end()), *std::max_element(draws.begin(), draws.end()));
    }
    EXPECT_FLOAT_EQ(last->rvNoThanksDelay, c.delay);

    const bool reported = std::any_of(lines.entries().begin(), lines.entries().end(), [&](const engine::LogEntry& e) {
      // The null test has to come before find, which cannot take a null pointer. For a row without
      // a badKey it makes the result false, which is what that row expects.
      return e.level == LogLevel::Error && c.badKey && e.message.find(c.badKey) != std::string::npos;
    });
    EXPECT_EQ(reported, c.badKey != nullptr);
    // The steps after the parameters still ran: the keys exist and the first milestone was paid.
    EXPECT_TRUE(Prefs::HasKey("CoinUA2500000"));
    EXPECT_EQ(Prefs::GetInt("CoinUA50000"), 1);
  }
}

TEST_F(GameManagerTest, ReportsEachCoinMilestoneCrossedOnceWithTheTotalInThousands) {
  Prefs::SetInt("TotalCoin", 120000);
  Load();
  // The name holds the total divided by 1000, not the milestone: 120000 gives 120k for both
  // milestones crossed, so one name is sent twice.
  EXPECT_EQ(Sent("Collect_120k_coins"), 2) << "milestones 50000 and 100000, each with the same value";
  EXPECT_EQ(Prefs::GetInt("CoinUA50000"), 1);
  EXPECT_EQ(Prefs::GetInt("CoinUA100000"), 1);
  EXPECT_EQ(Prefs::GetInt("CoinUA150000"), 0);

  Prefs::SetInt("TotalCoin", 160000);
  // Called directly, without a reload. The flags of 50000 and 100000 are already 1, so only 150000
  // is new and its event carries the current total, 160k.
  game->CollectCoinEventControl();
  EXPECT_EQ(Sent("Collect_120k_coins"), 2);
  EXPECT_EQ(Sent("Collect_160k_coins"), 1) << "only the newly crossed milestone";
  EXPECT_EQ(Prefs::GetInt("CoinUA150000"), 1);
}

// The stored Level counts from zero and the text adds one: nothing stored shows "Level 1", and a
// stored 4 shows "Level 5".
TEST_F(GameManagerTest, TheFirstFrameShowsTheStartScreenWithTheLevelNumber) {
  Load();
  EXPECT_EQ(game->status, GameStatus::WAIT);
  EXPECT_EQ(game->levelText->text(), "Level 1");
  EXPECT_TRUE(startPanel->activeSelf());
  EXPECT_FALSE(game->oneMoreHit);

  Prefs::SetInt("Level", 4);
  Load();
  EXPECT_EQ(game->levelText->text(), "Level 5");
}

// NewCombo holds the move to present and NewComboDisplay the one already presented. The second is
// written when the panel opens, not when it closes, so the next load finds 2 in both and goes
// straight to WAIT. While the panel is open the status stays IDLE.
TEST_F(GameManagerTest, AStoredNewMoveIsPresentedOnceUntilThePanelIsClosed) {
  Prefs::SetInt("NewCombo", 2);
  Load();
  EXPECT_EQ(game->status, GameStatus::IDLE);
  EXPECT_EQ(Prefs::GetInt("NewComboDisplay"), 2);
  tw.StepSeconds(3);
  EXPECT_EQ(game->status, GameStatus::IDLE) << "the demonstration loops without ending the presentation";
  game->CloseNewComboPanel();
  EXPECT_EQ(game->status, GameStatus::WAIT);

  Load();
  EXPECT_EQ(game->status, GameStatus::WAIT) << "already presented";
}

TEST_F(GameManagerTest, EndingTheMatchTwiceChangesNothingTheSecondTime) {
  Prefs::SetInt("Coin", 40);
  Load();
  // Set after Load, because loading creates the LevelManager that holds this level.
  levels->current->coin = 100;
  int successes = 0;
  game->GameSuccess.Add([&] { ++successes; });
  game->Success();
  game->Success();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(Sent("level_victory"), 1);
  EXPECT_EQ(game->status, GameStatus::SUCCESS);
  EXPECT_EQ(game->levelCoinText->text(), "100");
  // The player's total is still the stored 40; ending the match shows the reward of 100 beside it
  // but does not add it.
  EXPECT_EQ(game->successPlayerCoinText->text(), "40");

  // 2.9 s falls short of the 3 s wait and the following 0.2 s passes it, which pins the moment the
  // start panel gives way to the result panel.
  tw.StepSeconds(2.9);
  EXPECT_TRUE(startPanel->activeSelf());
  tw.StepSeconds(0.2);
  EXPECT_FALSE(startPanel->activeSelf());
  EXPECT_TRUE(successPanel->activeSelf()) << "one result screen, 3 s after the end";

  int fails = 0;
  game->GameFail.Add([&] { ++fails; });
  // The guard against repeats works per outcome: a defeat after a victory is accepted and changes
  // the status to FAIL, and only the second Fail is ignored.
  game->Fail();
  game->Fail();
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(game->status, GameStatus::FAIL);
}

TEST_F(GameManagerTest, ARestartPaysTheDefeatRewardBeforeItsFlightAndReloadsAfterIt) {
  Prefs::SetInt("Coin", 10);
  Prefs::SetInt("TotalCoin", 500);
  Load();
  // Replaces the random draw with a fixed sum, so the totals can be exact: 10 + 60 = 70 coins and
  // 500 + 60 = 560 overall.
  game->failCoin = 60;
  game->RestartLevel(false);
  EXPECT_EQ(Prefs::GetInt("Coin"), 70);
  EXPECT_EQ(Prefs::GetInt("TotalCoin"), 560);

  CoinMoveManager* coins = engine::Objects::FindObjectOfType<CoinMoveManager>();
  ASSERT_NE(coins, nullptr);
  ASSERT_TRUE(tw.StepUntil([&] { return !coins->flying(); }));
  // Time counts from the end of the flight: 0.3 s is still before the 0.35 s delay, and 0.4 s in
  // total is past it.
  tw.StepSeconds(0.3);
  EXPECT_EQ(loads, 1);
  tw.StepSeconds(0.1);
  EXPECT_EQ(loads, 2) << "reloaded 0.35 s after the flight";
  EXPECT_EQ(Prefs::GetInt("Coin"), 70) << "paid once";
  EXPECT_EQ(Prefs::GetInt("Level"), 0) << "the same level";
}

TEST_F(GameManagerTest, AStoreRestartReloadsAtOnceWithoutPaying) {
  Prefs::SetInt("Coin", 10);
  Load();
  // With true the exit skips both the payment and the flight, so one frame is enough for the
  // reload.
  game->RestartLevel(true);
  tw.StepFrames(1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(Prefs::GetInt("Coin"), 10);
}

TEST_F(GameManagerTest, TheVictoryRewardIsCountedUpAndCreditedOnlyAfterTheFlight) {
  for (bool flight : {false, true}) {
    SCOPED_TRACE(flight ? "with the coin flight" : "without a coin flight");
    // BuildScene reads this flag, so it must be set before Load. The Prefs are reset as well,
    // since the first pass leaves 340 coins and Level 1 behind.
    withCoinFlight = flight;
    Prefs::SetInt("Coin", 40);
    Prefs::SetInt("TotalCoin", 40);
    Prefs::SetInt("Level", 0);
    Load();
    const int before = loads;
    levels->current->coin = 100;
    game->NextLevel(3);
    // Without the manager there is nothing to wait for, and the 0.35 s run from NextLevel itself.
    if (CoinMoveManager* coins = engine::Objects::FindObjectOfType<CoinMoveManager>()) {
      ASSERT_TRUE(tw.StepUntil([&] { return !coins->flying(); }));
    }
    // 40 + 100 * 3 = 340. The text holds the new sum while Prefs still has 40, so the text must
    // not be taken as proof of payment.
    EXPECT_EQ(game->successPlayerCoinText->text(), "340") << "the counter's target";
    EXPECT_EQ(Prefs::GetInt("Coin"), 40);
    tw.StepSeconds(0.3);
    EXPECT_EQ(Prefs::GetInt("Coin"), 40) << "not before the 0.35 s after the flight";
    tw.StepSeconds(0.1);
    EXPECT_EQ(Prefs::GetInt("Coin"), 340);
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
    EXPECT_EQ(loads, before + 1);
  }
}

// The first exit claims the departure, and later ones return without effect. RestartLevel pays at
// once when it is accepted, so a missing guard would show here as 100 coins instead of 40.
TEST_F(GameManagerTest, ASecondExitWhileTheLevelIsBeingLeftIsIgnored) {
  Prefs::SetInt("Coin", 40);
  Load();
  game->failCoin = 60;
  game->NextLevel(1);
  game->NextLevel(1);        // the no-thanks button pressed again
  game->RestartLevel(false);  // or another exit
  EXPECT_EQ(Prefs::GetInt("Coin"), 40) << "no defeat reward on top of the victory";
  EXPECT_EQ(log.Count(LogLevel::Warning, "GameManager: NextLevel ignored, the level is already being left"), 1);
  tw.StepSeconds(0.5);
  EXPECT_EQ(Prefs::GetInt("Level"), 1) << "one level further, not two";
  EXPECT_EQ(loads, 2);
}

TEST_F(GameManagerTest, LevelAndPowerMilestonesSendOnlyInTheirBracket) {
  struct Case {
    int level, power;
    bool allSkins;
    const char* event;  // null: nothing is sent
    const char* flag;
    int flagValue;
  };
  // The brackets exclude each other. 260/749 meets the first pair of limits, 150 and 500, yet
  // sends nothing: level 260 belongs to the bracket from 250, which asks for power 750. Other rows
  // miss a limit by one, such as 200/499 and 149/2000. The last bracket stores 2 as its flag,
  // where the others store 1.
  const Case cases[] = {
      {200, 499, true, nullptr, nullptr, 0},
      {149, 2000, true, nullptr, nullptr, 0},
      {200, 500, false, nullptr, nullptr, 0},
      {200, 500, true, "Unlock_all_skins_complete_level_150_upgrade_power_500", "Level_150_Upgrade_500", 1},
      {260, 749, true, nullptr, nullptr, 0},
      {260, 900, true, "Unlock_all_skins_complete_level_250_upgrade_power_750", "Level_250_Upgrade_750", 1},
      {700, 1000, true, "Unlock_all_skins_complete_level_500_upgrade_power_1000", "Level_500_Upgrade_1000", 2},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.power));
    for (const char* key : {"Level_150_Upgrade_500", "Level_250_Upgrade_750", "Level_500_Upgrade_1000"}) {
      // A flag left by an earlier row would suppress the event, so each row starts without them.
      // The keys that do not fire must read 0 afterwards, not -1, so they have to be written
      // again.
      Prefs::DeleteKey(key);
    }
    sent.clear();
    levels->levelIndex = c.level;
    upgrades->howManyTimesUpdatedPower = c.power;
    game->unlockAllSkins = c.allSkins;
    game->EventControl();
    for (const char* key : {"Level_150_Upgrade_500", "Level_250_Upgrade_750", "Level_500_Upgrade_1000"}) {
      EXPECT_EQ(Prefs::GetInt(key, -1), c.flag && std::string(key) == c.flag ? c.flagValue : 0) << key;
    }
    if (c.event) {
      EXPECT_EQ(sent, std::vector<std::string>{c.event});
      game->EventControl();
      EXPECT_EQ(Sent(c.event), 1) << "once per installation";
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
}

TEST_F(GameManagerTest, AControllerWithoutWidgetsOrManagersRunsBothScreensAndItsExits) {
  GameManager* bare = tw.world().Build([&] { return tw.Create("Game")->AddComponent<GameManager>(); });
  tw.StepFrames(1);
  EXPECT_EQ(bare->status, GameStatus::WAIT);
  bare->Success();
  tw.StepSeconds(4);
  EXPECT_EQ(bare->ShownMultiplier(), 1);
  bare->MultiplierButtonPressed();
  bare->Fail();
  tw.StepSeconds(6);
  bare->Fail();
  EXPECT_TRUE(bare->oneMoreHit);
  // A Fail while the status is FAIL is ignored, so the status is put back to let the defeat run a
  // second time, now with oneMoreHit set.
  bare->status = GameStatus::WAIT;
  bare->Fail();
  tw.StepSeconds(4);
  bare->failCoin = 5;
  // No flight or level manager is present, and the defeat reward is still paid: 0 + 5 = 5.
  bare->RestartLevel(false);
  tw.StepSeconds(0.5);
  EXPECT_EQ(Prefs::GetInt("Coin"), 5);
}

TEST_F(GameManagerTest, OnlyButtonsAndClickersCountAsThePointerBeingOverTheInterface) {
  tw.host().SetScreen({1000, 1000, 420});
  engine::GameObject* canvas = tw.Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // Anchors and pivot at the lower left corner make x the left edge, so each element covers 100
  // units from there. The button spans 0 to 100 and the clicker 200 to 300, and the points tested
  // below are their centres.
  auto place = [&](const char* name, float x) {
    engine::GameObject* go = tw.Create(name, canvas);
    engine::RectTransform& rt = engine::RectTransform::Require(*go);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({x, 0});
    rt.SetSizeDelta({100, 100});
    return go;
  };
  place("Button", 0)->AddComponent<engine::Image>()->gameObject().AddComponent<engine::Button>();
  place("Clicker", 200)->AddComponent<engine::Image>()->gameObject().AddComponent<Clicker>();
  place("Plain", 400)->AddComponent<engine::Image>();
  place("Label", 600)->AddComponent<engine::Text>();
  tw.StepFrames(1);

  struct Case {
    const char* name;
    glm::vec2 at;
    bool over;
  };
  for (const Case& c : {Case{"button", {50, 50}, true}, Case{"clicker", {250, 50}, true},
                        Case{"plain image", {450, 50}, false}, Case{"text", {650, 50}, false},
                        Case{"nothing", {850, 850}, false}}) {
    SCOPED_TRACE(c.name);
    // The pointer is moved first and a frame is run before the query, so the answer belongs to the
    // new position. A plain image or a text under the pointer must not count, or it would block
    // the taps of a duel.
    tw.PointerMove(c.at);
    tw.StepFrames(1);
    EXPECT_EQ(GameManager::IsPointerOverUIElement(), c.over);
  }
}

}  // namespace
