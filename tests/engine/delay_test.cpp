// Component::Delay: a delay runs its action once on game time (stretched by the time scale, held
// at 0), in start order with the other routines, and is dropped with its object or by its handle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/objects.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"

namespace {

using engine::testing::TestWorld;

// Delay comes from Component, so an empty subclass is enough to call it.
class Host : public engine::Component {};

class DelayTest : public ::testing::Test {
 protected:
  TestWorld tw;
  // Must stay declared after `tw`, because members are initialised in order and this one is
  // created in that world.
  Host* host = tw.Create("Host")->AddComponent<Host>();
  std::vector<std::string> fired;
};

TEST_F(DelayTest, TheActionRunsOnceAfterTheGameSecondsAtEveryTimeScale) {
  struct Case {
    float timeScale;
    double realSeconds;  // the wall time a 1 s delay takes
  };
  for (const Case& c : {Case{1.0f, 1.0}, Case{0.5f, 2.0}, Case{2.0f, 0.5}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    engine::Time::SetTimeScale(c.timeScale);
    int calls = 0;
    host->Delay(1.0f, [&calls] { ++calls; });
    // Stops just short of one game second: at scale 0.5, 1.95 real seconds make 0.975 game
    // seconds, and the next 0.1 brings the total to 1.025.
    tw.StepSeconds(c.realSeconds - 0.05);
    EXPECT_EQ(calls, 0) << "not before a game second";
    tw.StepSeconds(0.1);
    EXPECT_EQ(calls, 1);
    // Runs on well past the end to show that the delay does not repeat.
    tw.StepSeconds(2);
    EXPECT_EQ(calls, 1) << "once";
  }
}

TEST_F(DelayTest, ATimeScaleOfZeroHoldsTheDelay) {
  int calls = 0;
  host->Delay(0.5f, [&calls] { ++calls; });
  engine::Time::SetTimeScale(0.0f);
  tw.StepSeconds(3);
  EXPECT_EQ(calls, 0);
  engine::Time::SetTimeScale(1.0f);
  // The three real seconds at scale 0 counted for nothing, so the full 0.5 is still to run.
  tw.StepSeconds(0.6);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayTest, DelaysEndingTogetherRunInStartOrder) {
  Host* other = tw.Create("Other")->AddComponent<Host>();
  host->Delay(0.25f, [this] { fired.push_back("first"); });
  // Started on another object between two delays of `host`, so the order has to hold across
  // components and not just within one.
  other->Delay(0.25f, [this] { fired.push_back("second"); });
  host->Delay(0.25f, [this] { fired.push_back("third"); });
  tw.StepSeconds(0.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(DelayTest, ADelayIsDroppedWithItsObjectItsDeactivationOrItsHandle) {
  struct Case {
    const char* how;
    std::function<void(Host&, engine::RoutineHandle&)> end;
  };
  const Case cases[] = {
      {"destroyed", [](Host& h, engine::RoutineHandle&) { engine::Objects::Destroy(&h.gameObject()); }},
      {"deactivated", [](Host& h, engine::RoutineHandle&) { h.gameObject().SetActive(false); }},
      {"stopped", [](Host&, engine::RoutineHandle& handle) { handle.Stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Host* h = tw.Create(c.how)->AddComponent<Host>();
    int calls = 0;
    engine::RoutineHandle handle = h->Delay(0.5f, [&calls] { ++calls; });
    // Leaves the 0.5 s delay pending, so it is ended midway; the full second stepped afterwards
    // passes the time it would have fired.
    tw.StepSeconds(0.2);
    c.end(*h, handle);
    tw.StepSeconds(1);
    EXPECT_EQ(calls, 0);
  }
}

TEST_F(DelayTest, AnEmptyFunctionIsNeverCalledAndAZeroDelayWaitsForTheNextFrame) {
  // Calling an empty std::function throws std::bad_function_call, so the delay has to check for
  // one before running it.
  host->Delay(0.1f, std::function<void()>());
  int calls = 0;
  host->Delay(0.0f, [&calls] { ++calls; });
  EXPECT_EQ(calls, 0) << "never inside the call";
  tw.StepFrames(2);
  EXPECT_EQ(calls, 1);
  tw.StepSeconds(0.2);  // the empty one's end passes quietly
}

}  // namespace
