// UnitAnimator: the jump and its kick, the knock-down flight, the walk to a point and the approach
// with their thresholds, and the clip events reaching the fighter (or nothing without one).
#include "game/match/unit_animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/audio_clip.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "game/arena/audio_player.hpp"
#include "game/match/character_move.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"

namespace {

// Every parameter the driver sets, one idle state, and a punch whose clip lands at 0.2 s.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Jump", "type": "trigger"}, {"name": "KnockDown_Up", "type": "trigger"},
    {"name": "KnockDown_Down", "type": "trigger"}, {"name": "KnockDown_End", "type": "trigger"},
    {"name": "StandUp", "type": "trigger"}, {"name": "Defend", "type": "trigger"},
    {"name": "Death", "type": "trigger"}, {"name": "Idle", "type": "trigger"},
    {"name": "Hit1", "type": "trigger"}, {"name": "Hit2", "type": "trigger"},
    {"name": "Dance0", "type": "trigger"}, {"name": "Dance1", "type": "trigger"},
    {"name": "Dance2", "type": "trigger"}, {"name": "Dance3", "type": "trigger"},
    {"name": "Punch1", "type": "trigger"},
    {"name": "Grounded", "type": "bool"}, {"name": "Falling", "type": "bool"},
    {"name": "KickActive", "type": "bool"}, {"name": "isDead", "type": "bool"},
    {"name": "StartAnim", "type": "bool"}, {"name": "MoveSpeed", "type": "float"}
  ],
  "clips": [{"name": "Punch", "length": 0.5,
             "events": [{"time": 0.2, "functionName": "Check4Hit"},
                        {"time": 0.3, "functionName": "Unrelated"}]}],
  "states": [{"name": "Idle"}, {"name": "Punch1", "clip": "Punch"}],
  "transitions": [
    {"from": "any state", "to": "Punch1", "conditions": [{"mode": "if", "parameter": "Punch1"}]},
    {"from": "Punch1", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}
  ]})";

class UnitAnimatorTest : public ::testing::Test {
 protected:
  struct Model {
    engine::GameObject* root = nullptr;
    engine::GameObject* holder = nullptr;
    UnitAnimator* driver = nullptr;
    engine::Animator* animator = nullptr;
    CharacterMove* move = nullptr;
  };

  UnitAnimatorTest() {
    tw.Create("GameManager")->AddComponent<GameManager>();
    MatchContext::Current().playHaptic = [this](std::string_view kind) {
      haptics.push_back({std::string(kind), engine::Time::time()});
    };
  }

  // A root at `x` (yaw 270 faces -x) with a holder carrying the driver and, below it, the model with
  // its animator, as the model builder lays a look out; `fighter` adds CharacterMove.
  Model Make(const char* name, float x, float yaw, bool fighter) {
    Model m;
    m.root = tw.Create(name);
    m.root->transform().SetPosition({x, 0, 0});
    m.root->transform().SetEulerAngles({0, yaw, 0});
    if (fighter) {
      m.move = m.root->AddComponent<CharacterMove>();
      m.move->healthBar = tw.Create(std::string(name) + " bar")->AddComponent<HealthBar>();
    }
    m.holder = tw.Create("Holder", m.root);
    m.animator = tw.Create("Model", m.holder)->AddComponent<engine::Animator>();
    m.animator->SetController(engine::AnimatorController::Load(nlohmann::json::parse(kController), "fighter.json"));
    m.driver = m.holder->AddComponent<UnitAnimator>();
    return m;
  }

  float Height(const Model& m) const { return m.root->transform().position().y; }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& h : haptics) n += h.first == kind;
    return n;
  }
  // Positional sounds still alive under the name `name`.
  int Sounds(const std::string& name) {
    int n = 0;
    for (engine::GameObject* go : tw.world().gameObjects()) n += go->name() == name && !go->destroying();
    return n;
  }

  engine::testing::TestWorld tw;
  std::vector<std::pair<std::string, float>> haptics;  // kind, game time
};

TEST_F(UnitAnimatorTest, AJumpRisesJustAboveOneAndLandsExactlyOnTheFloorOnce) {
  Model m = Make("Player", 0, 90, true);
  AudioPlayer* sounds = AudioPlayer::Instance();
  sounds->AudioList.push_back(AudioItem{"JumpLand", 1, 0, false, {engine::AudioClip::Create("land", 10.0f)}});
  tw.StepFrames(1);

  int done = 0;
  m.driver->Jump(false, [&] { ++done; });
  float peak = 0;
  ASSERT_TRUE(tw.StepUntil([&] {
    peak = std::max(peak, Height(m));
    return done > 0;
  }, 600));
  tw.StepFrames(30);

  EXPECT_GT(peak, 1.0f);
  EXPECT_LT(peak, 1.0f + 5.0f / 60.0f + 1e-4f);  // at most one rising step above the top
  EXPECT_EQ(Height(m), 0.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Sounds("JumpLand"), 1);
  EXPECT_TRUE(m.animator->GetBool("Grounded"));
  EXPECT_FALSE(m.animator->GetBool("Falling"));
  EXPECT_FALSE(m.animator->GetBool("KickActive"));
}

TEST_F(UnitAnimatorTest, OnlyAJumpWithAKickLandsItsBlowOnce015SecondsAfterTheTop) {
  struct Case {
    bool kick;
    int blows;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.kick ? "kick" : "no kick");
    haptics.clear();
    Model m = Make(c.kick ? "Kicker" : "Jumper", 0, 90, true);
    tw.StepFrames(1);

    bool landed = false;
    m.driver->Jump(c.kick, [&] { landed = true; });
    float top = -1;
    ASSERT_TRUE(tw.StepUntil([&] {
      if (top < 0 && Height(m) > 1.0f) top = engine::Time::time();
      return landed;
    }, 600));
    tw.StepFrames(30);

    ASSERT_EQ(Count("Success"), c.blows);
    if (c.blows) {
      const float after = haptics[0].second - top;
      EXPECT_GE(after, 0.15f - 1e-4f);
      EXPECT_LE(after, 0.15f + 2.0f / 60.0f + 1e-4f);  // the top is seen a frame late at most
    }
  }
}

TEST_F(UnitAnimatorTest, AKnockDownWithoutGettingUpFliesBackAndEndsLying) {
  struct Case {
    bool up;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.up ? "gets up" : "stays down");
    Model m = Make(c.up ? "Up" : "Down", 0.5f, 270, true);  // facing -x, so it flies to +x
    tw.StepFrames(1);

    bool done = false;
    m.driver->KnockDown(1.0f, c.up, [&] { done = true; });
    ASSERT_TRUE(tw.StepUntil([&] { return done; }, 600));

    EXPECT_EQ(Height(m), 0.0f);
    EXPECT_NEAR(m.root->transform().position().x, 0.5f + 1.0f, 0.1f);
    EXPECT_TRUE(m.animator->GetBool("KnockDown_End"));
    EXPECT_EQ(m.animator->GetBool("StandUp"), c.up);
    EXPECT_TRUE(m.animator->GetBool("Grounded"));
  }
}

TEST_F(UnitAnimatorTest, AWalkSkipsNearPointsAndFacesTheWayItGoes) {
  struct Case {
    const char* name;
    float target;     // x of the point; the fighter stands at 0 facing +x
    bool walks;
    float moveSpeed;  // while walking
  };
  for (const Case& c : {Case{"0.4 ahead", 0.4f, false, 0}, Case{"2 ahead", 2.0f, true, 1},
                        Case{"2 behind", -2.0f, true, -1}}) {
    SCOPED_TRACE(c.name);
    Model m = Make(c.name, 0, 90, false);
    tw.StepFrames(1);
    m.animator->SetFloat("MoveSpeed", 7.0f);  // a value the walk would overwrite

    bool done = false;
    m.driver->MoveToPosition({c.target, 0, 0}, false, [&] { done = true; });
    if (!c.walks) {
      EXPECT_TRUE(done);  // at once, in the same frame
      EXPECT_EQ(m.animator->GetFloat("MoveSpeed"), 7.0f);
      EXPECT_EQ(m.root->transform().position().x, 0.0f);
      continue;
    }
    EXPECT_EQ(m.animator->GetFloat("MoveSpeed"), c.moveSpeed);
    ASSERT_TRUE(tw.StepUntil([&] { return done; }, 600));
    EXPECT_NEAR(m.root->transform().position().x, c.target, 0.05f);
    EXPECT_EQ(m.animator->GetFloat("MoveSpeed"), 0.0f);
  }
}

TEST_F(UnitAnimatorTest, AnApproachEndsWithinATenthOfOneAndAQuarterFromEitherSide) {
  struct Case {
    float start;  // distance to the other fighter
    bool forward;
  };
  for (const Case& c : {Case{2.0f, true}, Case{0.5f, false}, Case{1.3f, false}}) {
    SCOPED_TRACE(c.start);
    Model m = Make("Walker", 0, 90, false);
    engine::GameObject* other = tw.Create("Other");
    other->transform().SetPosition({c.start, 0, 0});
    tw.StepFrames(1);

    bool done = false;
    m.driver->MoveToOther(other->transform(), [&] { done = true; });
    ASSERT_TRUE(tw.StepUntil([&] { return done; }, 600));
    const float d = other->transform().position().x - m.root->transform().position().x;
    EXPECT_GE(d, 1.15f - 1e-4f);
    EXPECT_LE(d, 1.35f + 1e-4f);
    if (c.start != 1.3f) {
      // It came from its side and stopped as soon as it was inside the band.
      EXPECT_NEAR(d, c.forward ? 1.35f : 1.15f, 1.5f / 60.0f + 1e-4f);
    } else {
      EXPECT_EQ(d, 1.3f);  // already within the band: no step at all
    }
    EXPECT_EQ(m.animator->GetFloat("MoveSpeed"), 0.0f);
    other->transform().SetPosition({100, 0, 0});
  }
}

TEST_F(UnitAnimatorTest, AClipsImpactEventLandsTheFightersBlowOnceAndOtherEventsAreIgnored) {
  Model player = Make("Player", -0.6f, 90, true);
  Model bot = Make("Bot", 0.6f, 270, true);
  player.move->punchCombo = {DamageObject{"Punch1", 10, 1, false, 0, 0, false, "", "", ""}};
  player.move->healthBar->ResetHealth(100);
  bot.move->healthBar->ResetHealth(100);
  tw.StepFrames(1);
  GameManager::Instance()->status = GameStatus::START;

  player.move->Combo(0, {Hit::Punch});
  player.move->Attack(nullptr, nullptr, 0);
  tw.StepSeconds(1.0);

  EXPECT_EQ(Count("Success"), 1);
  EXPECT_FLOAT_EQ(bot.move->healthBar->currentHealth, 90.0f);
  EXPECT_FLOAT_EQ(player.move->healthBar->currentHealth, 100.0f);
}

TEST_F(UnitAnimatorTest, WithoutAFighterTheEventsThatNeedOneDoNothing) {
  Model presenter = Make("Presenter", 0, 90, false);
  tw.StepFrames(1);
  ASSERT_FALSE(presenter.driver->characterMove);

  presenter.driver->Check4Hit();
  presenter.driver->AddForce(5.0f);
  presenter.driver->CamShake(1.0f);  // no main camera with a shake either
  bool landed = false;
  presenter.driver->Jump(true, [&] { landed = true; });  // the presentation's jump kick
  ASSERT_TRUE(tw.StepUntil([&] { return landed; }, 600));
  tw.StepFrames(30);

  EXPECT_TRUE(haptics.empty());
  EXPECT_EQ(presenter.root->transform().position(), glm::vec3(0, 0, 0));
}

}  // namespace

namespace {

// The recoil fits where the blow landed: the head snaps back from a blow at head height and the
// body folds over one to the body, measured from the fighter's own floor (a jump lifts it).
TEST_F(UnitAnimatorTest, AHitRecoilsWhereTheBlowLanded) {
  struct Case {
    float rootHeight, contactHeight;
    const char* expected;
  };
  const Case cases[] = {{0, 1.55f, "Hit1"}, {0, 1.1f, "Hit2"}, {0.4f, 1.55f, "Hit2"}, {0.4f, 1.9f, "Hit1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " at " + std::to_string(c.contactHeight));
    Model m = Make("Bot", 0.6f, 270, true);
    tw.StepFrames(1);
    m.root->transform().SetPosition({0.6f, c.rootHeight, 0});
    m.driver->Hit(c.contactHeight);
    EXPECT_TRUE(m.animator->GetBool(c.expected));
    EXPECT_FALSE(m.animator->GetBool(std::string_view(c.expected) == "Hit1" ? "Hit2" : "Hit1"));
  }
}

}  // namespace
