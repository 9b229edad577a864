// The network-independent core of the ads provider: one queued notification per frame, on the main
// loop, whatever thread queued it; availability announced only when it changes; the game clock
// stopped while an ad is open and given back afterwards; the outcome of a show handed to its
// callbacks once; load failures retried after the backoff delay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "framework/ads/ads_provider.hpp"
#include "framework/core/analytics_sink.hpp"

namespace {

using engine::testing::TestWorld;
using Pylon::AdsProvider;

// A provider whose "network" is started at once and only records the load requests.
class FakeProvider : public AdsProvider {
 public:
  using AdsProvider::AdsProvider;

  // Marks the provider started inside Init itself, so a test need not wait for a network's answer
  // before queued notifications begin to run.
  void InitAds() override { _isInitialized = true; }
  // Nothing answers a request here: each loaded, failed or expired notification in these tests is
  // raised by hand, and `requests` tells whether the provider asked.
  void RequestRewardedVideo() override {
    ++requests;
    _lastRVRequestTime = engine::Time::realtimeSinceStartup();
  }

  // As a network would: the callback joins the outcome, the reward is cleared, the video is used.
  void ShowRV(const std::string&, ClosedCallback onClosed, std::optional<std::string>,
              std::optional<int>) override {
    RVClosed.Add(std::move(onClosed));
    // The cases of ShowOutcomeReachesEachCallbackOnce share one provider, so a reward left from
    // the show before must not make a video closed early look rewarded.
    _rewardReceived = false;
    _rvIsReady = false;
  }

  int requests = 0;
};

class AdsProviderTest : public ::testing::Test {
 protected:
  AdsProviderTest() {
    // The name arrives as a view, so it is copied into a string; the parameters are not kept.
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      sent.emplace_back(name);
    };
    provider = tw.Create("Services")->AddComponent<FakeProvider>();
    provider->Init();
    // Connected after Init, so `announced` holds only what is raised from here on.
    connection = provider->RVAvailabilityChanged.Connect([this](bool v) { announced.push_back(v); });
  }

  // Members are destroyed in reverse order: the connection goes first, while the provider's signal
  // and the `announced` vector its handler writes to still exist, and the world goes last.
  TestWorld tw;
  FakeProvider* provider = nullptr;
  std::vector<bool> announced;
  std::vector<std::string> sent;
  engine::ScopedConnection connection;
};

TEST_F(AdsProviderTest, AvailabilityIsAnnouncedOnlyWhenItChanges) {
  // The first checks find the video unavailable, which equals the state last announced, so not
  // even an initial false is sent.
  tw.StepFrames(3);
  EXPECT_EQ(announced, std::vector<bool>{}) << "not available at start, as last announced";

  provider->OnRVLoaded("rv");
  tw.StepFrames(1);  // the loaded action runs after this frame's availability check
  EXPECT_TRUE(provider->RVAvailable());
  EXPECT_EQ(announced, std::vector<bool>{});
  // The next frame's check is the first to see the video ready; the four after it find no change,
  // so a single true is announced.
  tw.StepFrames(5);
  EXPECT_TRUE(provider->RVAvailable());
  EXPECT_EQ(announced, std::vector<bool>{true});

  provider->OnRVLoaded("rv");  // a second load while ready changes nothing
  tw.StepFrames(5);
  EXPECT_EQ(announced, std::vector<bool>{true});

  // The two loads made no request, so the count of 1 below comes from the expiry alone.
  provider->OnRVExpired("rv");
  tw.StepFrames(5);
  EXPECT_EQ(announced, (std::vector<bool>{true, false}));
  EXPECT_EQ(provider->requests, 1) << "an expired video is requested again at once";
}

TEST_F(AdsProviderTest, NothingHappensBeforeInit) {
  // The fixture's provider has already been started, so this test builds one of its own and leaves
  // out Init.
  TestWorld world;
  FakeProvider* idle = world.Create("Services")->AddComponent<FakeProvider>();
  std::vector<bool> seen;
  auto conn = idle->RVAvailabilityChanged.Connect([&](bool v) { seen.push_back(v); });
  int opened = 0;
  auto openConn = idle->AdsOpened.Connect([&] { ++opened; });
  idle->OnRVLoaded("rv");
  idle->OnAdsOpened("rv");
  world.StepFrames(5);
  EXPECT_FALSE(idle->IsInitialized());
  EXPECT_FALSE(idle->RVAvailable());
  EXPECT_EQ(opened, 0);
  // The queued opening has not run, so the clock has not been stopped either.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  idle->Init();
  // Two notifications are waiting and one runs per frame: the load goes first, the opening second,
  // so three frames are enough.
  world.StepFrames(3);
  EXPECT_EQ(opened, 1) << "queued work waits for the start, it is not lost";
}

TEST_F(AdsProviderTest, TwoNotificationsOfOneFrameTakeEffectOnTwoFrames) {
  std::vector<std::string> seen;
  auto openConn = provider->AdsOpened.Connect([&] { seen.push_back("opened"); });
  auto closeConn = provider->AdsClosed.Connect([&] { seen.push_back("closed"); });
  provider->OnAdsOpened("rv");
  provider->OnAdsClosed("rv");

  // Both were queued before this frame. Were they run together, the clock would stop and start
  // again within one frame, and the scale of 0 would never be seen.
  tw.StepFrames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"opened"});
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  tw.StepFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdsProviderTest, GameClockStandsStillWhileAnAdIsOpen) {
  struct Case {
    const char* name;
    float scaleBefore;
    std::vector<const char*> notifications;  // "open" or "close", in order
    float scaleAfter;
  };
  // The cases share one provider. In the third the second opening finds the scale already 0 and
  // must not remember that as the one to give back: 0.5, 0, 0, then 0.5. The fourth must leave 0.7
  // alone and not bring back the 0.5 remembered by the case before.
  const Case cases[] = {
      {"normal speed", 1.0f, {"open", "close"}, 1.0f},
      {"during slow motion", 0.2f, {"open", "close"}, 0.2f},
      {"opened twice before closing", 0.5f, {"open", "open", "close"}, 0.5f},
      {"closed without opening", 0.7f, {"close"}, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.scaleBefore);
    for (const char* n : c.notifications) {
      const bool open = std::string(n) == "open";
      if (open) {
        provider->OnAdsOpened("rv");
      } else {
        provider->OnAdsClosed("rv");
      }
      // One frame per notification, so the queue is empty again before the scale is looked at.
      tw.StepFrames(1);
      if (open) {
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        const double before = engine::Time::timeAsDouble();
        // Frames go on while game time stands still; the queue depends on this, since the closing
        // that restarts the clock is itself run by a frame.
        tw.StepFrames(3);
        EXPECT_EQ(engine::Time::timeAsDouble(), before) << "game time must not move while open";
      }
    }
    EXPECT_EQ(engine::Time::timeScale(), c.scaleAfter);
  }
}

TEST_F(AdsProviderTest, ShowOutcomeReachesEachCallbackOnce) {
  struct Case {
    const char* name;
    bool rewarded;
    const char* event;
  };
  const Case cases[] = {
      {"reward earned", true, "rewarded_video_closed_reward"},
      {"closed early", false, "rewarded_video_closed_no_reward"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    const int requestsBefore = provider->requests;
    std::vector<bool> outcomes;
    // The callback refers to this case's local `outcomes`, so it must be gone from RVClosed before
    // the next case begins.
    provider->ShowRV("level_end", [&](bool r) { outcomes.push_back(r); }, std::nullopt, std::nullopt);
    if (c.rewarded) provider->OnRVReward();
    provider->OnRVClose("rv");
    // More frames than the notifications raised above, at one per frame.
    tw.StepFrames(4);
    EXPECT_EQ(outcomes, std::vector<bool>{c.rewarded});
    EXPECT_EQ(sent, std::vector<std::string>{c.event});
    // Closing asks for the next video, rewarded or not.
    EXPECT_EQ(provider->requests, requestsBefore + 1);
    // Raised directly, past the queue. A callback still held would add a second entry, giving
    // {false, true} in the case closed early.
    provider->InvokeRVClosed(true);
    EXPECT_EQ(outcomes, std::vector<bool>{c.rewarded}) << "callbacks are dropped after the outcome";
  }
}

TEST_F(AdsProviderTest, CallbackStartingTheNextShowKeepsItsSubscription) {
  std::vector<std::string> seen;
  provider->RVClosed.Add([&](bool) {
    seen.push_back("first");
    // Added while RVClosed is being raised. It must not run in the same round, and it must survive
    // the dropping of the callbacks that did run: emptying the list after the calls would lose it.
    provider->RVClosed.Add([&](bool) { seen.push_back("second"); });
  });
  provider->InvokeRVClosed(false);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  provider->InvokeRVClosed(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AdsProviderTest, ShowWithoutANetworkAnswersFalseAtOnce) {
  TestWorld world;
  AdsProvider* bare = world.Create("Services")->AddComponent<AdsProvider>();
  std::vector<bool> outcomes;
  // No Init and no frame: the base class answers inside the call itself, so a caller waiting for
  // an outcome is not left hanging.
  bare->ShowRV("level_end", [&](bool r) { outcomes.push_back(r); }, std::nullopt, std::nullopt);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(AdsProviderTest, FailedToPlayAnswersFalseAtOnce) {
  std::vector<bool> outcomes;
  provider->RVClosed.Add([&](bool r) { outcomes.push_back(r); });
  // Not queued: with no frame stepped, both the answer and the request for another video are there
  // when the call returns.
  provider->OnRewardedVideoFailedToPlayEvent("rv", "no fill");
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(provider->requests, 1);
}

TEST_F(AdsProviderTest, FirstRetryGoesOnTheNextFrameAndLaterOnesWait) {
  provider->OnRVFailedToLoad("rv", "3");
  provider->OnRVFailedToLoad("rv", "3");  // while the retry waits: no second retry
  tw.StepFrames(2);
  EXPECT_EQ(provider->requests, 1);

  // The second failure in a row. After 1.5 seconds the retry still waits; at 2.5 seconds in all it
  // has passed its 2 seconds and asked.
  provider->OnRVFailedToLoad("rv", "3");
  tw.StepSeconds(1.5);
  EXPECT_EQ(provider->requests, 1) << "the second retry waits 2 seconds of game time";
  tw.StepSeconds(1.0);
  EXPECT_EQ(provider->requests, 2);

  provider->OnRVLoaded("rv");
  tw.StepFrames(2);
  // A load sets the delay back to 2 seconds, not to the immediate retry of the very first failure:
  // no request at 1.5 seconds, one by 2.5.
  provider->OnRVFailedToLoad("rv", "3");
  tw.StepSeconds(1.5);
  EXPECT_EQ(provider->requests, 2) << "after a load the backoff starts again at 2 seconds";
  tw.StepSeconds(1.0);
  EXPECT_EQ(provider->requests, 3);
}

TEST_F(AdsProviderTest, ARetryStoppedWithItsObjectDoesNotBlockTheNextOne) {
  provider->OnRVFailedToLoad("rv", "3");
  tw.StepFrames(2);  // the first retry (no delay) has asked
  provider->OnRVFailedToLoad("rv", "3");
  provider->gameObject().SetActive(false);  // stops the waiting retry with its object
  provider->gameObject().SetActive(true);
  // Longer than the 2 seconds the stopped retry had to wait, so a count still at 1 shows that it
  // really is gone.
  tw.StepSeconds(3.0);
  ASSERT_EQ(provider->requests, 1);

  // If the provider still believed a retry to be waiting, it would ignore this failure as it
  // ignores one raised during a wait, and would not ask again.
  provider->OnRVFailedToLoad("rv", "3");
  tw.StepSeconds(5.0);
  EXPECT_EQ(provider->requests, 2) << "a new failure schedules a retry again";
}

TEST_F(AdsProviderTest, ActionsFromManyThreadsRunOncePerFrameOnTheMainThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 50;
  struct Run {
    int thread;
    int index;
    uint64_t frame;
    std::thread::id runner;
  };
  std::vector<Run> runs;  // main thread only, written by the actions
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // `t` and `i` are copied because the action runs long after the loop has moved on; `runs`
        // can be a reference since it outlives the frames below.
        provider->AddToActionQueue([&runs, t, i] {
          runs.push_back({t, i, engine::Time::frameCount(), std::this_thread::get_id()});
          return true;
        });
      }
    });
  }
  // All 200 actions are queued before the first frame, so no frame finds the queue empty until the
  // last has run; the check for consecutive frames relies on this.
  for (std::thread& th : threads) th.join();

  // 4 threads times 50 actions need 200 frames; the 10 more would show an action running twice.
  tw.StepFrames(kThreads * kPerThread + 10);

  ASSERT_EQ(runs.size(), static_cast<size_t>(kThreads * kPerThread));
  std::vector<int> next(kThreads, 0);
  for (size_t k = 0; k < runs.size(); ++k) {
    const Run& r = runs[k];
    EXPECT_EQ(r.runner, std::this_thread::get_id());
    // Threads may interleave in any way, so order is checked per thread: `next[t]` is the index
    // expected from thread t.
    EXPECT_EQ(r.index, next[r.thread]++) << "each thread's actions run in its order, each once";
    if (k > 0) {
      EXPECT_EQ(r.frame, runs[k - 1].frame + 1) << "one action per frame";
    }
  }
}

}  // namespace
