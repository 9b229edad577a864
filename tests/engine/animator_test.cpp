// Animator: transitions, triggers, exit times, clip events under odd frame steps, cross-fades,
// speeds, root motion, warnings, and the controller loader's error lines.
#include "engine/animator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation_event.hpp"
#include "engine/animator_controller.hpp"
#include "engine/animator_system.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Keeps the names in arrival order, so a test can check sequence as well as counts, and a full
// copy of the latest event, so its parameters can still be read after the frame has ended.
class Listener : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& event) override {
    calls.push_back(event.functionName);
    last = event;
  }
  std::vector<std::string> calls;
  AnimationEvent last;

  int Count(std::string_view name) const { return int(std::count(calls.begin(), calls.end(), name)); }
};

// A fighter model: "Fighter" with an "Arm" child carrying a "Hand", and a "Head".
class AnimatorTest : public ::testing::Test {
 protected:
  // The log is attached before anything is created, so warnings raised during setup would be
  // captured too. The animator goes on last, when the bones it will look up by path, such as
  // "Arm/Hand", already exist below the fighter.
  AnimatorTest() : log(tw.world()) {
    fighter = tw.Create("Fighter");
    arm = &tw.Create("Arm", fighter)->transform();
    hand = &tw.Create("Hand", &arm->gameObject())->transform();
    head = &tw.Create("Head", fighter)->transform();
    animator = fighter->AddComponent<Animator>();
  }

  // Loads `text` as fighter.json and hands it to the animator.
  std::shared_ptr<const AnimatorController> Use(const char* text) {
    // Returns what the loader produced, which is null for a document it cannot use, and the
    // animator is handed that same pointer. Callers therefore wrap the call in ASSERT_TRUE before
    // stepping frames.
    auto controller = AnimatorController::Load(json::parse(text), "fighter.json");
    animator->SetController(controller);
    return controller;
  }
  // The frame length stays set on the host after the call, so a later tw.StepFrames(1) advances by
  // the same amount. Several tests rely on this when they mix the two ways of stepping.
  void StepSeconds(double seconds, double frame) {
    tw.host().SetStep(frame);
    tw.StepSeconds(seconds);
  }
  std::string State() const { return std::string(animator->GetCurrentAnimatorStateInfo().name); }

  // Members are built in declaration order and the log's constructor takes tw.world(), so the
  // world has to stay declared ahead of the log.
  testing::TestWorld tw;
  testing::LogCapture log;
  GameObject* fighter;
  Transform* arm;
  Transform* hand;
  Transform* head;
  Animator* animator;
};

// Both transitions wait for the same trigger, but the first also needs an exit time of 1.0, one
// full pass of the 1 s loop. That makes it possible to see a trigger held back, then used up by
// the first transition and missing for the second.
constexpr const char* kChain = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "clips": [{"name": "Loop", "length": 1, "loop": true}],
  "states": [{"name": "Idle", "clip": "Loop"}, {"name": "A", "clip": "Loop"}, {"name": "B", "clip": "Loop"}],
  "transitions": [
    {"from": "Idle", "to": "A", "hasExitTime": true, "exitTime": 1.0, "conditions": [{"mode": "if", "parameter": "Go"}]},
    {"from": "A", "to": "B", "conditions": [{"mode": "if", "parameter": "Go"}]}
  ]})";

// Follows one trigger through 1.1 s of Idle. After 0.5 s the loop is at 0.5, short of the exit
// time 1.0, so the trigger stays pending; by 1.1 s the transition has been taken and the trigger
// cleared.
TEST_F(AnimatorTest, ATriggerWaitsForItsTransitionAndIsConsumedByOnlyOne) {
  ASSERT_TRUE(Use(kChain));
  animator->SetTrigger("Go");
  StepSeconds(0.5, 0.1);
  EXPECT_EQ(State(), "Idle");  // the exit time is not reached yet
  EXPECT_TRUE(animator->GetBool("Go"));

  StepSeconds(0.6, 0.1);
  EXPECT_EQ(State(), "A");
  EXPECT_FALSE(animator->GetBool("Go"));
  // A -> B has no exit time, so a trigger that had survived the first transition would carry the
  // state on to B within this second.
  StepSeconds(1.0, 0.1);
  EXPECT_EQ(State(), "A");  // A -> B needed the same trigger, already used

  // Setting and resetting between two frames leaves nothing for the next update to see. The
  // trigger set after that is picked up in a single frame, because this transition has only its
  // condition to meet.
  animator->SetTrigger("Go");
  animator->ResetTrigger("Go");
  StepSeconds(0.2, 0.1);
  EXPECT_EQ(State(), "A");
  animator->SetTrigger("Go");
  tw.StepFrames(1);
  EXPECT_EQ(State(), "B");
}

TEST_F(AnimatorTest, AnAnyStateTransitionLeavesEveryStateButOnlyRestartsItselfWhenAllowed) {
  struct Case {
    bool toSelf;
    bool restarts;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.toSelf ? "can transition to self" : "cannot transition to self");
    // The raw string is closed and reopened around the canTransitionToSelf value, so the two
    // controllers differ in that one field and a difference in outcome can come from nothing else.
    const std::string text = R"({
      "parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Walk", "type": "bool"}],
      "clips": [{"name": "Loop", "length": 2, "loop": true}],
      "states": [{"name": "Idle", "clip": "Loop"}, {"name": "Walk", "clip": "Loop"}, {"name": "Hit", "clip": "Loop"}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"mode": "if", "parameter": "Walk"}]},
        {"from": "any state", "to": "Hit", "canTransitionToSelf": )" +
                             std::string(c.toSelf ? "true" : "false") + R"(,
         "conditions": [{"mode": "if", "parameter": "Hit"}]}]})";
    // A new controller brings the animator back to Idle with its parameters at their defaults. The
    // first case ends with Hit still set; if that carried over, the second would go to Hit and the
    // check for Walk below would fail.
    animator->SetController(AnimatorController::Load(json::parse(text), "fighter.json"));
    animator->SetBool("Walk", true);
    StepSeconds(0.2, 0.1);
    ASSERT_EQ(State(), "Walk");
    animator->SetTrigger("Hit");
    tw.StepFrames(1);
    ASSERT_EQ(State(), "Hit");
    StepSeconds(0.5, 0.1);

    animator->SetTrigger("Hit");
    tw.StepFrames(1);
    EXPECT_EQ(State(), "Hit");
    // The frame that entered Hit left it at time 0. Five frames of 0.1 s bring it to 0.5 s and the
    // frame with the second trigger to 0.6 s, which is 0.3 of the 2 s clip. A restart puts the
    // time back to 0 in that same frame.
    const float t = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    if (c.restarts) {
      EXPECT_NEAR(t, 0.0f, 1e-4f);
      EXPECT_FALSE(animator->GetBool("Hit"));
    } else {
      EXPECT_NEAR(t, 0.3f, 1e-4f);   // 0.6 s into a 2 s clip: carried on
      EXPECT_TRUE(animator->GetBool("Hit"));  // left set for a transition that can take it
    }
  }
}

// The way back from Jab has no conditions: an exit time alone is enough to make a transition
// valid. JabClip does not loop, and its 0.5 s length is what the exit time of 1.0 is measured
// against.
TEST_F(AnimatorTest, AnAttackWithExitTimeReturnsToIdleAfterItsLength) {
  ASSERT_TRUE(Use(R"({
    "parameters": [{"name": "Jab", "type": "trigger"}],
    "clips": [{"name": "IdleClip", "length": 1, "loop": true}, {"name": "JabClip", "length": 0.5}],
    "states": [{"name": "Idle", "clip": "IdleClip"}, {"name": "Jab", "clip": "JabClip"}],
    "transitions": [
      {"from": "Idle", "to": "Jab", "conditions": [{"mode": "if", "parameter": "Jab"}]},
      {"from": "Jab", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]})"));
  EXPECT_EQ(animator->GetCurrentClipName(), "IdleClip");
  animator->SetTrigger("Jab");
  tw.host().SetStep(0.05);
  // The frame that takes the transition enters Jab at time 0, which is why the nine frames after
  // it add up to 0.45 s and not 0.5 s.
  tw.StepFrames(1);
  EXPECT_EQ(animator->GetCurrentClipName(), "JabClip");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Jab"));
  // A state answers to its bare name and to its name prefixed with the layer's. The document lists
  // its states at the top level without naming a layer, and these go by "Base Layer".
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Base Layer.Jab"));
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.5f);

  tw.StepFrames(9);  // 0.45 s into the jab
  EXPECT_EQ(State(), "Jab");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.9f, 1e-4f);
  // The first of these frames brings the jab to 0.5 s, its exit time. The second gives some slack,
  // so the check does not depend on how ten additions of 0.05 round or on which of the two frames
  // makes the switch.
  tw.StepFrames(2);
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(animator->GetCurrentClipName(), "IdleClip");
}

// A 0.5 s loop with events at its start, middle and end.
constexpr const char* kEvents = R"({
  "clips": [{"name": "Bounce", "length": 0.5, "loop": true, "events": [
    {"time": 0.5, "functionName": "End"},
    {"time": 0, "functionName": "Start", "intParameter": 3, "stringParameter": "left"},
    {"time": 0.25, "functionName": "Mid", "floatParameter": 1.5}]}],
  "states": [{"name": "Bounce", "clip": "Bounce"}]})";

TEST(Animator, ClipEventsFireOncePerPassWhateverTheFrameStep) {
  struct Case {
    const char* what;
    float timeScale;
    double frame;  // real seconds per frame
    int frames;
    int starts, mids, ends;
  };
  const Case cases[] = {
      // One frame spans two passes: the end of each pass and the start of the next both fire.
      {"one long frame", 1.0f, 1.0, 1, 3, 2, 2},
      // Steps land exactly on event times.
      {"frames landing on the events", 1.0f, 0.375, 4, 4, 3, 3},
      // 630 frames at a fifth of the speed: 2.1 s of game time in tiny steps.
      {"slow motion", 0.2f, 1.0 / 60.0, 630, 5, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestWorld world;
    // The cap on a frame's delta is raised above the longest step used here, 1 s, so that the
    // single long frame covers both passes in full.
    Time::SetMaximumDeltaTime(2.0f);
    Time::SetTimeScale(c.timeScale);
    world.host().SetStep(c.frame);
    GameObject* go = world.Create("Bouncer");
    auto* listener = go->AddComponent<Listener>();
    go->AddComponent<Animator>()->SetController(AnimatorController::Load(json::parse(kEvents), "bounce.json"));
    world.StepFrames(c.frames);
    EXPECT_EQ(listener->Count("Start"), c.starts);
    EXPECT_EQ(listener->Count("Mid"), c.mids);
    EXPECT_EQ(listener->Count("End"), c.ends);
    // The order can be checked against one frame's work here. The clip lists End first, yet events
    // fire by time, and where a pass ends and the next begins at the same moment, End comes before
    // Start. The last call is therefore the Start at 1 s, whose parameters are compared.
    if (c.frames == 1) {
      EXPECT_EQ(listener->calls, (std::vector<std::string>{"Start", "Mid", "End", "Start", "Mid", "End", "Start"}));
      EXPECT_EQ(listener->last.intParameter, 3);
      EXPECT_EQ(listener->last.stringParameter, "left");
    }
  }
}

// Reacts to "Start" by doing something drastic to its own animator.
class Saboteur : public Component, public AnimationEventReceiver {
 public:
  enum class Act { SwapController, Replay, DestroyObject };
  void OnAnimationEvent(const AnimationEvent& event) override {
    // Mid and End are ignored, so the drastic act happens at the beginning of a pass, while later
    // events of the same frame are still to come.
    if (event.functionName != "Start") return;
    ++starts;
    Animator* animator = GetComponent<Animator>();
    switch (act) {
      case Act::SwapController: animator->SetController(replacement); break;
      // The position is a fraction of the clip: 0.9 of 0.5 s is 0.45 s, past Start and Mid, so
      // only End lies between it and the next wrap.
      case Act::Replay: animator->Play("Bounce", 0, 0.9f); break;
      // This destroys the component whose method is running as well. The start has been counted
      // before the switch, and no member is touched after the call.
      case Act::DestroyObject: world().DestroyImmediate(&gameObject()); break;
    }
  }
  Act act = Act::Replay;
  std::shared_ptr<const AnimatorController> replacement;
  int starts = 0;
};

// In each case the animator is changed from inside its own event dispatch. The dispatch has to
// notice that its controller, its time or its whole object has gone and drop the events it had
// left for that frame.
TEST(Animator, AnEventHandlerMayReplayReplaceOrDestroyItsAnimator) {
  for (Saboteur::Act act : {Saboteur::Act::SwapController, Saboteur::Act::Replay, Saboteur::Act::DestroyObject}) {
    SCOPED_TRACE(int(act));
    testing::TestWorld world;
    Time::SetMaximumDeltaTime(2.0f);
    world.host().SetStep(1.0);  // several passes, so the handler's change cuts a frame's events short
    GameObject* go = world.Create("Bouncer");
    // A Ref can be asked whether its object still exists, which the raw pointers below cannot once
    // the handler has destroyed it.
    Ref<GameObject> alive(go);
    auto* saboteur = go->AddComponent<Saboteur>();
    saboteur->act = act;
    // The replacement's one state has no clip and so no events. A swap in the first frame
    // therefore leaves the count at 1 even though a second frame runs.
    saboteur->replacement = AnimatorController::Load(json::parse(R"({"states": [{"name": "Still"}]})"), "still.json");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load(json::parse(kEvents), "bounce.json"));
    world.StepFrames(2);
    // After the destroying case, go, saboteur and animator all point at objects that are gone, so
    // the Ref is checked and the rest of the body is skipped.
    if (act == Saboteur::Act::DestroyObject) {
      EXPECT_FALSE(alive);
      continue;
    }
    ASSERT_TRUE(alive);
    if (act == Saboteur::Act::SwapController) {
      EXPECT_EQ(saboteur->starts, 1);
      EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Still");
    } else {
      // Each frame: a start fires, the replay jumps to 0.9 and the rest of that frame's passes
      // are dropped; the next frame runs on from 0.45 s and meets the next start at 0.5 s.
      EXPECT_EQ(saboteur->starts, 2);
      EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.9f, 1e-4f);
    }
  }
}

// Writes "<tag>:<event>" to a log kept outside the object, so it can be read after it is gone.
class Tally : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& event) override { log->push_back(tag + ":" + event.functionName); }
  // Has to be set before the first event arrives, since the handler writes through it directly.
  // The vector belongs to the test and outlives the component.
  std::vector<std::string>* log = nullptr;
  std::string tag;
};

// On its first event, adds a tally to its object or destroys the one after it.
class Rearranger : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent&) override {
    if (done) return;
    // Set before the list is changed, so the later events of the clip do not add a second tally or
    // try to destroy the victim again.
    done = true;
    if (victim) {
      world().DestroyImmediate(victim);
    } else {
      // The log and tag are filled in before this handler returns, so the new tally is ready when
      // dispatch moves on and delivers the same event to it.
      auto* added = gameObject().AddComponent<Tally>();
      added->log = log;
      added->tag = "added";
    }
  }
  // Chooses what the handler does: null means a tally is added, anything else is the component to
  // destroy.
  Tally* victim = nullptr;
  std::vector<std::string>* log = nullptr;
  bool done = false;
};

TEST(Animator, EventsReachTheReceiversAsTheComponentListStandsWhenAHandlerChangesIt) {
  struct Case {
    bool destroy;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      // Added by the first event's handler, after it in the list: it hears that event too.
      {false, {"a:Start", "b:Start", "added:Start", "a:Mid", "b:Mid", "added:Mid"}},
      // Destroyed by it before its turn: it hears nothing, the one after it everything.
      {true, {"b:Start", "b:Mid"}},
  };
  // The rearranger is added first, so it hears Start ahead of both tallies and changes the list
  // while they are still waiting. It writes nothing to the log itself, so the log holds what the
  // tallies heard.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroy ? "destroys the next receiver" : "adds a receiver");
    testing::TestWorld world;
    world.host().SetStep(0.1);
    std::vector<std::string> log;
    GameObject* go = world.Create("Bouncer");
    auto* rearranger = go->AddComponent<Rearranger>();
    rearranger->log = &log;
    for (const char* tag : {"a", "b"}) {
      auto* tally = go->AddComponent<Tally>();
      tally->log = &log;
      tally->tag = tag;
      // Only the first tally, "a", becomes the victim, because the pointer is no longer null when
      // "b" comes round. That leaves "b" to show that dispatch neither stops nor skips a receiver
      // after the removal.
      if (c.destroy && !rearranger->victim) rearranger->victim = tally;
    }
    go->AddComponent<Animator>()->SetController(AnimatorController::Load(json::parse(kEvents), "bounce.json"));
    world.StepFrames(3);  // Start at 0, Mid at 0.25
    EXPECT_EQ(log, c.heard);
  }
}

// Left keys Arm and Head, Right keys Arm alone, so one fade covers both a bone with two keyed ends
// and a bone with one.
TEST_F(AnimatorTest, ACrossFadeBlendsPositionsAndRotationsByTheElapsedFraction) {
  ASSERT_TRUE(Use(R"({
    "parameters": [{"name": "Swap", "type": "trigger"}],
    "clips": [
      {"name": "Left", "bones": [{"path": "Arm", "position": {"x": 0, "y": 0, "z": 0}, "rotation": {"y": 0}},
                                 {"path": "Head", "position": {"y": 2}}]},
      {"name": "Right", "bones": [{"path": "Arm", "position": {"x": 10, "y": 0, "z": 0}, "rotation": {"y": 90}}]}],
    "states": [{"name": "Left", "clip": "Left"}, {"name": "Right", "clip": "Right"}],
    "transitions": [{"from": "Left", "to": "Right", "duration": 0.5,
                     "conditions": [{"mode": "if", "parameter": "Swap"}]}]})"));
  // Steps of 0.125 s are exact in binary, so four of them make the 0.5 s duration without rounding
  // and the fade's end falls on a known frame.
  tw.host().SetStep(0.125);
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(head->localPosition().y, 2.0f);

  animator->SetTrigger("Swap");
  // The fade begins with zero time elapsed. Until it completes, the state being left stays the
  // current one and the target is reported as the next.
  tw.StepFrames(1);  // the fade starts
  ASSERT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Right");
  EXPECT_EQ(State(), "Left");
  tw.StepFrames(2);  // 0.25 of 0.5 s
  // Half the fade has passed, so Arm is halfway from 0 to 10 and from 0 to 90 degrees. Head goes
  // from 2 towards its bind height of 0 and stands at 1.
  EXPECT_NEAR(arm->localPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(arm->localEulerAngles().y, 45.0f, 1e-2f);
  EXPECT_NEAR(head->localPosition().y, 1.0f, 1e-4f);  // keyed by one side only: blends to its bind pose

  // Elapsed time reaches 0.5 s, the fade closes and Right becomes current. Head settles at its
  // bind height instead of keeping the 2 that Left had given it.
  tw.StepFrames(2);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(State(), "Right");
  EXPECT_NEAR(arm->localPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(head->localPosition().y, 0.0f, 1e-4f);
}

// The clip states no length, yet the expected times fit one second, the time of its last key, so
// each 0.1 s frame at full speed adds 0.1 to the normalized time.
TEST_F(AnimatorTest, TheSpeedParameterTheAnimatorSpeedAndTheTimeScaleAllScalePlayback) {
  ASSERT_TRUE(Use(R"({
    "parameters": [{"name": "speed", "type": "float", "default": 1}, {"name": "reset", "type": "trigger"}],
    "clips": [{"name": "Swing", "loop": true,
               "bones": [{"path": "Arm", "rotation": {"x": {"linear": [[0, 0], [0.5, 80], [1, 0]]}}}]}],
    "states": [{"name": "Needle", "clip": "Swing", "speedParameter": "speed"}],
    "transitions": [{"from": "any state", "to": "Needle", "canTransitionToSelf": true,
                     "conditions": [{"mode": "if", "parameter": "reset"}]}]})"));
  tw.host().SetStep(0.1);
  struct Step {
    const char* what;
    float speedParameter;
    float animatorSpeed;
    float timeScale;
    int frames;
    float normalizedTime;  // after the frames
  };
  // The rows build on one another, so their order matters. Four frames at 0.5 give 0.2, and a
  // parameter of 0 holds it there. One frame at double speed adds 0.2, making 0.4; doubled and
  // halved together it adds 0.1, making 0.5; a time scale of 0 holds that.
  const Step steps[] = {
      {"at half speed", 0.5f, 1.0f, 1.0f, 4, 0.2f},
      {"frozen by the parameter", 0.0f, 1.0f, 1.0f, 5, 0.2f},
      {"doubled by the animator", 1.0f, 2.0f, 1.0f, 1, 0.4f},
      {"halved by the time scale", 1.0f, 2.0f, 0.5f, 1, 0.5f},
      {"frozen by the time scale", 1.0f, 1.0f, 0.0f, 3, 0.5f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    animator->SetFloat("speed", s.speedParameter);
    animator->speed = s.animatorSpeed;
    Time::SetTimeScale(s.timeScale);
    tw.StepFrames(s.frames);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, s.normalizedTime, 1e-4f);
  }
  EXPECT_NEAR(arm->localEulerAngles().x, 80.0f, 1e-2f);  // the needle at the top of its swing

  // The time scale was left at 0 by the last row and is restored before the reset. The state then
  // re-enters itself through the any-state transition and starts again from 0.
  Time::SetTimeScale(1.0f);
  animator->SetTrigger("reset");
  tw.StepFrames(1);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-4f);
}

// The upper layer is mixed over the result of the one below: 0 and 10 at a weight of 0.25 give
// 2.5. At full weight the base no longer shows and Arm stands at 10.
TEST_F(AnimatorTest, AnUpperLayerBlendsOverTheBaseByItsWeight) {
  ASSERT_TRUE(Use(R"({
    "clips": [{"name": "Low", "bones": [{"path": "Arm", "position": {"x": 0}}]},
              {"name": "High", "bones": [{"path": "Arm", "position": {"x": 10}}]}],
    "layers": [{"states": [{"name": "Low", "clip": "Low"}]},
               {"name": "Upper", "weight": 0.25, "states": [{"name": "High", "clip": "High"}]}]})"));
  tw.StepFrames(1);
  EXPECT_NEAR(arm->localPosition().x, 2.5f, 1e-4f);
  animator->SetLayerWeight(1, 1.0f);
  tw.StepFrames(1);
  EXPECT_NEAR(arm->localPosition().x, 10.0f, 1e-4f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Upper.High"));
}

TEST_F(AnimatorTest, EulerAndQuaternionCurvesRotateBonesLikeTheTransformDoes) {
  ASSERT_TRUE(Use(R"({
    "clips": [{"name": "Pose", "bones": [
      {"path": "Arm", "rotation": {"x": 30, "y": 200, "z": -60}},
      {"path": "Head", "quaternion": {"x": 0, "y": 2, "z": 0, "w": 2}},
      {"path": "Arm/Hand", "rotation": {"y": {"linear": [[0, 0], [1, 90]]}}}]}],
    "states": [{"name": "Pose", "clip": "Pose"}]})"));
  // The hand is turned after the controller was set but before the first frame, and the clip still
  // treats this turn as the bind pose. The clip keys only y, so x keeps its 10 degrees.
  hand->SetLocalEulerAngles({10, 0, 0});  // the bind pose keeps the axes the clip leaves alone
  tw.host().SetStep(0.25);
  tw.StepFrames(1);
  // In the order of the bones below. The quaternion (0, 2, 0, 2) is not of unit length;
  // normalized, it is a 90 degree turn about y. The hand's curve runs from 0 to 90 over one
  // second, so a 0.25 s frame gives 22.5.
  const glm::quat expected[] = {Transform::FromEuler({30, 200, -60}),
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
                                Transform::FromEuler({10, 22.5f, 0})};
  const Transform* bones[] = {arm, head, hand};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(bones[i]->name());
    // A quaternion and its negative describe the same rotation, so the dot product of equal
    // rotations can be 1 or -1. The absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(bones[i]->localRotation(), expected[i])), 1.0f, 1e-5f);
  }
}

// The clip moves 2 units along local z per 1 s pass. Over 1.5 s that is 2 for the whole pass and 1
// for the half, and with the object turned 90 degrees about y the 3 units show up on world x.
TEST_F(AnimatorTest, RootMotionMovesTheObjectAlongItsOwnAxesOnlyWhenApplied) {
  for (bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "applied" : "not applied");
    // Position and facing are put back for each case, since the root motion of one run would
    // otherwise add to the next.
    fighter->transform().SetPosition({0, 0, 0});
    fighter->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    Use(R"({
      "clips": [{"name": "Walk", "length": 1, "loop": true, "rootMotion": {"z": {"linear": [[0, 0], [1, 2]]}}}],
      "states": [{"name": "Walk", "clip": "Walk"}]})");
    animator->applyRootMotion = apply;
    // The fourth frame of 0.25 s ends a pass. The curve's value drops from 2 back to 0 there, and
    // counting that drop as movement would throw the object back and give 1 instead of 3.
    StepSeconds(1.5, 0.25);  // across the loop's wrap
    const glm::vec3 p = fighter->transform().position();
    EXPECT_NEAR(p.x, apply ? 3.0f : 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  }
}

// The repeat of each call must stay silent, and so must GetBool on a name that SetTrigger has
// already reported. A parameter of the wrong type and an unknown state get their own messages, and
// the exact comparison of the log shows there is nothing more.
TEST_F(AnimatorTest, AnUnknownParameterIsWarnedAboutOncePerName) {
  ASSERT_TRUE(Use(kChain));
  animator->SetTrigger("Jumpp");
  animator->SetTrigger("Jumpp");
  EXPECT_FALSE(animator->GetBool("Jumpp"));
  animator->SetFloat("Go", 1.0f);
  animator->SetFloat("Go", 2.0f);
  animator->Play("Jabb");
  animator->Play("Jabb");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[warning] Animator 'Fighter': parameter \"Jumpp\" does not exist",
                             "[warning] Animator 'Fighter': parameter \"Go\" is a trigger, not a float",
                             "[warning] Animator 'Fighter': state \"Jabb\" does not exist in layer 0",
                         }));
  // Play with an unknown state name leaves the current state as it was.
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AParameterHandleSetsLikeTheNameOnlyUnderItsOwnController) {
  constexpr const char* kParams = R"({
    "parameters": [{"name": "Walk", "type": "bool"}, {"name": "N", "type": "int"}, {"name": "F", "type": "float"}],
    "clips": [{"name": "Loop", "length": 1, "loop": true}],
    "states": [{"name": "Idle", "clip": "Loop"}, {"name": "Walk", "clip": "Loop"}],
    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"mode": "if", "parameter": "Walk"}]}]})";
  ASSERT_TRUE(Use(kParams));
  const Animator::ParameterHandle walk = animator->FindParameter("Walk");
  const Animator::ParameterHandle n = animator->FindParameter("N");
  const Animator::ParameterHandle f = animator->FindParameter("F");
  const Animator::ParameterHandle missing = animator->FindParameter("Walkk");
  // The second lookup of the same missing name adds no line, which the log comparison further down
  // confirms.
  animator->FindParameter("Walkk");
  EXPECT_TRUE(animator->HandleFits(walk));
  EXPECT_EQ(missing.index, -1);

  animator->SetBool(walk, true);
  animator->SetInteger(n, 3);
  animator->SetFloat(f, 0.5f);
  // A handle of another type or an unknown one changes nothing.
  animator->SetInteger(walk, 7);
  // The integer keeps its 3. These mismatched calls by handle are silent too, unlike SetFloat by
  // name on a trigger: the log below holds the failed lookup and nothing else.
  animator->SetFloat(n, 9.0f);
  animator->SetBool(missing, true);
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->GetInteger("N"), 3);
  EXPECT_EQ(animator->GetFloat("F"), 0.5f);
  StepSeconds(1.0 / 60, 1.0 / 60);
  EXPECT_EQ(State(), "Walk");  // the set bool took the transition as SetBool("Walk") would
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] Animator 'Fighter': parameter \"Walkk\" does not exist"}));

  // Under a new controller the old handles do nothing until found again.
  ASSERT_TRUE(Use(kParams));
  // The new controller comes from the same text, so "Walk" has the same position in it and an
  // index alone would still look right. The handle is refused because it was found under the other
  // controller.
  EXPECT_FALSE(animator->HandleFits(walk));
  animator->SetBool(walk, true);
  EXPECT_FALSE(animator->GetBool("Walk"));
  animator->SetBool(animator->FindParameter("Walk"), true);
  EXPECT_TRUE(animator->GetBool("Walk"));
}

// The 0.5 s spent disabled must not count: 0.3 s before and 0.1 s after give 0.4, where a clock
// that kept running would give 0.9. The system's count changes as soon as the animator is switched
// off, without waiting for a frame.
TEST_F(AnimatorTest, ADisabledAnimatorLeavesTheFrameAndResumesWhereItStopped) {
  ASSERT_TRUE(Use(kChain));
  AnimatorSystem& system = tw.world().Statics<AnimatorSystem>();
  EXPECT_EQ(system.count(), 1u);
  StepSeconds(0.3, 0.1);
  animator->SetEnabled(false);
  EXPECT_EQ(system.count(), 0u);
  StepSeconds(0.5, 0.1);
  animator->SetEnabled(true);
  StepSeconds(0.1, 0.1);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.4f, 1e-4f);
}

// A path that leads nowhere costs a warning and that bone alone; Arm/Hand from the same clip is
// still posed.
TEST_F(AnimatorTest, RebindFindsBonesAddedLaterAndWarnsAboutMissingOnes) {
  ASSERT_TRUE(Use(R"({
    "clips": [{"name": "Pose", "bones": [{"path": "Arm/Hand", "position": {"x": 4}},
                                         {"path": "Arm/Finger", "position": {"x": 7}}]}],
    "states": [{"name": "Pose", "clip": "Pose"}]})"));
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(hand->localPosition().x, 4.0f);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] Animator 'Fighter': bone \"Arm/Finger\" not found"});

  Transform* finger = &tw.Create("Finger", &arm->gameObject())->transform();
  // The paths are looked up again, so the clip's key for Arm/Finger now lands on the child created
  // after the controller was set.
  animator->Rebind();
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(finger->localPosition().x, 7.0f);
}

TEST(AnimatorController, LogsEachProblemWithTheFileAndFieldAndDropsOnlyThatPart) {
  testing::TestWorld tw;
  testing::LogCapture log(tw.world());
  struct Case {
    const char* what;
    const char* text;
    bool loads;
    std::vector<std::string> lines;
  };
  const std::string p = "[error] Animator controller 'fighter.json': ";
  // Indexes in the messages count from 0, so "transition 1" is the second. One mistake can give
  // two lines: a misspelt hasExitTime is reported as unknown, and the transition, left with
  // neither conditions nor an exit time, is then dropped. 4294967296 is 2^32, one more than 32
  // bits can hold, and 1e300 is far beyond a float. Loading fails outright in the two last cases,
  // where no state can be had.
  const Case cases[] = {
      {"a misspelt state", R"({"states": [{"name": "Idle"}, {"name": "Jab"}],
         "parameters": [{"name": "Jab", "type": "trigger"}],
         "transitions": [{"from": "Idle", "to": "Jab", "conditions": [{"mode": "if", "parameter": "Jab"}]},
                         {"from": "Idle", "to": "Jabb", "conditions": [{"mode": "if", "parameter": "Jab"}]}]})",
       true, {p + "transition 1 names unknown state \"Jabb\""}},
      {"a condition on a missing parameter", R"({"states": [{"name": "Idle"}],
         "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"mode": "if", "parameter": "Jumpp"}]}]})",
       true, {p + "transition 0 condition 0 names unknown parameter \"Jumpp\"", p + "transition 0 is dropped with its bad condition"}},
      {"a mode that does not fit", R"({"states": [{"name": "Idle"}], "parameters": [{"name": "Grounded", "type": "bool"}],
         "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"mode": "greater", "parameter": "Grounded"}]}]})",
       true,
       {p + "transition 0 condition 0 mode \"greater\" does not fit the bool parameter \"Grounded\"",
        p + "transition 0 is dropped with its bad condition"}},
      {"an any-state transition without conditions", R"({"states": [{"name": "Idle"}],
         "transitions": [{"from": "any state", "to": "Idle"}]})",
       true, {p + "transition 0 from any state needs conditions; dropped"}},
      {"a misspelt field", R"({"states": [{"name": "Idle"}],
         "transitions": [{"from": "Idle", "to": "Idle", "hasExitTme": true}]})",
       true, {p + "transition 0 has an unknown field \"hasExitTme\"", p + "transition 0 needs conditions or an exit time; dropped"}},
      {"an unknown clip", R"({"states": [{"name": "Idle", "clip": "Idel"}]})", true,
       {p + "state \"Idle\" names unknown clip \"Idel\"; it plays nothing"}},
      {"a bad curve in a clip", R"({"clips": [{"name": "Idle", "bones": [{"path": "Arm", "position": {"x": "left"}}]}],
         "states": [{"name": "Idle", "clip": "Idle"}]})",
       true,
       {p + "clip \"Idle\" bone \"Arm\" position.x: a curve must be a number or an object with \"keys\", "
            "\"linear\", \"constant\" or \"smooth\""}},
      {"an upper layer's state", R"({"layers": [{"states": [{"name": "Idle"}]},
         {"name": "Arms", "states": [{"name": "Wave", "clip": "Wav"}]}]})",
       true, {p + "layer \"Arms\" state \"Wave\" names unknown clip \"Wav\"; it plays nothing"}},
      {"numbers their fields cannot hold", R"({"parameters": [{"name": "Count", "type": "int", "default": 4294967296},
         {"name": "Speed", "type": "float", "default": 1e300}],
         "clips": [{"name": "Idle", "length": 1, "events": [{"time": 0, "functionName": "F", "intParameter": 4294967296}]}],
         "states": [{"name": "Idle", "clip": "Idle"}]})",
       true,
       {p + "parameter 0 (\"Count\") has a \"default\" that is not a int; using the neutral value",
        p + "parameter 1 (\"Speed\") has a \"default\" that is not a float; using the neutral value",
        p + "clip \"Idle\" event 0: a parameter has the wrong type (float, integer, text); dropped"}},
      {"no states", R"({"states": []})", false, {p + "the base layer has no usable state"}},
      {"not an object", R"([1, 2])", false, {p + "the document must be a JSON object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing between cases lets the whole log be compared, so an extra or repeated message fails
    // the test as surely as a missing one.
    log.Clear();
    auto controller = AnimatorController::Load(json::parse(c.text), "fighter.json");
    EXPECT_EQ(controller != nullptr, c.loads);
    EXPECT_EQ(log.lines(), c.lines);
  }
}

TEST(AnimatorController, LoadsFilesThroughTheWorldsFileSystemAndReportsBadOnes) {
  testing::TestWorld tw;
  testing::LogCapture log(tw.world());
  tw.files().WriteFile("/content/ok.json", R"({"states": [{"name": "Idle"}]})");
  tw.files().WriteFile("/content/torn.json", R"({"states": [)");
  // The brackets balance, so this is well-formed JSON and is turned down for its depth, not its
  // syntax. At 100000 levels it would put heavy strain on a parser that recurses without a limit.
  tw.files().WriteFile("/content/deep.json", R"({"states": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  auto ok = AnimatorController::LoadFile("/content/ok.json");
  ASSERT_TRUE(ok);
  // States listed at the top level of the document end up in the first layer.
  EXPECT_EQ(ok->layers()[0].states[0].name, "Idle");
  EXPECT_FALSE(AnimatorController::LoadFile("/content/torn.json"));
  EXPECT_FALSE(AnimatorController::LoadFile("/content/missing.json"));
  EXPECT_FALSE(AnimatorController::LoadFile("/content/deep.json"));
  // The lines come in the order of the calls and carry the path given to LoadFile. The good file
  // adds none.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] Animator controller '/content/torn.json': the file is not valid JSON",
                             "[error] Animator controller '/content/missing.json': the file is missing or unreadable",
                             "[error] Animator controller '/content/deep.json': the file is nested deeper than 64 levels",
                         }));
}

}  // namespace
}  // namespace engine
