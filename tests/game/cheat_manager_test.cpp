// The testers' cheats: the hidden gesture opens the panel only on a quick enough run of taps and
// only when "cheat_button" is 1; adding coins and playing a level take whole numbers only and
// leave the store alone otherwise; the real scene's panel holds the duel and its buttons work
// through the pointer; the frame-rate readout's layout and label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/gui.hpp"
#include "engine/input.hpp"
#include "engine/input_field.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "engine/text.hpp"
#include "game/debug/cheat_manager.hpp"
#include "game/debug/fps_display.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/match/game_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// A cheat manager on its own, tapCount 4 and maxTime 1, with a panel and two plain text fields.
class CheatManagerTest : public ::testing::Test {
 protected:
  CheatManager* Make(int cheatButton = 1) {
    engine::GameObject* go = tw.Create("Cheats");
    cheats = go->AddComponent<CheatManager>();
    cheats->tapCount = 4;
    cheats->maxTime = 1.0f;
    cheats->cheatButton = [cheatButton] { return cheatButton; };
    cheats->cheatPanel = tw.Create("Panel");
    cheats->moneyInputField = tw.Create("Money")->AddComponent<engine::InputField>();
    cheats->levelInputField = tw.Create("Level")->AddComponent<engine::InputField>();
    cheats->levelCount = 5001;
    cheats->fighterCount = 3;
    cheats->coinsChanged = [this] { ++coinRefreshes; };
    cheats->reloadScene = [this] { ++reloads; };
    tw.StepFrames(1);  // its first frame: reads the switch, hides the panel
    return cheats;
  }
  bool Open() const { return cheats->cheatPanel->activeSelf(); }
  // Taps once after each gap (seconds of frames); answers whether the panel was open after each.
  std::vector<bool> TapAfter(const std::vector<double>& gaps) {
    std::vector<bool> open;
    for (double gap : gaps) {
      tw.StepSeconds(gap);
      cheats->Tap();
      open.push_back(Open());
    }
    return open;
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  CheatManager* cheats = nullptr;
  int coinRefreshes = 0;
  int reloads = 0;
};

TEST_F(CheatManagerTest, TheFifthQuickTapOpensThePanelAndAPauseStartsTheCountAgain) {
  Make();
  EXPECT_FALSE(Open());
  EXPECT_EQ(TapAfter({0, 0.9, 0.9, 0.9}), (std::vector<bool>{false, false, false, false}));
  // More than a second's pause: this tap starts a new run of one.
  EXPECT_EQ(TapAfter({1.2, 0.5, 0.5, 0.5}), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(TapAfter({0.5}), (std::vector<bool>{true}));
  EXPECT_TRUE(cheats->isCheatPanelEnabled);
  EXPECT_EQ(cheats->currentTapCount, 0);

  // Taps while it is open count for nothing; closed, a new run needs five again.
  TapAfter({0.1, 0.1});
  EXPECT_EQ(cheats->currentTapCount, 0);
  cheats->CloseCheatPanel();
  EXPECT_FALSE(Open());
  EXPECT_EQ(TapAfter({0.1, 0.1, 0.1, 0.1, 0.1}), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(CheatManagerTest, TheGestureNeverOpensThePanelUnlessCheatButtonIsOne) {
  Make(0);
  EXPECT_FALSE(cheats->isCheatEnabled);
  TapAfter({0, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
  EXPECT_FALSE(Open());
  EXPECT_EQ(cheats->currentTapCount, 0);
}

TEST_F(CheatManagerTest, AddMoneyTakesWholeNumbersAndOtherwiseChangesNothing) {
  Make();
  struct Case {
    std::string text;
    int coinAfter;  // from a balance of 100 coins, 1000 in total
    bool refused;
  };
  const Case cases[] = {
      {"500", 600, false},   {" +25 ", 125, false}, {"-100", 0, false},   {"", 100, false},
      {"1.5", 100, true},    {"12abc", 100, true},  {"-101", 100, true},  {"2147483600", 100, true},
      {"99999999999999999999", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Prefs::SetInt("Coin", 100);
    Prefs::SetInt("TotalCoin", 1000);
    coinRefreshes = 0;
    log.Clear();
    cheats->moneyInputField->SetText(c.text);
    cheats->AddMoney();
    EXPECT_EQ(Prefs::GetInt("Coin"), c.coinAfter);
    EXPECT_EQ(Prefs::GetInt("TotalCoin"), 1000 + (c.coinAfter - 100));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), c.refused ? 1 : 0);
    EXPECT_EQ(coinRefreshes, !c.refused && !c.text.empty() ? 1 : 0);
  }
}

TEST_F(CheatManagerTest, PlayLevelStoresTheIndexOfALevelOfTheTableAndReloads) {
  Make();
  struct Case {
    std::string text;
    int levelAfter;  // from a stored index of 7
    bool refused;
  };
  const Case cases[] = {
      {"1", 0, false}, {"5001", 5000, false}, {"", 7, false},   {"0", 7, true},
      {"-3", 7, true}, {"5002", 7, true},     {"2.0", 7, true}, {"ten", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Prefs::SetInt("Level", 7);
    reloads = 0;
    log.Clear();
    cheats->levelInputField->SetText(c.text);
    cheats->PlayLevel();
    EXPECT_EQ(Prefs::GetInt("Level"), c.levelAfter);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), c.refused ? 1 : 0);
    EXPECT_EQ(reloads, !c.refused && !c.text.empty() ? 1 : 0);
  }
}

TEST_F(CheatManagerTest, UnlockAllMarksEveryFighterOwnedUnlessAStoreDoesIt) {
  Make();
  Prefs::SetInt("Character0", 1);
  cheats->UnlockAllSkins();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Prefs::GetInt("Character" + std::to_string(i)), 1) << i;
  EXPECT_FALSE(Prefs::HasKey("Character3"));

  Prefs::DeleteAll();
  int storeCalls = 0;
  cheats->storeUnlockAllSkins = [&storeCalls] { ++storeCalls; };
  cheats->UnlockAllSkins();
  EXPECT_EQ(storeCalls, 1);
  EXPECT_FALSE(Prefs::HasKey("Character1"));
}

// The real main scene: the hidden area over the level number opens the panel, which holds the
// duel; its coin row pays through the pointer and refreshes the balance on screen at once; Escape
// closes it.
TEST(CheatPanelTest, TheScenesPanelOpensFromTheStartScreenAndAddsCoinsThroughItsButtons) {
  TestWorld tw;
  Prefs::SetInt("Coin", 40);
  Prefs::SetInt("TotalCoin", 40);
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  GameManager* game = GameManager::Instance();
  UpgradeManager* upgrades = UpgradeManager::Instance();
  auto* cheats = engine::Objects::FindObjectOfType<CheatManager>();
  ASSERT_TRUE(game && upgrades && cheats && game->cheatPanel);
  EXPECT_TRUE(cheats->isCheatEnabled);  // the built-in "cheat_button" is 1
  EXPECT_FALSE(game->AnyPanelOpen());

  for (int i = 0; i < cheats->tapCount + 1; ++i) engine::testing::TapOn(tw, *cheats);
  ASSERT_TRUE(game->cheatPanel->activeSelf());
  EXPECT_TRUE(game->AnyPanelOpen());

  cheats->moneyInputField->SetText("500");
  engine::Transform* card = game->cheatPanel->transform().Find("Card");
  engine::Transform* add = card ? card->Find("MoneyButton") : nullptr;
  ASSERT_NE(add, nullptr);
  engine::testing::TapOn(tw, *add->gameObject().GetComponent<engine::Button>());
  EXPECT_EQ(Prefs::GetInt("Coin"), 540);
  EXPECT_EQ(Prefs::GetInt("TotalCoin"), 540);
  EXPECT_EQ(upgrades->playerCoin, 540);
  ASSERT_TRUE(upgrades->playerCoinText);
  EXPECT_EQ(upgrades->playerCoinText->text(), "540");

  // Escape closes the panel, which lies over the quit question, before it asks anything.
  tw.world().input().QueueKeyDown(engine::Keys::Escape);
  tw.StepFrames(1);
  tw.world().input().QueueKeyUp(engine::Keys::Escape);
  tw.StepFrames(1);
  EXPECT_FALSE(game->cheatPanel->activeSelf());
  EXPECT_FALSE(cheats->isCheatPanelEnabled);
  ASSERT_TRUE(game->quitPanel);
  EXPECT_FALSE(game->quitPanel->activeSelf());
}

TEST(FPSDisplayTest, TheReadoutIsTwoPercentOfTheScreensHeightAndRoundsItsFigures) {
  // The test world's screen is 1080 × 1920.
  TestWorld tw;
  auto* fps = tw.Create("Fps")->AddComponent<FPSDisplay>();
  EXPECT_EQ(fps->style.fontSize, 38);
  EXPECT_FLOAT_EQ(fps->rect.height, 38);
  EXPECT_FLOAT_EQ(fps->rect.width, 1080);
  EXPECT_FLOAT_EQ(fps->rect.x, 30);
  EXPECT_FLOAT_EQ(fps->rect.y, 10);
  EXPECT_EQ(FPSDisplay::RectFor(720, 1281).height, 25);  // whole pixels, rounded down

  EXPECT_EQ(FPSDisplay::Label(1.0f / 60.0f), "60 fps (16.7 ms)");
  EXPECT_EQ(FPSDisplay::Label(0.0f), "0 fps (0.0 ms)");
}

TEST(FPSDisplayTest, ItDrawsOnlyWhenShowFpsIsOne) {
  for (const char* show : {"0", "1", "1.0"}) {
    SCOPED_TRACE(show);
    TestWorld tw;
    auto* tuning = tw.Create("Tuning")->AddComponent<ZorvDebugger>();
    tuning->values = {{"Show FPS", ValueType::INT, show, {}}};
    tw.Create("Fps")->AddComponent<FPSDisplay>();
    tw.StepFrames(120);  // long enough for the smoothing to settle
    const engine::GUILabelList& labels = engine::GUI::labels(tw.world());
    ASSERT_EQ(labels.size(), std::string(show) == "1" ? 1u : 0u);
    if (!labels.empty()) {
      EXPECT_EQ(labels[0].text.substr(labels[0].text.find(" fps")), " fps (16.7 ms)");
    }
  }
}

}  // namespace
