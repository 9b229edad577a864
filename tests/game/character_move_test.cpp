// CharacterMove: the damage formula, blocks, knock-downs with a seeded random, staying down and the
// ground moves that follow, death and onDie, the combo's walk-up and continuations, sequences that
// must still end the turn, and the authored moves and combo tables.
#include "game/match/character_move.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/random.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/content/content.hpp"
#include "game/match/combos.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/health_bar.hpp"
#include "game/match/slow_motion_delay.hpp"
#include "game/match/unit_animator.hpp"

namespace {

// The parameters the fighter's driver sets; a single idle state, since only the parameters matter.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Punch1", "type": "trigger"}, {"name": "Punch2", "type": "trigger"},
    {"name": "Punch3", "type": "trigger"}, {"name": "Kick1", "type": "trigger"},
    {"name": "GroundPunch", "type": "trigger"}, {"name": "GroundKick", "type": "trigger"},
    {"name": "JumpKick", "type": "trigger"}, {"name": "Jump", "type": "trigger"},
    {"name": "KnockDown_Up", "type": "trigger"}, {"name": "KnockDown_Down", "type": "trigger"},
    {"name": "KnockDown_End", "type": "trigger"}, {"name": "StandUp", "type": "trigger"},
    {"name": "Defend", "type": "trigger"}, {"name": "Death", "type": "trigger"},
    {"name": "Hit1", "type": "trigger"}, {"name": "Hit2", "type": "trigger"},
    {"name": "Dance0", "type": "trigger"}, {"name": "Dance1", "type": "trigger"},
    {"name": "Dance2", "type": "trigger"}, {"name": "Dance3", "type": "trigger"},
    {"name": "Grounded", "type": "bool"}, {"name": "Falling", "type": "bool"},
    {"name": "KickActive", "type": "bool"}, {"name": "isDead", "type": "bool"},
    {"name": "StartAnim", "type": "bool"}, {"name": "MoveSpeed", "type": "float"}
  ],
  "states": [{"name": "Idle"}]})";

// Builds a move with the fields the tests vary. The force follows the knock-down flag because a
// knock-down move needs one above 0, a finisher is a move with the slow motion effect, and the
// effect name matches the prefab the fixture registers.
DamageObject Move(const char* trigger, float damage = 1, bool knockDown = false, bool finisher = false) {
  DamageObject d;
  d.animTrigger = trigger;
  d.damage = damage;
  d.duration = 0.5f;
  d.knockDown = knockDown;
  d.knockDownForce = knockDown ? 1.0f : 0.0f;
  d.slowMotionEffect = finisher;
  d.hitFx = "HitFx";
  return d;
}

// Handles to the parts of one fighter, borrowed from the world. Copying a Fighter copies the
// pointers, not the fighter.
struct Fighter {
  engine::GameObject* root = nullptr;
  CharacterMove* move = nullptr;
  UnitAnimator* driver = nullptr;
  engine::Animator* animator = nullptr;
  HealthBar* bar = nullptr;

  float x() const { return root->transform().position().x; }
  // A trigger reads as true while it is pending. The controller has a single state and no
  // transitions to consume one, so a dance asked for earlier still shows here.
  bool Danced() const {
    for (const char* d : {"Dance0", "Dance1", "Dance2", "Dance3"}) {
      if (animator->GetBool(d)) return true;
    }
    return false;
  }
};

// The player at x -0.6 facing +x, the bot at +0.6 facing -x, a main camera with the slow motion.
class CharacterMoveTest : public ::testing::Test {
 protected:
  // The log is built from the world, so the world has to stay declared before it among the members
  // below.
  CharacterMoveTest() : log(tw.world()) {
    tw.Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject* camera = tw.Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    slow = camera->AddComponent<SlowMotionDelay>();
    // Moves name their effect, and this gives that name something to create. The objects carry the
    // same name so that a test can find them in the world afterwards.
    engine::Resources::Register("HitFx", [](engine::World& w) { return w.CreateGameObject("HitFx"); });

    player = Make("Player", -0.6f, 90);
    bot = Make("Bot", 0.6f, 270);
    tw.StepFrames(1);
    // Attacks play only while the match is in this status, so without it the combo tests would
    // record nothing.
    GameManager::Instance()->status = GameStatus::START;
    // Both callbacks read the fixture's members when they are called, so a test can change power
    // or landing between two blows without setting them again.
    MatchContext::Current().currentPowerPercente = [this] { return power; };
    MatchContext::Current().howManyHit = [this] { return landing; };
  }

  // Builds a fighter the way the match expects it: the move component on the root, the animator
  // and its driver on a holder below, and a separate health bar. The punch chain ends in a
  // finisher that knocks down; the kick chain has one move.
  Fighter Make(const char* name, float x, float yaw) {
    Fighter f;
    f.root = tw.Create(name);
    f.root->transform().SetPosition({x, 0, 0});
    f.root->transform().SetEulerAngles({0, yaw, 0});
    f.move = f.root->AddComponent<CharacterMove>();
    f.bar = tw.Create(std::string(name) + " bar")->AddComponent<HealthBar>();
    f.move->healthBar = f.bar;
    f.move->punchCombo = {Move("Punch1"), Move("Punch2"), Move("Punch3", 1, true, true)};
    f.move->kickCombo = {Move("Kick1")};
    f.move->jumpKickData = Move("JumpKick");
    f.move->groundPunchData = Move("GroundPunch");
    f.move->groundKickData = Move("GroundKick");
    engine::GameObject* holder = tw.Create("Holder", f.root);
    f.animator = holder->AddComponent<engine::Animator>();
    f.animator->SetController(engine::AnimatorController::Load(nlohmann::json::parse(kController), "fighter.json"));
    f.driver = holder->AddComponent<UnitAnimator>();
    tw.Create("Hips", holder);
    // Full health is 100 in these tests, so a loss of health reads directly as a percentage.
    f.bar->ResetHealth(100);
    return f;
  }

  // Plays the loaded sequence of `f` as the duel does: the trigger of each move as it starts and
  // each continuation as it is called, in order. Each move lands as its clip's impact would make it.
  std::vector<std::string> PlayCombo(Fighter& f, double seconds = 10) {
    // These are the triggers the fixture's own chains can set. A move with another trigger would
    // neither be recorded nor land.
    static constexpr const char* kMoves[] = {"Punch1", "Punch2", "Punch3", "Kick1", "GroundPunch", "GroundKick", "JumpKick"};
    std::vector<std::string> calls;
    // A pending trigger means a move has just started. Resetting it makes each start count once,
    // and Check4Hit stands in for the clip's impact event, since no clip plays here and the blow
    // would otherwise never land.
    auto poll = [&] {
      for (const char* name : kMoves) {
        if (f.animator->GetBool(name)) {
          calls.push_back(name);
          f.animator->ResetTrigger(name);
          f.driver->Check4Hit();
        }
      }
    };
    bool over = false;
    // Declared before it is assigned because the continuation passes itself to the next Attack. It
    // captures the local variables by reference, so it must not be called after this method
    // returns.
    std::function<void()> next;
    std::function<void()> done = [&] {
      calls.push_back("comboDone");
      over = true;
    };
    // The name is recorded before the next attack starts, so a normal run reads trigger,
    // attackDone, trigger, comboDone.
    next = [&] {
      calls.push_back("attackDone");
      f.move->Attack(next, done, 0);
    };
    f.move->Attack(next, done, 0);
    // The first move can start inside the Attack call itself, so it is looked for before a frame
    // passes.
    poll();
    // The limit, 600 frames by default, turns a combo that never ends into a list without
    // comboDone instead of a test that hangs.
    for (int i = 0; i < int(seconds * 60) && !over; ++i) {
      tw.StepFrames(1);
      poll();
    }
    // Nothing may follow the end.
    for (int i = 0; i < 120; ++i) {
      // Two more seconds of play: a late move or a second ending would be added to the list and
      // break the comparison in the test.
      tw.StepFrames(1);
      poll();
    }
    return calls;
  }

  engine::testing::TestWorld tw;
  engine::testing::LogCapture log;
  SlowMotionDelay* slow = nullptr;
  Fighter player, bot;
  float power = 1.0f;
  int landing = 1;
};

TEST_F(CharacterMoveTest, TheDamageIsTheMoveTimesTheAttackersPowerTimesItsShareOfThePowerPercentage) {
  struct Case {
    float percente;
    int howManyHit;
    float attackerPower;
    float damage;
    float cost;
  };
  for (const Case& c : {Case{0.8f, 2, 35, 1, 14}, Case{1, 1, 35, 1, 35}, Case{0.6f, 3, 50, 1.5f, 15},
                        Case{0, 1, 35, 1, 0},
                        // no landing moves reported: counted as one rather than dividing by zero
                        Case{0.8f, 0, 35, 1, 28}}) {
    SCOPED_TRACE(testing::Message() << c.percente << " over " << c.howManyHit << " with power " << c.attackerPower);
    power = c.percente;
    landing = c.howManyHit;
    // The power belongs to the fighter who strikes, so it is set on the player although the blow
    // is handed to the bot.
    player.move->powerMultiplier = c.attackerPower;
    bot.bar->ResetHealth(100);
    bot.move->HitBy(Move("Punch1", c.damage));
    EXPECT_NEAR(bot.bar->currentHealth, 100 - c.cost, 1e-4f);
  }
}

TEST_F(CharacterMoveTest, ABlockCostsNothingAndRecoversSoonerThanAHitWhichCostsItsFullShare) {
  bot.move->defendCount = 1;
  DamageObject push = Move("Punch1", 10);
  push.backForce = 5;
  const float before = bot.x();

  bot.move->HitBy(push);
  EXPECT_EQ(bot.move->defendCount, 0);
  EXPECT_FLOAT_EQ(bot.bar->currentHealth, 100);
  EXPECT_TRUE(bot.animator->GetBool("Defend"));
  EXPECT_FALSE(bot.move->readyForAttack);
  tw.StepSeconds(0.2);
  EXPECT_TRUE(bot.move->readyForAttack);
  EXPECT_NEAR(bot.x() - before, 0.2f * 5, 0.15f);  // pushed away from the player, along -lookAtDir

  bot.move->HitBy(push);
  EXPECT_FLOAT_EQ(bot.bar->currentHealth, 90);
  tw.StepSeconds(0.3);
  EXPECT_FALSE(bot.move->readyForAttack);
  tw.StepSeconds(0.25);
  EXPECT_TRUE(bot.move->readyForAttack);
}

// Listens to the report while 30 health runs down: a block takes 0, then three blows of 10 leave
// 20, 10 and 0. The outcome depends on the state each blow meets, so their order matters.
TEST_F(CharacterMoveTest, EveryIncomingMoveIsReportedOnceWithWhatItDid) {
  std::vector<BlowTaken> seen;
  auto connection = bot.move->onBlowTaken.Connect([&](const BlowTaken& b) { seen.push_back(b); });
  bot.bar->ResetHealth(30);
  // A certain knock-down still applies only to moves that can knock down, which is why the plain
  // punch that lands counts as a hit.
  bot.move->knockDownRatio = 1;
  bot.move->defendCount = 1;
  bot.move->HitBy(Move("Punch1", 10));        // blocked
  bot.move->HitBy(Move("Punch1", 10));        // lands
  tw.StepSeconds(1);
  bot.move->HitBy(Move("Punch3", 10, true));  // floors
  // The pause lets the bot get up again, so the last blow is judged on its health and not on its
  // lying down.
  tw.StepSeconds(3);
  bot.move->HitBy(Move("Punch1", 10));        // the last 10 points
  using O = BlowTaken::Outcome;
  ASSERT_EQ(seen.size(), 4u);
  const O outcomes[] = {O::Blocked, O::Hit, O::KnockDown, O::Death};
  const float damage[] = {0, 10, 10, 10};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].outcome, outcomes[i]);
    EXPECT_FLOAT_EQ(seen[i].damage, damage[i]);
  }
  EXPECT_TRUE(seen[2].heavy);
  EXPECT_GT(seen[1].where.y, 1.0f);  // at the fighter's head, not its feet
}

// A ratio of 0 must never floor and 1 must always do so, even at the ends of the random range. For
// 0.5 the expected count is 200 with a standard deviation of 10, so 160 to 240 is a wide margin.
TEST_F(CharacterMoveTest, AKnockDownMoveFloorsTheFighterAsOftenAsItsRatioSays) {
  struct Case {
    float ratio;
    int atLeast, atMost;  // of 400 moves
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0.5f, 160, 240}, Case{1, 400, 400}}) {
    SCOPED_TRACE(c.ratio);
    // Seeding in each case makes its draws the same on every run and independent of the cases
    // before it.
    engine::Random::InitState(1234);
    bot.move->knockDownRatio = c.ratio;
    int floored = 0;
    for (int i = 0; i < 400; ++i) {
      // Put back on its feet by hand, since no frames pass for it to stand up and a fighter
      // already down would spoil the count. The move does no damage, so 400 of them cannot kill.
      bot.move->knockDown = false;
      bot.move->HitBy(Move("Punch3", 0, true));
      floored += bot.move->knockDown;
    }
    EXPECT_GE(floored, c.atLeast);
    EXPECT_LE(floored, c.atMost);
  }
}

// The chance to get up is drawn for finishers alone. A plain knock-down gets up even at a ratio of
// 0, so a fighter can stay down only after the end of a chain.
TEST_F(CharacterMoveTest, OnlyAFinisherCanLeaveTheFighterOnTheFloor) {
  struct Case {
    const char* name;
    bool finisher;
    float standUpRatio;
    bool staysDown;
  };
  for (const Case& c : {Case{"plain knock-down, never gets up by chance", false, 0, false},
                        Case{"finisher, no chance to get up", true, 0, true},
                        Case{"finisher, sure to get up", true, 1, false}}) {
    SCOPED_TRACE(c.name);
    // The finisher case before leaves the bot on the floor, which would otherwise carry over into
    // this one.
    bot.move->knockDown = false;
    bot.move->knockDownRatio = 1;
    bot.move->standUpRatio = c.standUpRatio;
    bot.move->HitBy(Move("Punch3", 0, true, c.finisher));
    EXPECT_TRUE(bot.move->knockDown);
    EXPECT_FALSE(bot.move->readyForAttack);
    // A finisher slows the whole game to a fifth, which also stretches the fall. The five seconds
    // below are long enough for the slowed case, and by then the speed must be back to normal.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.finisher ? 0.2f : 1.0f);

    tw.StepSeconds(5);
    EXPECT_EQ(bot.move->knockDown, c.staysDown);
    // Staying down still counts as recovered. If it did not, a duel that waits for both fighters
    // would stop after such a finisher.
    EXPECT_TRUE(bot.move->readyForAttack);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(bot.root->transform().position().y, 0.0f);
  }
}

// The replacement is chosen when each move starts: a punch becomes the ground punch, and both
// kinds of kick become the ground kick. None of them advances the standing chain, so attackNum is
// still -1 at the end.
TEST_F(CharacterMoveTest, AgainstAFighterOnTheFloorPunchesKicksAndJumpKicksBecomeGroundMoves) {
  bot.move->knockDown = true;  // as after a finisher that left it down
  player.move->Combo(0, {Hit::Punch, Hit::JumpKick, Hit::Kick});
  const std::vector<std::string> calls = PlayCombo(player);
  EXPECT_EQ(calls, (std::vector<std::string>{"GroundPunch", "attackDone", "GroundKick", "attackDone", "GroundKick",
                                             "comboDone"}));
  EXPECT_EQ(player.move->attackNum, -1);

  // Their effects sit lower, on the fighter lying there.
  int low = 0;
  for (engine::GameObject* go : tw.world().gameObjects()) {
    if (go->name() == "HitFx") low += std::fabs(go->transform().position().y - 1.0f) < 1e-4f;
  }
  EXPECT_GE(low, 1);
}

// The player first closes the gap of 2 until it is about 1.15 to 1.35, and only then strikes. The
// second punch continues the chain as Punch2, and the lost health shows that the blows reached the
// bot.
TEST_F(CharacterMoveTest, AComboWalksUpToADistantOpponentAndAdvancesTheChain) {
  bot.root->transform().SetPosition({1.4f, 0, 0});  // 2 apart
  player.move->Combo(0, {Hit::Punch, Hit::Punch});
  const std::vector<std::string> calls = PlayCombo(player);
  EXPECT_EQ(calls, (std::vector<std::string>{"Punch1", "attackDone", "Punch2", "comboDone"}));
  const float gap = bot.x() - player.x();
  EXPECT_GE(gap, 1.15f - 1e-4f);
  EXPECT_LE(gap, 1.35f + 1e-4f);
  EXPECT_LT(bot.bar->currentHealth, 100);
}

// The first argument limits how many entries are played: 2 of the 3 here, with the ending after
// the second. The other tests pass 0, which plays the whole sequence.
TEST_F(CharacterMoveTest, AComboUsesOnlyMaxPunchCountEntriesAndNothingOutsideAnAttack) {
  player.move->Combo(2, {Hit::Punch, Hit::Punch, Hit::Punch});
  EXPECT_EQ(PlayCombo(player), (std::vector<std::string>{"Punch1", "attackDone", "Punch2", "comboDone"}));

  // Outside an attack nothing is called, not even the ending, so a caller must not wait for it.
  GameManager::Instance()->status = GameStatus::WAIT;
  player.move->Combo(0, {Hit::Punch});
  EXPECT_TRUE(PlayCombo(player, 2).empty());
}

// The turn passes on through the callbacks, so a sequence that plays less than it lists must still
// reach comboDone exactly once. A move without a trigger reports attackDone at once, and a
// trailing reset is discovered by the Attack that follows the punch.
TEST_F(CharacterMoveTest, SequencesWithResetsOrUnplayableMovesStillEndTheTurn) {
  struct Case {
    const char* name;
    std::vector<Hit> sequence;
    bool firstPunchUnplayable;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"a reset restarts the chain", {Hit::Punch, Hit::Reset, Hit::Punch}, false,
       {"Punch1", "attackDone", "Punch1", "comboDone"}},
      {"two resets in a row count as one", {Hit::Punch, Hit::Reset, Hit::Reset, Hit::Punch}, false,
       {"Punch1", "attackDone", "Punch1", "comboDone"}},
      {"a trailing reset ends the combo", {Hit::Punch, Hit::Reset}, false, {"Punch1", "attackDone", "comboDone"}},
      {"a move without trigger is passed over", {Hit::Punch, Hit::Kick}, true, {"attackDone", "Kick1", "comboDone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgetting the last attack starts each case at the head of the chain. Otherwise a case would
    // open with the punch after the one the case before ended on.
    player.move->lastAttack.reset();
    player.move->punchCombo[0].animTrigger = c.firstPunchUnplayable ? "" : "Punch1";
    player.move->Combo(0, c.sequence);
    EXPECT_EQ(PlayCombo(player), c.calls);
  }
}

// The blow costs 1 x 14, exactly the health left, so death must come at 0 and not only below it.
// The state and triggers change at once, while onDie waits 1.75 s so that the camera can swing
// first.
TEST_F(CharacterMoveTest, AFighterDiesAtExactlyZeroOnceAndOnDieFollowsTheCameraSwing) {
  int died = 0;
  float diedAt = 0;
  bot.move->onDie += [&] {
    ++died;
    diedAt = engine::Time::time();
  };
  bot.bar->ResetHealth(14);
  player.move->powerMultiplier = 14;
  const float hitAt = engine::Time::time();
  bot.move->HitBy(Move("Punch1", 1));
  EXPECT_TRUE(bot.move->isDead);
  EXPECT_TRUE(bot.move->knockDown);
  EXPECT_TRUE(bot.animator->GetBool("Death"));
  EXPECT_TRUE(bot.animator->GetBool("isDead"));

  bot.move->HitBy(Move("GroundPunch", 1));  // a blow on the fallen fighter changes nothing
  ASSERT_TRUE(tw.StepUntil([&] { return died > 0; }, 600));
  // The extra three seconds would show a second onDie, whether from the blow on the fallen fighter
  // or from the first one repeating.
  tw.StepSeconds(3);
  EXPECT_EQ(died, 1);
  // The swing takes a second and a quarter; onDie comes half a second after it.
  EXPECT_NEAR(diedAt - hitAt, 1.25f + 0.5f, 0.05f);
  EXPECT_TRUE(player.Danced());
  EXPECT_FALSE(bot.move->readyForAttack);
}

// A block costs nothing, but health is already 0, so what decides is the health after the blow and
// not the loss. The second stepped below is well past the 0.2 s in which a block normally makes a
// fighter ready again.
TEST_F(CharacterMoveTest, ARevivedFighterAtNoHealthDiesEvenOfABlockedMove) {
  bot.bar->ResetHealth(10);
  bot.bar->ChangeHealth(-10, true);
  bot.move->isDead = false;  // as the one-more-hit revival leaves it
  bot.move->defendCount = 1;
  bot.move->HitBy(Move("Punch1", 1));
  EXPECT_TRUE(bot.move->isDead);
  tw.StepSeconds(1);
  EXPECT_FALSE(bot.move->readyForAttack);  // the block's recovery does not raise the dead
}

// Checks the shipped tables against what the code depends on: the order of each chain, a finisher
// at its end, and effects and sounds that are named. The log is read after both loads, so a
// warning from either fails the test.
TEST(FighterContent, TheAuthoredMovesAndCombosLoadCleanly) {
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log(tw.world());
  CharacterMove* move = tw.Create("Bot")->AddComponent<CharacterMove>();
  ASSERT_TRUE(move->LoadMovesFromContent());
  auto triggers = [](const std::vector<DamageObject>& chain) {
    std::vector<std::string> names;
    for (const DamageObject& d : chain) names.push_back(d.animTrigger);
    return names;
  };
  EXPECT_EQ(triggers(move->punchCombo), (std::vector<std::string>{"Punch1", "Punch2", "Punch3"}));
  EXPECT_EQ(triggers(move->kickCombo), (std::vector<std::string>{"Kick1", "Kick2", "Kick3"}));
  EXPECT_EQ(move->jumpKickData.animTrigger, "JumpKick");
  EXPECT_EQ(move->groundPunchData.animTrigger, "GroundPunch");
  EXPECT_EQ(move->groundKickData.animTrigger, "GroundKick");
  for (const auto* chain : {&move->punchCombo, &move->kickCombo}) {
    for (std::size_t i = 0; i < chain->size(); ++i) {
      const DamageObject& d = (*chain)[i];
      // The slow motion belongs to the last move of a chain and to no other, since that flag also
      // decides whether the fighter may stay down.
      EXPECT_EQ(d.slowMotionEffect, i + 1 == chain->size()) << d.animTrigger;
      EXPECT_FALSE(d.hitFx.empty() || d.soundFx.empty()) << d.animTrigger;
    }
  }
  EXPECT_FALSE(move->defendFX.empty());

  Combos* combos = Combos::Instance();
  ASSERT_TRUE(combos->LoadFromContent());
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
  ASSERT_FALSE(combos->doubleHit.empty());
  ASSERT_FALSE(combos->tripleHit.empty());
  // The duel plays as many entries as the power band asks for, and a reset takes a slot.
  for (const Combos::Combo& c : combos->doubleHit) EXPECT_EQ(c.combo.size(), 2u);
  for (const Combos::Combo& c : combos->tripleHit) EXPECT_EQ(c.combo.size(), 3u);
  ASSERT_TRUE(combos->powerCurve);
  struct Step {
    float power, percente;
  };
  // The curve is a staircase, so each power is taken inside its band, away from the edges. The
  // lowest band gives 0, and a blow struck with that costs no health.
  for (const Step& s : {Step{0.1f, 0}, Step{0.3f, 0.4f}, Step{0.5f, 0.6f}, Step{0.7f, 0.8f}, Step{0.9f, 1}}) {
    EXPECT_FLOAT_EQ(combos->powerCurve->Evaluate(s.power), s.percente) << s.power;
  }
}

// One bad combo is dropped whole while the rest of the list still loads. Of the three doubles only
// the last survives, where the stored number 0 is read as Punch. Empty lists do not make the load
// fail.
TEST(FighterContent, BadMovesAndCombosAreReportedByFileAndField) {
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log(tw.world());
  Combos* combos = Combos::Instance();
  const auto doc = content::Parse(R"({"singleHit": [], "tripleHit": [],
    "doubleHit": [{"combo": ["Punch", "Reset", "Reset", "Kick"]}, {"combo": ["Uppercut"]}, {"combo": ["Kick", 0]}]})",
                                  "combos.json");
  ASSERT_TRUE(doc);
  EXPECT_TRUE(combos->Load(*doc, "combos.json"));
  ASSERT_EQ(combos->doubleHit.size(), 1u);
  EXPECT_EQ(combos->doubleHit[0].combo, (std::vector<Hit>{Hit::Kick, Hit::Punch}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'combos.json': doubleHit[0][2]: is a second Reset in a row"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Content 'combos.json': doubleHit[1][0]: is not Punch, Kick, JumpKick or Reset"));
  // A stored number is a move only from 0 to 3, however large it is: 2^32 must not wrap to Punch.
  for (const char* number : {"4294967296", "18446744073709551616", "-4294967296", "4"}) {
    SCOPED_TRACE(number);
    // Cleared for each number, or the message from the one before would satisfy the check. The
    // values cover one just out of range, two that become 0 when cut to 32 bits, and 2^64, which
    // no longer fits a 64-bit integer.
    log.Clear();
    EXPECT_FALSE(Combos::ParseCombo(nlohmann::json::parse(std::string("[") + number + "]"), "combos.json", "x"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'combos.json': x[0]: is not Punch, Kick, JumpKick or Reset"));
  }

  log.Clear();
  // One small object with three faults: a damage of the wrong type, no trigger, and a knock-down
  // without force. Reading continues past the first, so an author sees them together, and the
  // unreadable damage stays 0.
  const DamageObject d = DamageObject::FromJson(
      nlohmann::json::parse(R"({"damage": "lots", "knockDown": true})"), "fighters/moves.json", "sets.default.jumpKick");
  EXPECT_EQ(d.damage, 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'fighters/moves.json': sets.default.jumpKick.damage: has the wrong type"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Content 'fighters/moves.json': sets.default.jumpKick.animTrigger: is missing; the move would never play"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Content 'fighters/moves.json': sets.default.jumpKick.knockDownForce: must be above 0 for a knock-down move"));
}

}  // namespace

namespace {

// Only a heavy blow that lands shakes the camera: a knock-down, a finisher, the blow that kills.
// A plain hit, a block, or a knock-down move that the target stands up to leave it still.
TEST_F(CharacterMoveTest, HeavyBlowsThatLandShakeTheCamera) {
  // Each row sets the chance of a knock-down, the blocks left and the health, which together
  // decide what the move does. The finisher shakes the camera even when the target keeps its feet,
  // and a plain punch of 5 does so because it takes the last 5 points.
  struct Case {
    const char* name;
    DamageObject move;
    float knockDownRatio;
    int defendCount;
    float health;
    bool shakes;
  };
  const Case cases[] = {
      {"plain hit", Move("Punch1", 1), 1, 0, 100, false},
      {"blocked knock-down move", Move("Punch3", 1, true), 1, 1, 100, false},
      {"knock-down move stood up to", Move("Kick3", 1, true), 0, 0, 100, false},
      {"knock-down", Move("Kick3", 1, true), 1, 0, 100, true},
      {"finisher stood up to", Move("Punch3", 1, true, true), 0, 0, 100, true},
      {"the blow that kills", Move("Punch1", 5), 1, 0, 5, true},
  };
  // The fixture's camera has no shake of its own, so one is added to the main camera before the
  // first blow.
  CamShake* shake = engine::Camera::main()->gameObject().AddComponent<CamShake>();
  shake->camShakeX = engine::AnimationCurve::Constant({{0, 0.1f}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case, because a fighter that was floored or killed would meet the next
    // blow in the wrong state.
    Fighter target = Make("Target", 0.6f, 270);
    // With several fighters in the world the opponent is named outright, so the blow takes its
    // power from the player.
    target.move->otherPuncher = player.move;
    tw.StepFrames(1);
    target.bar->ResetHealth(c.health);
    target.move->knockDownRatio = c.knockDownRatio;
    target.move->defendCount = c.defendCount;
    target.move->HitBy(c.move);
    EXPECT_EQ(shake->shaking(), c.shakes);
    // Lets the shake run out, so that shaking() in the next case answers for that case's blow
    // alone. The used target is then switched off, since the next one stands on the same spot.
    tw.StepSeconds(2);
    target.root->SetActive(false);
  }
}

}  // namespace
