// The shipped animation controllers under content/animation/: they load cleanly, carry every name
// the fighter code sets, place each move's impact once, and their transitions take the fighter
// through moves, walks, jumps and knock-downs the way the fighter code drives them. (That the
// files equal what the animation tables make is checked with the authoring tool, in tests/tools.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation_event.hpp"
#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/fighter_model.hpp"

namespace {

const char* const kFiles[] = {"animation/fighter.json", "animation/spectator.json", "animation/referee.json"};

// The states that play a move (one per attack trigger), in chain order.
const std::vector<std::string> kMoveStates{"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3",
                                           "JumpKick", "GroundPunch", "GroundKick"};

// Loads controllers through FighterModel, by the same path strings as the tests name, and captures
// the log from the start so that loading problems show up in it.
class FighterAnimation : public ::testing::Test {
 protected:
  // The capture is attached before a test body asks for its first controller, so warnings raised
  // while loading are not missed.
  FighterAnimation() : log(tw.world()) {}

  std::shared_ptr<const engine::AnimatorController> Controller(const char* path) {
    return FighterModel::Controller(tw.world(), path);
  }

  // Declared before log because the capture is built from this world.
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log;
};

TEST_F(FighterAnimation, ControllersLoadWithoutAnyWarning) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    EXPECT_NE(Controller(file), nullptr);
  }
  // Prints the captured lines on failure, since the count alone would not say which file or entry
  // was at fault.
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0) << ::testing::PrintToString(log.lines());
}

// Parameters are set by name from code, so a renamed or retyped one would break the link between
// code and controller file; this test pins both name and type.
TEST_F(FighterAnimation, HasEveryParameterTheGameSetsWithItsType) {
  using T = engine::AnimatorParameterType;
  struct Case {
    const char* name;
    T type;
  };
  const Case fighter[] = {
      {"Jump", T::Trigger},          {"KnockDown_Up", T::Trigger}, {"KnockDown_Down", T::Trigger},
      {"KnockDown_End", T::Trigger}, {"StandUp", T::Trigger},      {"Defend", T::Trigger},
      {"Death", T::Trigger},         {"Idle", T::Trigger},         {"Hit1", T::Trigger},
      {"Hit2", T::Trigger},          {"Dance0", T::Trigger},       {"Dance1", T::Trigger},
      {"Dance2", T::Trigger},        {"Dance3", T::Trigger},       {"Punch1", T::Trigger},
      {"Punch2", T::Trigger},        {"Punch3", T::Trigger},       {"Kick1", T::Trigger},
      {"Kick2", T::Trigger},         {"Kick3", T::Trigger},        {"JumpKick", T::Trigger},
      {"GroundPunch", T::Trigger},   {"GroundKick", T::Trigger},   {"Grounded", T::Bool},
      {"Falling", T::Bool},          {"KickActive", T::Bool},      {"isDead", T::Bool},
      {"StartAnim", T::Bool},        {"MoveSpeed", T::Float},
  };
  const Case spectator[] = {{"Number", T::Int}};
  const Case referee[] = {{"Right", T::Bool}, {"Left", T::Bool}};
  // Generic because the three tables are arrays of different lengths. An ASSERT in here leaves
  // only the lambda, so a failure in one file does not stop the checks of the next.
  auto check = [&](const char* path, const auto& cases) {
    auto controller = Controller(path);
    ASSERT_NE(controller, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path) + " " + c.name);
      const int index = controller->FindParameter(c.name);
      // A negative index means the name was not found; stopping here keeps it from being used to
      // index parameters().
      ASSERT_GE(index, 0);
      EXPECT_EQ(controller->parameters()[index].type, c.type);
    }
  };
  check("animation/fighter.json", fighter);
  check("animation/spectator.json", spectator);
  check("animation/referee.json", referee);
  // The spectators' code waits for a clip called "Idle" before it picks the next cheer.
  auto crowd = Controller("animation/spectator.json");
  // Looks for a clip, not a state: the two are named separately, and it is the clip name that is
  // waited for.
  EXPECT_GE(crowd->FindClip("Idle"), 0);
}

TEST_F(FighterAnimation, EachMoveLandsOnceAroundTheMiddleAndFinishersShakeTheCamera) {
  struct Case {
    const char* move;
    bool finisher;
  };
  const Case cases[] = {{"Punch1", false}, {"Punch2", false},      {"Punch3", true},     {"Kick1", false},
                        {"Kick2", true},   {"Kick3", true},        {"JumpKick", true},   {"GroundPunch", false},
                        {"GroundKick", false}};
  auto controller = Controller("animation/fighter.json");
  ASSERT_NE(controller, nullptr);
  // Makes a move added to kMoveStates fail here until it gets a row in this table as well.
  ASSERT_EQ(kMoveStates.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    const int clip = controller->FindClip(c.move);
    ASSERT_GE(clip, 0);
    const engine::AnimationClip& a = controller->clips()[clip];
    EXPECT_GE(a.length, 0.5f);
    EXPECT_LE(a.length, 0.9f);
    // Counts the events of this clip that call the given function, which lets the checks below
    // demand none or exactly one.
    auto count = [&](const char* name) {
      return std::count_if(a.events.begin(), a.events.end(), [&](const auto& e) { return e.functionName == name; });
    };
    // Wrapped in a string_view so that the text is compared and not the pointers.
    if (std::string_view(c.move) == "JumpKick") {
      // The jump itself calls the impact 0.15 s after the top; one in the clip would land it twice.
      EXPECT_EQ(count("Check4Hit"), 0);
    } else {
      // Has to be an ASSERT: with no such event the search below would return end(), which must
      // not be dereferenced.
      ASSERT_EQ(count("Check4Hit"), 1);
      const auto hit = std::find_if(a.events.begin(), a.events.end(),
                                    [](const auto& e) { return e.functionName == "Check4Hit"; });
      // The bounds are fractions of the clip. In a clip of 0.8 s the impact must fall between 0.28
      // s and 0.44 s.
      EXPECT_GE(hit->time / a.length, 0.35f);
      EXPECT_LE(hit->time / a.length, 0.55f);
    }
    EXPECT_EQ(count("CamShake"), c.finisher ? 1 : 0);
  }
}

// Counts the clip events reaching the model root, where the fighter's handler sits.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
 public:
  // Stores a copy of the event, so the record stays valid after the call and tests can count it
  // later.
  void OnAnimationEvent(const engine::AnimationEvent& event) override { calls.push_back(event); }
  int Count(std::string_view name) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const auto& e) { return e.functionName == name; }));
  }
  std::vector<engine::AnimationEvent> calls;
};

// A fighter model stepping through its controller at the headless frame rate.
class FighterStates : public FighterAnimation {
 protected:
  // Leaves each test with a fighter standing in Idle. Without StartAnim the controller would stay
  // in Ready, and the 0.3 s give the change to Idle time to finish.
  FighterStates() {
    model = FighterModel::Build(tw.world(), FighterLook{}, nullptr);
    animator = model->GetComponent<engine::Animator>();
    // Added to the model root, the same object that holds the animator, so the clip events reach
    // it.
    events = model->AddComponent<EventLog>();
    animator->SetBool("StartAnim", true);
    tw.StepSeconds(0.3);
  }
  std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo().name); }
  // Steps until `state` plays (cross-fades finished); false after `seconds`.
  bool StepUntilState(const std::string& state, double seconds = 2.0) {
    // The time becomes a number of steps at 60 per second, so 0.2 s allows 12 and the default 2.0
    // s allows 120. Asking for the end of the transition as well keeps the next trigger from being
    // set in the middle of a cross-fade.
    return tw.StepUntil([&] { return State() == state && !animator->IsInTransition(); }, int(seconds * 60));
  }

  engine::GameObject* model;
  engine::Animator* animator;
  EventLog* events;
};

// Drives the nine moves, both hit reactions and the block one after another on a single fighter,
// so an action that failed to return to Idle would also spoil the next one.
TEST_F(FighterStates, EveryActionTriggerPlaysItsStateOnceAndReturnsToIdle) {
  auto controller = animator->controller();
  std::vector<std::string> actions = kMoveStates;
  actions.insert(actions.end(), {"Hit1", "Hit2", "Defend"});
  for (const std::string& action : actions) {
    SCOPED_TRACE(action);
    ASSERT_TRUE(StepUntilState("Idle"));
    // Starts the count afresh, so the checks below see only the events of this action.
    events->calls.clear();
    animator->SetTrigger(action);
    // The action must take over within 12 steps, so a trigger that waits for the idle clip to run
    // out fails here.
    EXPECT_TRUE(StepUntilState(action, 0.2));
    EXPECT_TRUE(StepUntilState("Idle", 1.2));
    const auto& clip = controller->clips()[controller->FindClip(action)];
    // True for the moves except JumpKick, whose clip carries no impact; Hit1, Hit2 and Defend are
    // not in kMoveStates and so must not land either.
    const bool lands =
        action != "JumpKick" && std::find(kMoveStates.begin(), kMoveStates.end(), action) != kMoveStates.end();
    EXPECT_EQ(events->Count("Check4Hit"), lands ? 1 : 0);
    // Compares the total with the clip's own list, so an event lost or fired twice during a
    // cross-fade is noticed whatever its name.
    EXPECT_EQ(int(events->calls.size()), int(clip.events.size()));
    // No trigger is left behind to replay the action later.
    tw.StepSeconds(0.5);
    EXPECT_EQ(State(), "Idle");
  }
}

TEST_F(FighterStates, MoveSpeedWalksForwardAndBackAndStopsAtZero) {
  struct Case {
    float speed;
    const char* state;
  };
  // The order matters, because each row starts from the state the row before it reached. It covers
  // a direct turn from forward to back as well as stopping from either direction.
  const Case cases[] = {{1, "WalkForward"}, {-1, "WalkBack"}, {1, "WalkForward"}, {0, "Idle"}, {-1, "WalkBack"}, {0, "Idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->SetFloat("MoveSpeed", c.speed);
    EXPECT_TRUE(StepUntilState(c.state, 0.5));
  }
}

TEST_F(FighterStates, TheFightersIdleWaitsForStartAnim) {
  // A second model, because the constructor has already set StartAnim on the first and it has left
  // Ready.
  engine::GameObject* other = FighterModel::Build(tw.world(), FighterLook{}, nullptr);
  auto* late = other->GetComponent<engine::Animator>();
  tw.StepSeconds(0.5);
  // Half a second without the flag must change nothing; only the SetBool below may start the idle.
  EXPECT_EQ(late->GetCurrentAnimatorStateInfo().name, "Ready");
  late->SetBool("StartAnim", true);
  tw.StepSeconds(0.2);
  EXPECT_EQ(late->GetCurrentAnimatorStateInfo().name, "Idle");
}

// Both triggers are pending at once, and both must be used up by the one kick. A Jump trigger left
// over would start another jump after the landing.
TEST_F(FighterStates, JumpKickFiredWithJumpPlaysTheKickOnlyOnce) {
  // The fighter starts the jump and sets the move's trigger in the same frame.
  animator->SetBool("KickActive", true);
  animator->SetBool("Grounded", false);
  animator->SetTrigger("Jump");
  animator->SetTrigger("JumpKick");
  EXPECT_TRUE(StepUntilState("JumpKick", 0.2));
  animator->SetBool("Grounded", true);
  EXPECT_TRUE(StepUntilState("Idle", 1.2));
  // Gives a leftover trigger time to act before the state is checked again.
  tw.StepSeconds(0.5);
  EXPECT_EQ(State(), "Idle");
  // The log is not cleared in this test, so this is the count for the whole jump: one landing, one
  // dust.
  EXPECT_EQ(events->Count("ShowDustEffectLand"), 1);
}

TEST_F(FighterStates, PlainJumpHoldsInTheAirUntilGrounded) {
  animator->SetBool("Grounded", false);
  animator->SetTrigger("Jump");
  EXPECT_TRUE(StepUntilState("Jump", 0.2));
  // A full second in the air shows that the state waits for the Grounded flag and does not end by
  // time.
  tw.StepSeconds(1.0);
  EXPECT_EQ(State(), "Jump");
  animator->SetBool("Grounded", true);
  EXPECT_TRUE(StepUntilState("JumpLand", 0.3));
  EXPECT_TRUE(StepUntilState("Idle", 0.6));
}

TEST_F(FighterStates, KnockDownPhasesFollowTheFlightAndStayDownUntilStandUp) {
  struct Case {
    bool standUp;
    const char* last;
  };
  // The row that gets up has to come first. It ends in Idle, which the next pass requires at its
  // start, while the other row leaves the fighter on the ground.
  for (const Case c : {Case{true, "Idle"}, Case{false, "KnockDown_End"}}) {
    SCOPED_TRACE(c.last);
    ASSERT_TRUE(StepUntilState("Idle"));
    events->calls.clear();
    animator->SetTrigger("KnockDown_Up");
    EXPECT_TRUE(StepUntilState("KnockDown_Up", 0.2));
    // Lets the rise play for a moment before the fall is triggered, standing in for the flight
    // that the fighter code times.
    tw.StepSeconds(0.2);
    animator->SetTrigger("KnockDown_Down");
    EXPECT_TRUE(StepUntilState("KnockDown_Down", 0.2));
    tw.StepSeconds(0.33);
    // The landing and the stand-up come in one frame when the fighter gets up at once.
    animator->SetTrigger("KnockDown_End");
    // Set in the same frame as the landing, so the controller has to go through KnockDown_End and
    // on to StandUp without losing either trigger.
    if (c.standUp) animator->SetTrigger("StandUp");
    // Getting up at once shows the landing only for its cross-fade, but its dust still rises.
    EXPECT_TRUE(StepUntilState(c.standUp ? "StandUp" : "KnockDown_End", 0.3));
    EXPECT_EQ(events->Count("ShowDustEffectLand"), 1);
    // Long enough for the stand-up to finish in the first row, and in the second to show that the
    // fighter does not rise unasked.
    tw.StepSeconds(2.0);
    EXPECT_EQ(State(), c.last);
  }
}

// Follows one fighter through death, a stand-up request that is held back, and revival, so the
// steps depend on each other's order.
TEST_F(FighterStates, TheDeadStayDownUntilRevived) {
  animator->SetTrigger("Death");
  // Set together with the trigger: this flag is what holds the fighter in Death when StandUp is
  // requested below.
  animator->SetBool("isDead", true);
  EXPECT_TRUE(StepUntilState("Death", 0.3));
  tw.StepSeconds(1.5);
  EXPECT_EQ(events->Count("PlaySFX"), 2);
  EXPECT_EQ(events->Count("ShowDustEffectLand"), 1);
  // The trigger is not used up while isDead is true. It stays pending through the next second and
  // takes effect once the flag is cleared, without being set again.
  animator->SetTrigger("StandUp");
  tw.StepSeconds(1.0);
  EXPECT_EQ(State(), "Death");
  // The one-more-hit revival clears the flag; the pending stand-up then takes the fighter up.
  animator->SetBool("isDead", false);
  EXPECT_TRUE(StepUntilState("StandUp", 0.3));
  EXPECT_TRUE(StepUntilState("Idle", 1.6));
}

TEST_F(FighterStates, DancesLoopUntilSetIdle) {
  for (const char* dance : {"Dance0", "Dance1", "Dance2", "Dance3"}) {
    SCOPED_TRACE(dance);
    animator->SetTrigger(dance);
    EXPECT_TRUE(StepUntilState(dance, 0.4));
    // Three seconds without a new trigger show that the dance repeats; the Idle trigger has to end
    // it.
    tw.StepSeconds(3.0);
    EXPECT_EQ(State(), dance);
    animator->SetTrigger("Idle");
    EXPECT_TRUE(StepUntilState("Idle", 0.3));
  }
}

// Uses the spectator controller, in which an integer picks the cheer where the fighter uses
// triggers.
TEST_F(FighterAnimation, SpectatorsCheerByNumberAndComeBackToIdle) {
  engine::GameObject* fan = FighterModel::Build(tw.world(), FighterLook{}, nullptr, Controller("animation/spectator.json"));
  auto* animator = fan->GetComponent<engine::Animator>();
  const char* variants[] = {"Cheer", "Clap", "Wave", "Jump"};
  // Numbers start at 1 because 0 stands for no cheer, hence the index number - 1: 3 picks "Wave".
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE(number);
    animator->SetInteger("Number", number);
    // The limit is 200 steps, a little over three seconds. Only the state's name is checked, so a
    // cross-fade may still be running.
    EXPECT_TRUE(tw.StepUntil([&] { return animator->GetCurrentAnimatorStateInfo().IsName(variants[number - 1]); }, 200));
    // An integer keeps its value, unlike a trigger, so it must be reset for the spectator to
    // settle in Idle.
    animator->SetInteger("Number", 0);
    EXPECT_TRUE(tw.StepUntil([&] { return animator->GetCurrentAnimatorStateInfo().IsName("Idle"); }, 200));
  }
  // With Number still 0, five more seconds must not bring another cheer.
  tw.StepSeconds(5.0);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
}

TEST_F(FighterAnimation, RefereeSideStepsOnItsFlags) {
  engine::GameObject* referee = FighterModel::Build(tw.world(), FighterLook{}, nullptr, Controller("animation/referee.json"));
  auto* animator = referee->GetComponent<engine::Animator>();
  struct Case {
    bool right, left;
    const char* state;
  };
  // Each side step is followed by a row with both flags off, so the referee returns to Idle before
  // stepping the other way.
  for (const Case c : {Case{true, false, "WalkRight"}, Case{false, false, "Idle"}, Case{false, true, "WalkLeft"},
                       Case{false, false, "Idle"}}) {
    SCOPED_TRACE(c.state);
    // Both flags are written in each row, which also clears the one the previous row had set.
    animator->SetBool("Right", c.right);
    animator->SetBool("Left", c.left);
    tw.StepSeconds(0.3);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, c.state);
  }
}

}  // namespace
