// The ads provider's queue under load from many threads, as ad networks deliver: every
// notification handled exactly once, in each thread's order, on the main loop; and once the
// provider is gone, notifications raised through the AdMob facade reach nothing. Meant for the
// thread sanitizer build, which checks the locking underneath.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/objects.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/core/analytics_sink.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace Pylon {
// Raises the facade's notifications the way the SDK's threads do.
class AdmobManagerProbe {
 public:
  static void Emit(const AdmobManager::Notification& notification, const std::string& sender) {
    AdmobManager::Emit(notification, sender);
  }
};
}  // namespace Pylon

namespace {

using engine::testing::TestWorld;

constexpr int kThreads = 8;
constexpr int kPerThread = 125000;

// A provider started without a network, so its frame does nothing but drain the queue.
class QueueOnly : public Pylon::AdsProvider {
 public:
  using AdsProvider::AdsProvider;
  void InitAds() override { _isInitialized = true; }
};

TEST(AdsProviderThreads, EveryNotificationRunsOnceInOrderOnTheMainLoop) {
  TestWorld tw;
  auto* provider = tw.Create("Services")->AddComponent<QueueOnly>();
  provider->Init();
  const std::thread::id mainThread = std::this_thread::get_id();

  std::vector<std::vector<std::int32_t>> seen(kThreads);
  for (auto& v : seen) v.reserve(kPerThread);
  std::atomic<int> offMainLoop{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (std::int32_t i = 0; i < kPerThread; ++i) {
        provider->AddToActionQueue([&seen, &offMainLoop, mainThread, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainLoop;
          seen[t].push_back(i);
          return true;
        });
      }
    });
  }
  go = true;
  // One action a frame, so the drain takes as many frames as there are notifications.
  std::size_t handled = 0;
  const std::size_t total = static_cast<std::size_t>(kThreads) * kPerThread;
  std::size_t frames = 0;
  while (handled < total && frames < total + 100000) {
    tw.world().Step();
    ++frames;
    handled = 0;
    for (const auto& v : seen) handled += v.size();
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 10; ++i) tw.world().Step();

  EXPECT_EQ(offMainLoop.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "each exactly once";
    bool inOrder = true;
    for (std::int32_t i = 0; i < kPerThread; ++i) inOrder = inOrder && seen[t][i] == i;
    EXPECT_TRUE(inOrder) << "in the thread's own order";
  }
}

TEST(AdsProviderThreads, NothingRunsOnceTheProviderIsGone) {
  TestWorld tw;
  std::atomic<int> sentAfterDestroy{0};
  std::atomic<bool> destroyed{false};
  Pylon::AnalyticsSink::Current().send = [&](std::string_view, const Pylon::AnalyticsSink::Params&) {
    if (destroyed.load()) ++sentAfterDestroy;
  };
  auto answers = std::make_shared<sdk::ManualExecutor>();
  Pylon::AdmobManager::Configure(answers, {});
  auto* provider = tw.Create("Services")->AddComponent<Pylon::AdsProviderAdmob>();
  provider->SetAdUnitsId("i", "rv", "b");
  provider->Init();
  Pylon::AdmobManager::State& facade = Pylon::AdmobManager::Current();

  // Network threads keep raising notifications while the main loop runs and then destroys the
  // provider; only the facade's lock stands between them.
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!stop.load()) {
        std::lock_guard lock(facade.raising);
        Pylon::AdmobManagerProbe::Emit(facade.OnRewardedVideoClickedEvent, "click");
        Pylon::AdmobManagerProbe::Emit(facade.OnRewardedVideoLoadedEvent, "loaded");
        Pylon::AdmobManagerProbe::Emit(facade.OnRewardedVideoReceivedRewardEvent, "reward");
      }
    });
  }
  for (int i = 0; i < 200; ++i) tw.world().Step();
  engine::Objects::DestroyImmediate(&provider->gameObject());
  destroyed = true;
  for (int i = 0; i < 200; ++i) tw.world().Step();
  stop = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sentAfterDestroy.load(), 0);
  EXPECT_EQ(facade.OnRewardedVideoClickedEvent.Count(), 0u);
  gma::Terminate();
}

}  // namespace
