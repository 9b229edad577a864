// Routines: when each kind of wait ends under different time scales, nesting, and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitEndOfFrame;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;
using engine::testing::TestWorld;

// Test component whose routines leave traces that a test reads back: Ended() stamps the clock when
// a wait is over, and the other routines append lines to `log` in the order they run.
class Runner : public Component {
 public:
  std::vector<std::string> log;
  // Zero means the wait has not ended: the routines resume no earlier than frame 1, so a finished
  // wait cannot leave 0 here.
  uint64_t endedFrame = 0;
  float endedRealtime = -1;

  Routine WaitGame(float seconds) {
    co_await WaitSeconds{seconds};
    Ended();
  }
  Routine WaitReal(float seconds) {
    co_await WaitRealSeconds{seconds};
    Ended();
  }
  Routine Steps() {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame " + std::to_string(engine::Time::frameCount()));
    co_await WaitEndOfFrame{};
    log.push_back("end of frame " + std::to_string(engine::Time::frameCount()));
  }
  Routine Inner(int depth) {
    log.push_back("inner " + std::to_string(depth) + " in");
    co_await NextFrame{};
    // The caller stays suspended until the awaited routine has finished, so "inner 1 out" is
    // logged before "inner 2 out".
    if (depth > 1) co_await Inner(depth - 1);
    log.push_back("inner " + std::to_string(depth) + " out");
  }
  Routine Outer() {
    log.push_back("outer in");
    co_await Inner(2);
    log.push_back("outer out");
  }
  // Has no exit of its own and logs one "tick" per frame, so it ends only when something stops it.
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
  // Marks where the LateUpdate phase falls among the routine lines; tests that don't care about it
  // erase these entries.
  void LateUpdate() override { log.push_back("late"); }

 private:
  void Ended() {
    endedFrame = engine::Time::frameCount();
    endedRealtime = engine::Time::realtimeSinceStartup();
  }
};

class Routines : public ::testing::Test {
 protected:
  Runner* MakeRunner() { return tw.Create("runner")->AddComponent<Runner>(); }
  TestWorld tw;
};

TEST_F(Routines, WaitSecondsFollowsTheTimeScale) {
  struct Case {
    float timeScale;
    float seconds;
    uint64_t endFrame;  // 0: never within the run
  };
  const Case cases[] = {
      {1.0f, 1.0f, 60},   // 60 frames of 1/60 s
      {0.2f, 1.0f, 300},  // slow motion: five times as many frames
      {1.0f, 0.0f, 1},    // no wait still yields until the next frame
      {0.0f, 1.0f, 0},    // a stopped clock never ends the wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " seconds " << c.seconds);
    // A new world for each case starts the frame count afresh, which the expected end frames rely
    // on.
    TestWorld world;
    engine::Time::SetTimeScale(c.timeScale);
    auto* r = world.Create("r")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->WaitGame(c.seconds));
    // Must exceed the longest finite wait, 300 frames; a wait still running after 400 counts as
    // one that does not end.
    world.StepFrames(400);
    EXPECT_EQ(r->endedFrame, c.endFrame);
    EXPECT_EQ(h.running(), c.endFrame == 0);
  }
}

TEST_F(Routines, WaitRealSecondsIgnoresTheTimeScale) {
  engine::Time::SetTimeScale(0.0f);
  Runner* r = MakeRunner();
  r->StartRoutine(r->WaitReal(0.5f));
  // 29 frames of 1/60 s make about 0.483 s, just short of the wait; the thirtieth brings it to 0.5
  // s.
  tw.StepFrames(29);
  EXPECT_EQ(r->endedFrame, 0u);
  tw.StepFrames(1);
  EXPECT_EQ(r->endedFrame, 30u);
  EXPECT_NEAR(r->endedRealtime, 0.5f, 1e-4f);
}

TEST_F(Routines, RunAtOnceToTheFirstWaitThenOncePerPhase) {
  Runner* r = MakeRunner();
  // Uses up frame 1, so the routine resumes in frame 2, and the "late" that frame logged is
  // cleared before the start.
  tw.StepFrames(1);
  r->log.clear();
  r->StartRoutine(r->Steps());
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
  tw.StepFrames(1);
  // Resumed after Update and before LateUpdate, then again at the end of the same frame.
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "frame 2", "late", "end of frame 2"}));
}

TEST_F(Routines, NestedRoutinesRunToTheirEndInsideTheirCaller) {
  Runner* r = MakeRunner();
  RoutineHandle h = r->StartRoutine(r->Outer());
  // The two nested Inner calls wait one frame each, so three steps leave one to spare.
  tw.StepFrames(3);
  std::erase(r->log, "late");
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer in", "inner 2 in", "inner 1 in", "inner 1 out", "inner 2 out",
                                              "outer out"}));
  EXPECT_FALSE(h.running());
}

TEST_F(Routines, StopWithTheirObjectOrTheirHandle) {
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas capture nothing and get all they
    // touch as arguments.
    void (*stop)(TestWorld&, Runner*, RoutineHandle&);
  };
  const Case cases[] = {
      {"handle", [](TestWorld&, Runner*, RoutineHandle& h) { h.Stop(); }},
      {"deactivate", [](TestWorld&, Runner* r, RoutineHandle&) { r->gameObject().SetActive(false); }},
      {"deactivate parent",
       [](TestWorld& w, Runner* r, RoutineHandle&) {
         GameObject* parent = w.Create("parent");
         r->transform().SetParent(&parent->transform());
         // Only the parent is switched off; the runner's own active flag is left alone, so this
         // covers inactivity inherited through the hierarchy.
         parent->SetActive(false);
       }},
      {"destroy", [](TestWorld&, Runner* r, RoutineHandle&) { engine::Objects::Destroy(&r->gameObject()); }},
      {"stop all", [](TestWorld&, Runner* r, RoutineHandle&) { r->StopAllRoutines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld world;
    auto* r = world.Create("r")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Forever());
    world.StepFrames(2);
    std::erase(r->log, "late");
    // Two ticks in two frames prove that the routine was alive before it is stopped; without this
    // the checks below could pass on one that had not run.
    ASSERT_EQ(r->log.size(), 2u);
    c.stop(world, r, h);
    world.StepFrames(1);  // a destroyed runner is gone after this frame
    EXPECT_FALSE(h.running());
    // The scheduler must also have dropped its entry, not merely have the handle report a stopped
    // routine.
    EXPECT_EQ(world.world().routines().count(), 0u);
  }
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
  Runner* r = MakeRunner();
  RoutineHandle h = r->StartRoutine(r->Forever());
  // Disabling silences LateUpdate too, so the log holds ticks alone and needs no erasing.
  // Deactivating the object, by contrast, stops the routine.
  r->SetEnabled(false);
  tw.StepFrames(2);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick", "tick"}));
  EXPECT_TRUE(h.running());
}

TEST_F(Routines, WaitUntilChecksItsPredicateFromTheNextFrame) {
  Runner* r = MakeRunner();
  int checks = 0;
  bool open = false;
  // The captures live in the closure, not in the coroutine frame, so the lambda needs a name that
  // outlives the routine; calling a temporary would leave them dangling.
  auto gate = [&]() -> Routine {
    co_await WaitUntil{[&] {
      ++checks;
      return open;
    }};
    r->log.push_back("through");
  };
  RoutineHandle h = r->StartRoutine(gate());
  // Starting the routine reaches the wait but does not evaluate the predicate; after that it is
  // called once a frame, so three frames give three checks.
  EXPECT_EQ(checks, 0);
  tw.StepFrames(3);
  EXPECT_EQ(checks, 3);
  open = true;
  tw.StepFrames(1);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "through"), 1);
}

TEST_F(Routines, AreRefusedOnAnInactiveObject) {
  engine::testing::LogCapture log(tw.world());
  Runner* r = MakeRunner();
  r->gameObject().SetActive(false);
  RoutineHandle h = r->StartRoutine(r->Forever());
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Routine 'runner' could not be started because the game object is inactive"));
}

TEST_F(Routines, ARoutineMayStopItselfAndDestroyItsObject) {
  Runner* r = MakeRunner();
  RoutineHandle self;
  auto quitter = [&]() -> Routine {
    // This wait has to come first: the body runs inside StartRoutine up to here, and `self` is
    // assigned only after that call returns.
    co_await NextFrame{};
    // Stopping from within does not cut the body short: the Destroy below still runs, and the
    // routine is simply not resumed after its next wait.
    self.Stop();
    engine::Objects::Destroy(&r->gameObject());
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after stopping itself";
  };
  self = r->StartRoutine(quitter());
  tw.StepFrames(3);
  EXPECT_FALSE(self.running());
  EXPECT_EQ(tw.world().gameObjects().size(), 0u);
}

}  // namespace
