// The sequence duel modes' shared rules — the strength of a move from its score, the exchange
// without icons, a full match on the real scene — the alternating mode's exchanges and change of
// turn, and the PunchManager's choice of mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/core/match_context.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/attack_type2.hpp"
#include "game/match/attack_type3.hpp"
#include "game/match/power_bar.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/services/ads_manager.hpp"
#include "tests/game/strip_scene.hpp"

namespace {

using engine::LogLevel;

// Opens the protected strength step to the test, on two fighters of a bare World.
class StrengthProbe : public AttackType2 {
 public:
  using AttackType2::AttackType2;
  using SequenceDuel::Strengthen;
};

TEST(SequenceDuel, ScoresSetTheMovesFactorAndTheBlocks) {
  struct Case {
    bool playerMove;
    float score;
    float playerPower, botPower;  // multipliers for the move: 35 and 50 at full strength
    int playerDefends, botDefends;
  };
  const Case cases[] = {
      {true, 0.9f, 0.9f * 35, 50, 0, 0},   // a good tap: 0.9 of the power
      {true, 0.35f, 35, 50, 0, 1},         // a poor tap is blocked
      {true, 1.0f, 35, 50, 0, 0},          // a perfect tap: full power
      {true, -0.5f, 35, 50, 0, 1},         // a tap far off: blocked
      {false, 0.5f, 35, 0.5f * 50, 0, 0},  // a middling parry halves the blow
      {false, -0.4f, 35, 50, 0, 0},        // a poor parry lets it all through
      {false, 0.8f, 35, 50, 1, 0},         // a good parry blocks it
      {false, 0.0f, 35, 50, 0, 0},         // an icon nobody tapped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.playerMove ? "player " : "bot ") + std::to_string(c.score));
    engine::testing::TestWorld tw;
    auto* player = tw.Create("Player")->AddComponent<CharacterMove>();
    auto* bot = tw.Create("Bot")->AddComponent<CharacterMove>();
    bot->powerMultiplier = 50;
    auto* duel = tw.Create("AttackType2")->AddComponent<StrengthProbe>();
    duel->player = player;
    duel->bot = bot;
    // The move before weakened both; each move starts again from the fighters' own power.
    duel->Strengthen(false, 0.6f);
    duel->Strengthen(true, 0.6f);
    player->defendCount = bot->defendCount = 0;
    duel->Strengthen(c.playerMove, c.score);
    EXPECT_FLOAT_EQ(player->powerMultiplier, c.playerPower);
    EXPECT_FLOAT_EQ(bot->powerMultiplier, c.botPower);
    EXPECT_EQ(player->defendCount, c.playerDefends);
    EXPECT_EQ(bot->defendCount, c.botDefends);
  }
}

TEST(AttackType2, EachSideFillsItsOwnExchangeWithoutResets) {
  EXPECT_EQ(AttackType2::Icons({Hit::Punch, Hit::Punch, Hit::Kick}), 3);
  EXPECT_EQ(AttackType2::Icons({Hit::Kick, Hit::Reset, Hit::Punch}), 2);
  EXPECT_EQ(AttackType2::Icons({Hit::Reset}), 0);

  // On the scene: the player's exchange, then the bot's.
  StripScene s(1, false, [](Level& level) {
    level.playerCombo = {Hit::Punch, Hit::Punch, Hit::Kick};
    level.enemyCombo = {Hit::Kick, Hit::Reset, Hit::Punch};
  });
  ASSERT_TRUE(s.Ready());
  EXPECT_TRUE(s.duel->WaitingForStart());
  EXPECT_FALSE(s.strip->ready) << "the strip waits for the start tap";
  ASSERT_TRUE(s.duel->tapToStartPanel);
  EXPECT_TRUE(s.duel->tapToStartPanel->activeInHierarchy());
  ASSERT_EQ(s.Icons(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.strip->view->transform().GetChild(i)->gameObject().GetComponent<AttackItem>()->attack);
  }
  s.duel->StartSequance();
  EXPECT_TRUE(s.strip->ready);
  EXPECT_FALSE(s.duel->tapToStartPanel->activeInHierarchy());
  ASSERT_TRUE(s.ScoreAll(0.1f));
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->exchanges == 2 && s.duel->WaitingForStart(); }, 60 * 60));
  EXPECT_FALSE(s.duel->punchPlayer);
  ASSERT_EQ(s.Icons(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(s.strip->view->transform().GetChild(i)->gameObject().GetComponent<AttackItem>()->attack);
  }
  EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 0);
}

TEST(AttackType2, TheExchangeChangesOnlyWhenBothAreBackAndTheCameraHasTurned) {
  for (bool rotate : {false, true}) {
    SCOPED_TRACE(rotate ? "rotate camera on" : "rotate camera off");
    StripScene s(1, rotate);
    ASSERT_TRUE(s.Ready());
    CameraFollow* camera = CameraFollow::Instance();
    s.duel->StartSequance();
    ASSERT_TRUE(s.ScoreAll(0.1f));
    ASSERT_TRUE(s.tw.StepUntil([&] { return s.game->status == GameStatus::WAIT; }, 60 * 60));
    bool turned = false;
    bool setUpWhileTurning = false, setUpBeforeBothBack = false;
    ASSERT_TRUE(s.tw.StepUntil(
        [&] {
          turned |= camera->isTurning;
          if (s.duel->exchanges == 2) {
            setUpWhileTurning = camera->isTurning;
            setUpBeforeBothBack = !(s.player->readyForAttack && s.bot->readyForAttack);
            return true;
          }
          return false;
        },
        60 * 30));
    EXPECT_EQ(turned, rotate);
    EXPECT_FALSE(setUpWhileTurning);
    EXPECT_FALSE(setUpBeforeBothBack);
    EXPECT_FALSE(s.duel->punchPlayer) << "the bot's exchange follows";
  }
}

TEST(SequenceDuel, AnExchangeOfResetsOnlyPassesWithAnError) {
  {
    SCOPED_TRACE("alternating: the player's Resets pass to the bot's exchange");
    StripScene s(1, false, [](Level& level) {
      level.playerCombo = {Hit::Reset, Hit::Reset};
      level.enemyCombo = {Hit::Punch, Hit::Kick};
    });
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 1);
    EXPECT_TRUE(s.log.Contains(LogLevel::Error,
                               "AttackType2: the player's combo has no move but Reset; the exchange passes"));
    EXPECT_FALSE(s.duel->punchPlayer);
    EXPECT_TRUE(s.duel->WaitingForStart());
    EXPECT_EQ(s.Icons(), 2);
    // The bot's exchange plays, and the player's empty one passes again.
    s.duel->StartSequance();
    ASSERT_TRUE(s.ScoreAll(0.5f));
    ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->exchanges >= 4 && s.duel->WaitingForStart(); }, 60 * 60));
    EXPECT_FALSE(s.duel->punchPlayer);
    EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 2);
  }
  {
    SCOPED_TRACE("mixed: nothing on either side");
    StripScene s(2, false, [](Level& level) {
      level.playerCombo = {Hit::Reset};
      level.enemyCombo = {Hit::Reset};
    });
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 1);
    EXPECT_FALSE(s.duel->WaitingForStart()) << "no start tap is asked for a strip that cannot end";
    EXPECT_FALSE(s.duel->tapToStartPanel->activeInHierarchy());
  }
}

TEST(SequenceDuel, AMatchOnTheRealSceneEndsInAVictoryOrADefeat) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    StripScene s(type);
    ASSERT_TRUE(s.Ready());
    Autoplayer::Options options;
    options.matches = 0;
    options.accuracy = 0.8;
    Autoplayer* autoplayer = Autoplayer::Start(s.tw.world(), options);
    std::vector<std::string> said;
    autoplayer->print = [&](const std::string& line) { said.push_back(line); };
    ASSERT_TRUE(s.tw.StepUntil(
        [&] { return s.game->status == GameStatus::SUCCESS || s.game->status == GameStatus::FAIL; }, 60 * 60 * 15));
    EXPECT_TRUE(s.player->isDead || s.bot->isDead);
    EXPECT_EQ(s.game->status == GameStatus::SUCCESS, s.bot->isDead) << "the winner is the one standing";
    EXPECT_FALSE(s.strip->ready);
    int starts = 0, scores = 0, hits = 0;
    for (const std::string& line : said) {
      starts += line.find("Taps to start the exchange") != std::string::npos;
      scores += line.find(" scores ") != std::string::npos;
      hits += line.find(" hit") != std::string::npos;
    }
    EXPECT_GE(starts, 1);
    EXPECT_GE(scores, 3);
    EXPECT_GE(hits, 1);
    EXPECT_GT(autoplayer->summary().presses, starts) << "the icons were tapped, not left to pass";
    EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 0);
  }
}

TEST(SequenceDuel, TheDefeatScreensRevivalSetsUpThePlayersExchangeAgain) {
  StripScene s(1, false, {}, true);
  ASSERT_TRUE(s.Ready());
  ASSERT_TRUE(AdsManager::Instance()->isAvailabilityRV);
  // Nobody taps: the player's strikes are all blocked, the bot's blows all land and fell a player
  // that any of them fells.
  s.player->SetHealth(0.01f);
  ASSERT_TRUE(s.tw.StepUntil(
      [&] {
        if (s.duel->WaitingForStart()) s.duel->StartSequance();
        return s.game->status == GameStatus::FAIL;
      },
      60 * 120));
  ASSERT_TRUE(s.player->isDead);
  s.tw.StepSeconds(3.1);
  ASSERT_TRUE(s.game->failPanel && s.game->failPanel->activeSelf());
  engine::GameObject* button = s.game->oneMoreHitButton.Get();
  ASSERT_NE(button, nullptr);
  button->SetActive(true);
  // The button calls the power-bar duel, which is not the one playing and hands the revival on.
  auto* powerBarDuel = engine::Objects::FindObjectOfType<AttackType1>(true);
  ASSERT_NE(powerBarDuel, nullptr);
  powerBarDuel->OneMoreHit(button);
  s.rig->Pump(12);
  EXPECT_FALSE(s.player->isDead);
  EXPECT_FALSE(s.game->failPanel->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->WaitingForStart(); }, 60 * 10));
  EXPECT_TRUE(s.duel->punchPlayer);
  EXPECT_EQ(s.game->status, GameStatus::WAIT);
  EXPECT_FALSE(powerBarDuel->gameObject().activeInHierarchy());
  ASSERT_TRUE(powerBarDuel->powerBar);
  EXPECT_FALSE(powerBarDuel->powerBar->gameObject().activeInHierarchy()) << "no needle in a sequence duel";
}

TEST(PunchManager, ActivatesExactlyTheChosenModeAndRefusesAnyOther) {
  struct Case {
    const char* stored;  // "Attack Type"
    int type;
    bool error;
  };
  const Case cases[] = {{"0", 0, false}, {"1", 1, false}, {"2", 2, false}, {"3", 0, true}, {"-1", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::testing::TestWorld tw;
    engine::testing::LogCapture log{tw.world()};
    engine::Prefs::SetString("ZorvDebugger_0", c.stored);
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.StepFrames(2);
    auto* manager = engine::Objects::FindObjectOfType<PunchManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->type, c.type);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(manager->transform().GetChild(i)->gameObject().activeSelf(), i == c.type) << "mode " << i;
    }
    const bool sequence = c.type != 0;
    EXPECT_EQ(SequenceDuel::Active() != nullptr, sequence);
    EXPECT_EQ(AttackType1::Existing() != nullptr, !sequence);
    bool logged = false;
    for (const std::string& line : log.lines()) logged |= line.find("names no duel mode") != std::string::npos;
    EXPECT_EQ(logged, c.error);
    // The start control reaches the chosen mode and no other.
    if (sequence) {
      EXPECT_TRUE(SequenceDuel::Active()->WaitingForStart());
      manager->TapToStart();
      EXPECT_FALSE(SequenceDuel::Active()->WaitingForStart());
      // The hits carry the sequence duel's scale.
      EXPECT_FLOAT_EQ(MatchContext::Current().PowerPercente(), SequenceDuel::kHitScale);
    }
  }
}

}  // namespace
