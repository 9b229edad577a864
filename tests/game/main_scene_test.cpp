// The main scene as it is built from content: it loads without errors, shows one look per fighter
// and one environment, and a whole match played combo by combo ends with a death, the camera's
// swing and onDie.
#include <gtest/gtest.h>

#include "engine/application.hpp"
#include "engine/objects.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/match/character_move.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/combos.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level_manager.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using engine::testing::LogCapture;
using engine::testing::TestWorld;

class MainSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.StepFrames(2);
  }
  TestWorld tw;
  LogCapture log{tw.world()};
};

TEST_F(MainSceneTest, BuildsFromContentWithoutErrors) {
  for (const auto& line : log.lines()) {
    EXPECT_TRUE(line.rfind("[error]", 0) != 0 && line.rfind("[exception]", 0) != 0) << line;
  }
  ASSERT_NE(MainScene::Player(), nullptr);
  ASSERT_NE(MainScene::Bot(), nullptr);
  EXPECT_TRUE(MainScene::Player()->animator);
  EXPECT_TRUE(MainScene::Bot()->animator);
  EXPECT_EQ(GameManager::Instance()->status, GameStatus::WAIT);
  // The builder sets the application up for a match.
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Application::vSyncCount(), 0);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
}

}  // namespace

namespace {

// Plays the match the way a duel does, without the power bar: the fighters take turns, each turn a
// three-move combo from the tables, both walk back after it, until one of them dies.
TEST_F(MainSceneTest, AMatchPlayedComboByComboEndsWithOnDieAfterTheSwing) {
  CharacterMove* player = MainScene::Player();
  CharacterMove* bot = MainScene::Bot();
  ASSERT_TRUE(player && bot);
  GameManager* game = GameManager::Instance();
  Combos* combos = Combos::Instance();
  ASSERT_FALSE(combos->tripleHit.empty());
  // The test plays the fighters itself: the duel steps aside and every landing move counts at
  // full power; a low multiplier makes it a match of several turns.
  AttackType1* duel = engine::Objects::FindObjectOfType<AttackType1>();
  ASSERT_NE(duel, nullptr);
  duel->gameObject().SetActive(false);
  MatchContext::Current().currentPowerPercente = [] { return 1.0f; };
  MatchContext::Current().howManyHit = [] { return 1; };
  player->powerMultiplier = 6;
  bot->powerMultiplier = 6;
  player->SetHealth(100);
  bot->SetHealth(100);

  CharacterMove* dead = nullptr;
  float diedAt = -1;
  for (CharacterMove* f : {player, bot}) {
    f->onDie.Add([&, f] {
      dead = f;
      diedAt = engine::Time::time();
    });
  }

  enum class Phase { Ready, Attacking, WalkingBack } phase = Phase::Ready;
  int turn = 0;
  int walking = 0;
  CharacterMove* attacker = nullptr;
  std::function<void()> attackDone, comboDone;
  attackDone = [&] { attacker->Attack(attackDone, comboDone, 0); };
  comboDone = [&] {
    phase = Phase::WalkingBack;
    walking = 2;
    player->MoveToStart([&] { --walking; });
    bot->MoveToStart([&] { --walking; });
  };

  float swingStartedAt = -1;
  for (int frame = 0; frame < 60 * 600 && !dead; ++frame) {
    if (phase == Phase::WalkingBack && walking <= 0) {
      game->status = GameStatus::WAIT;
      phase = Phase::Ready;
    }
    if (phase == Phase::Ready && !player->isDead && !bot->isDead && player->readyForAttack && bot->readyForAttack) {
      phase = Phase::Attacking;
      attacker = (turn % 2 == 0) ? player : bot;
      game->status = GameStatus::START;
      attacker->Combo(0, combos->tripleHit[std::size_t(turn) % combos->tripleHit.size()].combo);
      ++turn;
      attacker->Attack(attackDone, comboDone, 0);
    }
    tw.StepFrames(1);
    if (swingStartedAt < 0 && CameraFollow::Instance()->isSuccessMove) swingStartedAt = engine::Time::time();
  }
  ASSERT_NE(dead, nullptr) << "nobody died in ten minutes of match, after " << turn << " turns";
  EXPECT_TRUE(dead->isDead);
  EXPECT_GT(turn, 1);
  ASSERT_GE(swingStartedAt, 0) << "the camera never swung for the end of the match";
  // The one-second swing, the quarter second before the confetti, then half a second to onDie.
  EXPECT_NEAR(diedAt - swingStartedAt, 1.0f + 0.25f + 0.5f, 2.0f / 60.0f);
  float yaw = CameraFollow::Instance()->transform().eulerAngles().y;
  EXPECT_NEAR(yaw, dead == bot ? 310.0f : 30.0f, 0.5f);
}

}  // namespace
