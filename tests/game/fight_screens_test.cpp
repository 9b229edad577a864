// What the match screen tells the player while the fight runs, in the real main scene: the tap
// prompt shows exactly while a tap would attack (and "BOT'S TURN" through the bot's turn), Space
// attacks like a tap, Escape closes the open panel or asks to quit, and the captions name the
// blows (the combo's size, "KNOCK DOWN", "K.O." that stays, rising damage numbers, the flash).
#include <gtest/gtest.h>

#include <string>

#include "engine/input.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/fight_captions.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/scenes/quit_prompt.hpp"
#include "game/scenes/tap_prompt.hpp"

namespace {

using engine::testing::TestWorld;

class FightScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.StepFrames(2);
    game = GameManager::Instance();
    duel = AttackType1::Existing();
    prompt = engine::Objects::FindObjectOfType<TapPrompt>();
    quit = engine::Objects::FindObjectOfType<QuitPrompt>();
    captions = engine::Objects::FindObjectOfType<FightCaptions>();
    ASSERT_TRUE(game && duel && prompt && quit && captions);
    ASSERT_TRUE(prompt->prompt && prompt->botTurn);
  }
  void Key(int key) {
    tw.world().input().QueueKeyDown(key);
    tw.StepFrames(1);
    tw.world().input().QueueKeyUp(key);
    tw.StepFrames(1);
  }
  bool PromptShown() const { return prompt->prompt->activeInHierarchy(); }
  bool BotTurnShown() const { return prompt->botTurn->activeInHierarchy(); }

  TestWorld tw;
  GameManager* game = nullptr;
  AttackType1* duel = nullptr;
  TapPrompt* prompt = nullptr;
  QuitPrompt* quit = nullptr;
  FightCaptions* captions = nullptr;
};

// A match played with Space: at every frame the prompt is up exactly while a tap would attack,
// "BOT'S TURN" never shows with it, both turns came round several times, the combos named their
// size and the final blow said K.O.
TEST_F(FightScreensTest, ThePromptShowsExactlyWhileATapWouldAttack) {
  int promptFrames = 0, botFrames = 0, presses = 0, combos = 0;
  bool knockedOut = false;
  std::string lastBanner;
  for (int frame = 0; frame < 60 * 120 && game->status != GameStatus::SUCCESS && game->status != GameStatus::FAIL;
       ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(PromptShown(), duel->PlayerMayAttack());
    ASSERT_FALSE(PromptShown() && BotTurnShown());
    promptFrames += PromptShown();
    botFrames += BotTurnShown();
    if (BotTurnShown()) {
      ASSERT_FALSE(duel->punchPlayer);
    }
    const std::string banner = captions->bannerText();
    if (banner != lastBanner && banner.find("HIT COMBO") != std::string::npos) ++combos;
    knockedOut = knockedOut || banner == "K.O.";
    lastBanner = banner;
    // Press half a second into each open turn: the prompt has been seen, then it must go.
    if (PromptShown() && promptFrames % 30 == 0) {
      tw.world().input().QueueKeyDown(engine::Keys::Space);
      tw.StepFrames(1);
      tw.world().input().QueueKeyUp(engine::Keys::Space);
      ++presses;
      EXPECT_FALSE(PromptShown()) << "a press that attacked hides the prompt in its frame";
      continue;
    }
    tw.StepFrames(1);
  }
  ASSERT_TRUE(game->status == GameStatus::SUCCESS || game->status == GameStatus::FAIL) << "the match did not end";
  EXPECT_GE(presses, 2);
  EXPECT_EQ(duel->playerPresses, presses) << "every Space in an open turn attacked, once";
  EXPECT_GT(botFrames, 0);
  EXPECT_GE(combos, 2) << "each loaded combo names its size";
  EXPECT_TRUE(knockedOut) << "the final blow says K.O.";
  tw.StepFrames(30);
  EXPECT_FALSE(PromptShown());
  EXPECT_FALSE(BotTurnShown()) << "the match is over: neither caption";
  EXPECT_TRUE(game->startPanel->activeSelf()) << "the start panel stays until a result screen";
}

TEST_F(FightScreensTest, SpaceOutsideAnOpenTurnDoesNothing) {
  ASSERT_TRUE(duel->AttackTurnOpen());
  Key('a');  // any other key is no tap
  EXPECT_EQ(duel->playerPresses, 0);
  Key(engine::Keys::Space);
  EXPECT_EQ(duel->playerPresses, 1);
  // The readout and the combo follow; Space meanwhile must not start a second attack.
  for (int i = 0; i < 20; ++i) Key(engine::Keys::Space);
  EXPECT_EQ(duel->playerPresses, 1);
}

TEST_F(FightScreensTest, EscapeAsksToQuitAndEscapeOrNoClosesTheQuestion) {
  ASSERT_FALSE(quit->open());
  Key(engine::Keys::Escape);
  ASSERT_TRUE(quit->open());
  EXPECT_FALSE(duel->AttackTurnOpen()) << "the question holds the duel";
  EXPECT_FALSE(PromptShown());
  Key(engine::Keys::Space);
  EXPECT_EQ(duel->playerPresses, 0) << "Space under the question does not attack";
  Key(engine::Keys::Escape);
  EXPECT_FALSE(quit->open());
  EXPECT_TRUE(PromptShown());
  Key(engine::Keys::Escape);
  quit->No();
  EXPECT_FALSE(quit->open());
  EXPECT_FALSE(tw.world().quitRequested());
  Key(engine::Keys::Escape);
  quit->Yes();
  EXPECT_TRUE(tw.world().quitRequested());
}

TEST_F(FightScreensTest, EscapeClosesTheNewMovePanelBeforeAskingToQuit) {
  ASSERT_TRUE(game->newComboPanel);
  game->newComboPanel->SetActive(true);
  game->status = GameStatus::IDLE;
  Key(engine::Keys::Escape);
  EXPECT_FALSE(game->newComboPanel->activeSelf());
  EXPECT_EQ(game->status, GameStatus::WAIT) << "the match is handed back";
  EXPECT_FALSE(quit->open());
}

// Without a video the victory screen shows its way out at once, and Escape takes it; the defeat
// screen's way out shows after its delay, and until then Escape only asks to quit.
TEST_F(FightScreensTest, EscapeLeavesAResultScreenByItsPlainWayOutOnceShown) {
  engine::Prefs::SetInt("Level", 0);
  game->Success();
  tw.StepSeconds(3.2);
  ASSERT_TRUE(game->successPanel->activeSelf());
  ASSERT_TRUE(game->noThanksButtonObject->activeInHierarchy());
  Key(engine::Keys::Escape);
  EXPECT_FALSE(quit->open());
  tw.StepSeconds(4.0);  // the scene reloads: the fixture's pointers are stale from here
  EXPECT_EQ(engine::Prefs::GetInt("Level"), 1) << "the next level, as No, Thanks";
}

TEST_F(FightScreensTest, EscapeOnTheDefeatScreenWaitsForItsWayOut) {
  const int paid = engine::Prefs::GetInt("Coin") + game->failCoin;
  game->Fail();
  tw.StepSeconds(3.2);
  ASSERT_TRUE(game->failPanel->activeSelf());
  ASSERT_FALSE(game->retryButton->activeSelf());
  Key(engine::Keys::Escape);
  EXPECT_TRUE(quit->open()) << "no way out shown yet: the question";
  Key(engine::Keys::Escape);
  tw.StepSeconds(game->rvNoThanksDelay + 0.2);
  ASSERT_TRUE(game->retryButton->activeSelf());
  Key(engine::Keys::Escape);
  EXPECT_FALSE(quit->open());
  tw.StepSeconds(4.0);  // the scene reloads: the fixture's pointers are stale from here
  EXPECT_EQ(engine::Prefs::GetInt("Coin"), paid) << "the replay paid the consolation";
}

}  // namespace
