/*
 * Checks the host layer through the static facades a game calls: opening URLs, screen settings,
 * clocks, work posted to the main thread and the end of a run. Each test builds its own TestWorld,
 * drives it through Application, Screen, Time or World::Post, then reads back what the headless
 * host recorded or what the facades report. Frames advance only when a test steps them, so clock
 * values and the frame in which posted work runs are exact enough to assert.
 */
#include "engine/host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {

// The URL goes in unescaped, so a refused newline or control byte has to turn up in the log line
// just as it was passed.
std::string RefusalLine(const std::string& url) {
  return "OpenURL refused: \"" + url + "\" is not an http, https or market URL";
}

TEST(Host, OpensOnlyHttpHttpsAndMarketURLs) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.org", true},
      {"http://x", true},
      {"market://details?id=com.ringside.game", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https:", false},
      {":", false},
      {"intent://x", false},
      {"https://a b", false},
      {"https://example.org/\nfile:///etc/passwd", false},
      {"https://example.org/\tx", false},
      {"https://example.org/\x7f", false},
      {"; rm -rf /", false},
      {"https ://example.org", false},
  };
  for (const Case& c : cases) {
    // PrintToString quotes and escapes the URL, so the empty and control-character cases stay
    // readable in a failure.
    SCOPED_TRACE(::testing::PrintToString(c.url));
    // A new world for each case starts with no opened URLs and an empty log, so the exact checks
    // below see this case alone.
    testing::TestWorld tw;
    testing::LogCapture log(tw.world());

    EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
    // The predicate has to give the same answer as the call that acts on it.
    EXPECT_EQ(Host::IsOpenableURL(c.url), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(tw.host().openedURLs(), std::vector<std::string>{c.url});
      EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
    } else {
      EXPECT_TRUE(tw.host().openedURLs().empty());
      EXPECT_TRUE(log.Contains(LogLevel::Error, RefusalLine(c.url))) << ::testing::PrintToString(log.lines());
    }
  }
}

TEST(Host, ReceivesEveryScreenSettingTheGameAsksFor) {
  testing::TestWorld tw;
  ASSERT_TRUE(tw.host().screenSettings().empty());
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_EQ(Application::vSyncCount(), 1);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::SystemSetting);

  Application::SetTargetFrameRate(30);
  ASSERT_EQ(tw.host().screenSettings().size(), 1u);
  EXPECT_EQ(tw.host().screenSettings().back().targetFrameRate, 30);

  // Each change hands over the whole set, so the host never loses an earlier setting.
  Application::SetVSyncCount(0);
  Screen::SetSleepTimeout(Screen::NeverSleep);
  // One entry per setter call: the frame rate, then vSync, then the sleep timeout.
  ASSERT_EQ(tw.host().screenSettings().size(), 3u);
  const ScreenSettings& last = tw.host().screenSettings().back();
  EXPECT_EQ(last.targetFrameRate, 30);
  EXPECT_EQ(last.vSyncCount, 0);
  // The host gets the plain number behind NeverSleep, so a change to that constant fails here.
  EXPECT_EQ(last.sleepTimeout, -1);

  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(Application::vSyncCount(), 0);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
}

TEST(Host, ReportsTheScreenItIsOn) {
  testing::TestWorld tw;
  tw.host().SetScreen(ScreenInfo{720, 1280, 326.5f});
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  EXPECT_FLOAT_EQ(Screen::dpi(), 326.5f);

  // Read live: a rotated or resized screen shows at once.
  tw.host().SetScreen(ScreenInfo{1280, 720, 326.5f});
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
}

// At timeScale 0.5, six frames of 1/60 s bring realtimeSinceStartup to 0.1 but time to 0.05.
TEST(Host, HeadlessClockAdvancesByTheStepScaledByTimeScale) {
  struct Case {
    float timeScale;
    float effectiveScale;
  };
  // A negative scale is taken as a stop; real time runs on regardless.
  const Case cases[] = {{1, 1}, {0.5f, 0.5f}, {2, 2}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("timeScale " + std::to_string(c.timeScale));
    testing::TestWorld tw;
    const double step = tw.host().step();
    ASSERT_DOUBLE_EQ(step, 1.0 / 60.0);
    Time::SetTimeScale(c.timeScale);
    EXPECT_EQ(Time::frameCount(), 0u);

    for (int frame = 1; frame <= 6; ++frame) {
      tw.StepFrames(1);
      EXPECT_EQ(Time::frameCount(), uint64_t(frame));
      // Running totals get a wider tolerance than the per-frame deltas because rounding adds up
      // over the frames.
      EXPECT_NEAR(Time::realtimeSinceStartup(), frame * step, 1e-6);
      EXPECT_NEAR(Time::deltaTime(), step * c.effectiveScale, 1e-7);
      EXPECT_NEAR(Time::unscaledDeltaTime(), step, 1e-7);
      EXPECT_NEAR(Time::time(), frame * step * c.effectiveScale, 1e-6);
      EXPECT_NEAR(Time::unscaledTime(), frame * step, 1e-6);
    }
  }
}

TEST(Host, HeadlessClockFollowsAChangedStep) {
  testing::TestWorld tw;
  tw.StepFrames(2);
  tw.host().SetStep(0.1);
  tw.StepFrames(1);
  EXPECT_NEAR(Time::deltaTime(), 0.1f, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0 / 60.0 + 0.1, 1e-6);
}

TEST(Host, CapsALongFrameAtTheMaximumDeltaTime) {
  testing::TestWorld tw;
  ASSERT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
  Time::SetTimeScale(0.5f);
  // Stepping the world directly supplies a frame length other than the host's step. The cap comes
  // before the scale: 2.0 becomes 1/3, then half of that is 1/6. Scaling first would give 1.0,
  // capped to 1/3.
  tw.world().Step(2.0);

  // Game clocks move by the cap; the real clock moves by the whole hitch.
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(Time::time(), 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
  EXPECT_EQ(Time::frameCount(), 1u);

  // A frame under the cap is not touched by it.
  tw.world().Step(0.25);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.25f);
}

TEST(Host, RunsWorkPostedFromAnotherThreadOnceOnTheNextStepOnTheMainThread) {
  testing::TestWorld tw;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  World* currentWhenRun = nullptr;

  std::thread worker([&] {
    tw.world().Post([&] {
      ranOn.push_back(std::this_thread::get_id());
      currentWhenRun = World::Current();
    });
  });
  // Joining first makes the next check meaningful: the post is already queued, yet nothing has
  // run.
  worker.join();
  EXPECT_TRUE(ranOn.empty());

  tw.StepFrames(1);
  ASSERT_EQ(ranOn.size(), 1u);
  EXPECT_EQ(ranOn[0], mainThread);
  // Posted work may use the facades: it runs inside the frame, with this World current.
  EXPECT_EQ(currentWhenRun, &tw.world());

  // Further frames must find the queue drained.
  tw.StepFrames(2);
  EXPECT_EQ(ranOn.size(), 1u);
}

TEST(Host, RunsEveryPostFromManyThreadsExactlyOnce) {
  testing::TestWorld tw;
  constexpr int kThreads = 8;
  constexpr int kPostsEach = 500;
  std::vector<int> runs(kThreads * kPostsEach, 0);  // touched on the main thread only

  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      // Each post owns one slot, from 0 up to 7 * 500 + 499 = 3999. The index is copied into the
      // closure because i has moved on by the time the work runs.
      for (int i = 0; i < kPostsEach; ++i) tw.world().Post([&runs, n = t * kPostsEach + i] { ++runs[n]; });
    });
  }
  // All posts must be queued before the step, since the next check expects a single frame to run
  // the lot.
  for (std::thread& w : workers) w.join();

  tw.StepFrames(1);
  // Counting slots equal to 1 catches both a lost post, left at 0, and a repeated one, at 2 or
  // more.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPostsEach);
  tw.StepFrames(1);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPostsEach);
}

// The outer work runs in frame 1 and the inner in frame 2. Without the deferral, work that reposts
// itself could keep a frame from ever ending.
TEST(Host, DefersWorkPostedByPostedWorkToTheFollowingStep) {
  testing::TestWorld tw;
  std::vector<uint64_t> frames;
  tw.world().Post([&] {
    frames.push_back(Time::frameCount());
    tw.world().Post([&] { frames.push_back(Time::frameCount()); });
  });
  tw.StepFrames(1);
  EXPECT_EQ(frames, std::vector<uint64_t>{1});
  tw.StepFrames(1);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

}  // namespace
}  // namespace engine

namespace {

// Keeps the callbacks in arrival order and turns each flag into a word, so one comparison checks
// order, direction and count.
class LifecycleLog : public engine::Component {
 public:
  std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
};

// A headless run ends as an app on a phone does, so the sessions it plays are closed the same way.
TEST(Host, HeadlessEndOfARunLosesFocusAndPausesBeforeItQuitsOnce) {
  engine::testing::TestWorld tw;
  auto* log = tw.Create("Log")->AddComponent<LifecycleLog>();
  tw.StepFrames(1);
  tw.host().EndRun(tw.world());
  // The second call must add nothing, or the exact list below would not match.
  tw.host().EndRun(tw.world());
  EXPECT_EQ(log->calls, (std::vector<std::string>{"blur", "pause", "quit"}));
  EXPECT_TRUE(tw.host().ended());
}

}  // namespace
