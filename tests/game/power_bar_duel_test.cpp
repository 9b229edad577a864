// The power-bar duel on the real main scene: the bands and the needle's power, the readout at the
// press, the first attack of the match, which presses count, the timing of the change of turn
// (with and without the camera turn) and the one-more-hit revival.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "framework/core/analytics_sink.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/character_move.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/power_bar.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/unit_animator.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/services/ads_manager.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

TEST(PowerBarDuel, BandsSplitThePowerIntoMovesBlocksAndHits) {
  struct Case {
    float p;
    int comboCount, defendCount, howManyHit;
  };
  const Case cases[] = {
      {0.0f, 2, 1, 1}, {0.44f, 2, 1, 1}, {0.45f, 2, 0, 2}, {0.8f, 2, 0, 2},
      {0.81f, 3, 0, 3}, {1.0f, 3, 0, 3}, {-0.1f, 3, 0, 3},  // beyond the scale's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const PowerBand band = AttackType1::Band(c.p);
    EXPECT_EQ(band.comboCount, c.comboCount);
    EXPECT_EQ(band.defendCount, c.defendCount);
    EXPECT_EQ(band.howManyHit, c.howManyHit);
  }
}

TEST(PowerBarDuel, PowerTextIsTheShortestGeneralForm) {
  EXPECT_EQ(PowerBar::PowerText(35.0f), "35");
  EXPECT_EQ(PowerBar::PowerText(35.5f), "35.5");
  EXPECT_EQ(PowerBar::PowerText(1250.0f), "1250");
  EXPECT_EQ(PowerBar::PowerText(0.0f), "0");
}

TEST(PowerBarDuel, PowerIsOneAtTheCentreAndZeroAtEitherEnd) {
  TestWorld tw;
  auto* bar = tw.Create("PowerBar")->AddComponent<PowerBar>();
  engine::GameObject* needle = tw.Create("Indicator", &bar->gameObject());
  EXPECT_FLOAT_EQ(bar->Power(), 0.0f) << "no needle";
  bar->indicator = &needle->transform();
  struct Case {
    float angle, power;
  };
  const Case cases[] = {{0, 1}, {67.5f, 0}, {-67.5f, 0}, {350, 1 - 10 / 67.5f}, {33.75f, 0.5f}, {-33.75f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    needle->transform().SetLocalEulerAngles({c.angle, 0, 0});
    EXPECT_NEAR(bar->Power(), c.power, 1e-4f);
  }
}

// The main scene as the game loads it, with the duel's parts at hand and the analytics events
// recorded. `rotateCamera` stores the tuning value; `withAds` adds the ads service of a run.
struct DuelScene {
  explicit DuelScene(bool rotateCamera = false, bool withAds = false) {
    if (rotateCamera) engine::Prefs::SetString("ZorvDebugger_1", "1");  // "Rotate Camera"
    if (withAds) {
      gma::NetworkSettings settings;
      settings.loadLatencyMs = 0;
      rig = std::make_unique<AdNetworkRig>(tw, settings, true);
      engine::Objects::DontDestroyOnLoad(&rig->provider->gameObject());
    }
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    if (rig) {
      rig->Pump(4);
    } else {
      tw.StepFrames(2);
    }
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params& params) {
      events.emplace_back(std::string(name), params);
      if (rig) rig->events.push_back({std::string(name), params});
    };
    game = GameManager::Instance();
    duel = engine::Objects::FindObjectOfType<AttackType1>();
    player = MainScene::Player();
    bot = MainScene::Bot();
    bar = duel ? duel->powerBar.Get() : nullptr;
  }

  bool Ready() const { return game && duel && player && bot && bar; }

  // The middle of the ring, clear of every button.
  static glm::vec2 Ring() { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.55f}; }

  // Puts the needle at `angle` for the next frame's press; the swing writes it again afterwards.
  void Needle(float angle) { bar->indicator->SetLocalEulerAngles({angle, 0, 0}); }

  // A new press on the ring at needle `angle`, held for the frame it lands in.
  void PressDown(float angle) {
    Needle(angle);
    tw.PointerDown(Ring());
    tw.StepFrames(1);
  }
  void Release() { tw.PointerUp(Ring()); }
  void Press(float angle) {
    PressDown(angle);
    Release();
  }

  int Sent(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.first == name;
    return n;
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  std::unique_ptr<AdNetworkRig> rig;
  std::vector<std::pair<std::string, Pylon::AnalyticsSink::Params>> events;
  GameManager* game = nullptr;
  AttackType1* duel = nullptr;
  CharacterMove* player = nullptr;
  CharacterMove* bot = nullptr;
  PowerBar* bar = nullptr;
};

TEST(PowerBarDuel, ThePressReadsTheNeedleIntoTheReadoutAndTheBands) {
  struct Case {
    float angle;  // needle at the press
    int comboCount, defendCount, howManyHit;
    float percente;
    const char* readout;  // 35 × curve value, truncated
  };
  const Case cases[] = {
      {0.0f, 3, 0, 3, 1.0f, "35"},     // the centre
      {27.0f, 2, 0, 2, 0.6f, "21"},    // power 0.6
      {37.8f, 2, 1, 1, 0.4f, "14"},    // power 0.44: the first move is blocked
      {350.0f, 3, 0, 3, 1.0f, "35"},   // power 0.85
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    DuelScene s;
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.bar->maxDamageText->text, "35") << "the power multiplier before the press";
    s.Press(c.angle);
    EXPECT_EQ(s.game->status, GameStatus::START);
    EXPECT_EQ(s.bar->maxDamageText->text, c.readout);
    EXPECT_FLOAT_EQ(s.duel->currentPowerPercente, c.percente);
    EXPECT_EQ(s.duel->howManyHit, c.howManyHit);
    // The fighters' damage formula reads this attack.
    EXPECT_FLOAT_EQ(MatchContext::Current().PowerPercente(), c.percente);
    EXPECT_EQ(MatchContext::Current().HowManyHit(), c.howManyHit);
    EXPECT_TRUE(s.bar->gameObject().activeSelf()) << "the readout shows for a second";
    s.tw.StepSeconds(1.05);
    EXPECT_FALSE(s.bar->gameObject().activeSelf());
    EXPECT_EQ(s.duel->comboCount, c.comboCount);
    EXPECT_EQ(s.bot->defendCount, c.defendCount);
    EXPECT_EQ(s.player->maxPunchCount, c.comboCount);
  }
}

TEST(PowerBarDuel, TheFirstPressStartsTheMatchOnce) {
  DuelScene s;
  ASSERT_TRUE(s.Ready());
  int started = 0;
  s.game->GameStart.Add([&] { ++started; });
  EXPECT_FALSE(s.duel->oneTimeStart);

  s.tw.StepSeconds(0.5);
  s.Press(0);
  const float pressedAt = engine::Time::time();
  EXPECT_TRUE(s.duel->oneTimeStart);
  EXPECT_FLOAT_EQ(s.duel->levelTimeStart, pressedAt);
  EXPECT_EQ(started, 1);
  ASSERT_EQ(s.Sent("level_starded"), 1);
  const auto& params = s.events.front().second;
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0], (std::pair<std::string, std::string>{"Level_id", "0"}));
  s.tw.StepSeconds(1.05);
  ASSERT_TRUE(s.game->updateButtons);
  EXPECT_FALSE(s.game->updateButtons->activeSelf()) << "the upgrade buttons hide at the first attack";

  // Round to the player's next turn and press again: no second start.
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->PlayerMayAttack() || s.player->isDead || s.bot->isDead; }, 60 * 60));
  ASSERT_TRUE(s.duel->PlayerMayAttack());
  s.Press(0);
  EXPECT_EQ(s.game->status, GameStatus::START);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(s.Sent("level_starded"), 1);
  EXPECT_FLOAT_EQ(s.duel->levelTimeStart, pressedAt);
}

TEST(PowerBarDuel, OnlyANewPressOnThePlayersSwingingTurnAttacks) {
  DuelScene s;
  ASSERT_TRUE(s.Ready());
  s.PressDown(0);  // held on through the combo
  ASSERT_EQ(s.game->status, GameStatus::START);

  // The combo ends and the fighters walk back: the player's turn still, but the needle is frozen.
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.game->status == GameStatus::WAIT; }, 60 * 30));
  ASSERT_TRUE(s.duel->punchPlayer);
  EXPECT_FALSE(s.duel->PlayerMayAttack());
  s.Release();
  s.tw.StepFrames(1);
  s.PressDown(0);
  EXPECT_EQ(s.game->status, GameStatus::WAIT) << "a press during the walk back attacked again";
  s.Release();

  // The pause before the bot's attack: a press does not start it early.
  ASSERT_TRUE(s.tw.StepUntil([&] { return !s.duel->punchPlayer; }, 60 * 10));
  ASSERT_EQ(s.game->status, GameStatus::WAIT);
  s.PressDown(0);
  EXPECT_EQ(s.game->status, GameStatus::WAIT) << "a press started the bot's attack early";
  EXPECT_TRUE(s.bot->punches.empty());

  // The pointer stays down through the bot's combo into the player's turn: held, it does nothing.
  ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->PlayerMayAttack() || s.player->isDead; }, 60 * 30));
  ASSERT_TRUE(s.duel->PlayerMayAttack());
  s.tw.StepFrames(30);
  EXPECT_EQ(s.game->status, GameStatus::WAIT);
  EXPECT_TRUE(s.duel->PlayerMayAttack());
  s.Release();
  s.tw.StepFrames(1);
  s.Press(0);
  EXPECT_EQ(s.game->status, GameStatus::START);
}

TEST(PowerBarDuel, TheTurnPassesAfterTheWalkBackAndTheCameraTurnWhenItIsOn) {
  for (bool rotate : {false, true}) {
    SCOPED_TRACE(rotate ? "rotate camera on" : "rotate camera off");
    DuelScene s(rotate);
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.duel->rotateCamera, rotate);
    CameraFollow* camera = CameraFollow::Instance();
    const float yaw = camera->transform().eulerAngles().y;
    s.Press(0);

    // Frame by frame from the end of the player's combo to the start of the bot's.
    ASSERT_TRUE(s.tw.StepUntil([&] { return s.game->status == GameStatus::WAIT; }, 60 * 30));
    float bothBack = -1, passed = -1, botStarted = -1, comboStarted = -1;
    bool turned = false, passedWhileTurning = false;
    for (int frame = 0; frame < 60 * 20 && comboStarted < 0; ++frame) {
      s.tw.StepFrames(1);
      const float now = engine::Time::time();
      turned |= camera->isTurning;
      if (bothBack < 0 && s.player->readyForAttack && s.bot->readyForAttack) bothBack = now;
      if (passed < 0 && !s.duel->punchPlayer) {
        passed = now;
        passedWhileTurning = camera->isTurning;
      }
      if (passed >= 0 && botStarted < 0 && s.game->status == GameStatus::START) botStarted = now;
      if (botStarted >= 0 && !s.bot->punches.empty()) comboStarted = now;
    }
    ASSERT_GE(comboStarted, 0) << "the bot never attacked";
    const float frame = 1.0f / 60.0f;
    if (rotate) {
      EXPECT_TRUE(turned);
      EXPECT_FALSE(passedWhileTurning);
      EXPECT_GE(passed, bothBack);
      EXPECT_NEAR(std::fmod(camera->transform().eulerAngles().y - yaw + 360.0f, 360.0f), 180.0f, 1.0f);
    } else {
      EXPECT_FALSE(turned);
      EXPECT_FLOAT_EQ(passed, bothBack) << "the turn passes as the second fighter is back";
    }
    EXPECT_NEAR(botStarted - passed, 0.25f, 1.5f * frame);
    EXPECT_NEAR(comboStarted - botStarted, 0.2f, 1.5f * frame);
    EXPECT_FALSE(s.bar->gameObject().activeInHierarchy()) << "the bot's turn shows no needle";
  }
}

TEST(PowerBarDuel, OneMoreHitWithoutAVideoOnlyLogs) {
  DuelScene s;
  ASSERT_TRUE(s.Ready());
  AdsManager::Instance()->isAvailabilityRV = false;
  engine::GameObject* button = s.tw.Create("OneMoreHitButton");
  s.game->status = GameStatus::FAIL;
  s.duel->OneMoreHit(button);
  s.tw.StepFrames(2);
  EXPECT_TRUE(s.log.Contains(LogLevel::Info, "OneMoreHit Bastı ama reklam yok!"));
  EXPECT_EQ(s.game->status, GameStatus::FAIL);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(s.Sent("OneMoreHit_RV"), 0);
}

TEST(PowerBarDuel, AWatchedRevivalGivesThePlayerOneMoreTurn) {
  DuelScene s(false, true);
  ASSERT_TRUE(s.Ready());
  ASSERT_TRUE(AdsManager::Instance()->isAvailabilityRV);
  // A player that any landing move fells, pressing at the scale's end (no damage to the bot).
  s.player->SetHealth(0.01f);
  for (int frame = 0; frame < 60 * 300 && s.game->status != GameStatus::FAIL; ++frame) {
    if (s.duel->PlayerMayAttack()) {
      s.Press(67.5f);
    } else {
      s.tw.StepFrames(1);
    }
  }
  ASSERT_EQ(s.game->status, GameStatus::FAIL);
  ASSERT_TRUE(s.player->isDead);
  s.tw.StepSeconds(3.1);
  ASSERT_TRUE(s.game->failPanel && s.game->failPanel->activeSelf());

  engine::GameObject* button = s.game->oneMoreHitButton ? s.game->oneMoreHitButton.Get() : s.tw.Create("Button");
  button->SetActive(true);
  s.duel->OneMoreHit(button);
  s.rig->Pump(12);
  EXPECT_FALSE(s.player->isDead);
  EXPECT_TRUE(s.game->startPanel->activeSelf());
  EXPECT_FALSE(s.game->failPanel->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(CameraFollow::Instance()->isSuccessMove);
  EXPECT_EQ(s.rig->Count("OneMoreHit_RV"), 1);

  ASSERT_TRUE(s.tw.StepUntil([&] { return s.duel->PlayerMayAttack(); }, 60 * 10));
  EXPECT_EQ(s.game->status, GameStatus::WAIT);
  EXPECT_EQ(s.bar->barText->text, "ATTACK");
  EXPECT_TRUE(s.bar->gameObject().activeSelf());
  EXPECT_FALSE(s.player->knockDown);
  // A walk shorter than the skip distance is not made.
  EXPECT_LT(glm::distance(s.player->transform().position(), s.player->startPoint), UnitAnimator::kWalkSkipDistance);
  s.Press(0);
  EXPECT_EQ(s.game->status, GameStatus::START);
}

TEST(PowerBarDuel, BoughtUpgradesReachThePlayerAndTheReadoutUntilTheDuelIsGone) {
  DuelScene s;
  ASSERT_TRUE(s.Ready());
  UpgradeManager* upgrades = UpgradeManager::Existing();
  ASSERT_NE(upgrades, nullptr);
  engine::Prefs::SetInt("Coin", 1000);
  upgrades->SetButtonAndCoinUI();

  upgrades->UpgradePower();
  EXPECT_EQ(s.player->powerMultiplier, 44);
  EXPECT_EQ(s.bar->maxDamageText->text, "44");
  upgrades->UpgradeHealth();
  ASSERT_TRUE(s.player->healthBar);
  EXPECT_EQ(s.player->healthBar->maxHeath, 125);

  // The duel's subscriptions go with it; the bar still follows.
  engine::Objects::DestroyImmediate(&s.duel->gameObject());
  upgrades->UpgradePower();
  EXPECT_EQ(s.player->powerMultiplier, 44) << "no duel to hand the new power to";
  EXPECT_EQ(s.bar->maxDamageText->text, "54");
  EXPECT_EQ(s.log.CountAtLeast(LogLevel::Error), 0);
}

}  // namespace

// A tap while one of the player's panels is open belongs to the panel, never to the ring.
TEST(PowerBarDuel, NoPanelThatIsOpenLetsATapAttack) {
  DuelScene s;
  ASSERT_TRUE(s.Ready());
  engine::GameObject* panel = nullptr;
  s.tw.world().Build([&] { panel = s.tw.Create("SomePanel"); });
  for (engine::Ref<engine::GameObject>* slot :
       {&s.game->storePanel, &s.game->settingsPanel, &s.game->ratePanel, &s.game->cheatPanel}) {
    *slot = panel;
    panel->SetActive(true);
    s.Press(0);
    EXPECT_EQ(s.game->status, GameStatus::WAIT) << "a tap went through an open panel";
    panel->SetActive(false);
    *slot = nullptr;
  }
  s.Press(0);
  EXPECT_EQ(s.game->status, GameStatus::START) << "with every panel closed the tap attacks";
}
