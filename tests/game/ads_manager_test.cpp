// The game's rewarded-video entry point over the AdMob provider and the simulated network (a
// manual executor answers when the test pumps): the continuations run exactly once with their
// events, a request without a video fails before it returns, the availability flag follows the
// provider from its current state, and a destroyed manager leaves nothing subscribed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/service_provider.hpp"
#include "game/services/ads_manager.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::testing::TestWorld;

class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { network.loadLatencyMs = 0; }

  // The service root with the AdMob provider, as start-up leaves it.
  void StartServices() {
    rig.emplace(tw, network, true);
    provider = rig->provider;
  }
  AdsManager* StartManager() {
    auto* manager = tw.Create("Managers")->AddComponent<AdsManager>();
    tw.StepFrames(1);
    return manager;
  }
  void Pump(int frames) { rig->Pump(frames); }
  // The game's "video available" events (their name carries the device model).
  int Available() const {
    return static_cast<int>(std::count_if(rig->events.begin(), rig->events.end(), [](const AdNetworkRig::Sent& e) {
      return e.name.starts_with("Rewarded_Video_Avaible_Device_Model:");
    }));
  }

  TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  gma::NetworkSettings network;
  std::optional<AdNetworkRig> rig;
  Pylon::AdsProviderAdmob* provider = nullptr;
};

TEST_F(AdsManagerTest, StartsFromTheProvidersCurrentAvailabilityAndFollowsItsAnnouncements) {
  StartServices();
  Pump(4);
  ASSERT_TRUE(provider->RVAvailable());
  rig->events.clear();
  auto* manager = tw.Create("Managers")->AddComponent<AdsManager>();
  int refreshes = 0;
  manager->RVBecameAvailable.Add([&] { ++refreshes; });
  EXPECT_TRUE(manager->isAvailabilityRV) << "buttons starting in the manager's first frame read it already";
  tw.StepFrames(1);
  EXPECT_TRUE(manager->isAvailabilityRV) << "a video loaded before the level started is offered";
  // Taking the value is no change: no event, no line, no button refresh.
  EXPECT_EQ(Available(), 0);
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "RVAvaibilityChange value: True"));

  // Used: the announcement of false only clears the flag.
  manager->ShowRewarded([] {}, [] {});
  Pump(1);
  EXPECT_FALSE(manager->isAvailabilityRV);
  EXPECT_EQ(Available(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "RVAvaibilityChange value: False"));
  Pump(12);
  EXPECT_TRUE(manager->isAvailabilityRV) << "the next video loaded after the close";
  EXPECT_EQ(Available(), 1) << "a real change is announced";
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "RVAvaibilityChange value: True"));
}

TEST_F(AdsManagerTest, AVideoLoadedAfterTheManagerTookItsValueIsAnnouncedOnce) {
  StartServices();
  auto* manager = tw.Create("Managers")->AddComponent<AdsManager>();
  ASSERT_FALSE(manager->isAvailabilityRV);
  // Whether it lands before the manager listens or after, it is a change and is announced once.
  rig->events.clear();
  Pump(4);
  ASSERT_TRUE(provider->RVAvailable());
  EXPECT_TRUE(manager->isAvailabilityRV);
  EXPECT_EQ(Available(), 1);
}

TEST_F(AdsManagerTest, EachRequestEndsInExactlyOneContinuationWithItsEvents) {
  struct Case {
    const char* name;
    bool skipVideo;
    bool loaded;
    int success, fail;
    const char* event;
  };
  for (const Case& c : {Case{"watched", false, true, 1, 0, "rewarded_video_closed_reward"},
                        Case{"closed early", true, true, 0, 1, "rewarded_closed_no_reward"},
                        Case{"no video", false, false, 0, 1, "rewarded_closed_no_reward"}}) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    gma::NetworkSettings s = network;
    s.skipVideo = c.skipVideo;
    s.fillRate = c.loaded ? 1 : 0;
    AdNetworkRig rig(world, s, true);
    auto* manager = world.Create("Managers")->AddComponent<AdsManager>();
    rig.Pump(4);
    int success = 0, fail = 0;
    manager->ShowRewarded([&] { ++success; }, [&] { ++fail; });
    if (!c.loaded) {
      EXPECT_EQ(fail, 1) << "failRewarded runs before ShowRewarded returns";
    }
    rig.Pump(12);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
    EXPECT_EQ(rig.Count("rv_button_click"), 2)
        << "once from the game without parameters, once from the provider with them";
    EXPECT_EQ(rig.Count(c.event), 1);
  }
}

TEST_F(AdsManagerTest, ShowInterRunsItsContinuationAtOnceAndTheRelaysReachLateSubscribers) {
  StartServices();
  AdsManager* manager = StartManager();
  int ran = 0;
  manager->ShowInter([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "also when no video ever loaded";
  EXPECT_TRUE(rig->events.empty());

  Pump(4);
  int started = 0, closed = 0;
  manager->AdStarted.Add([&] { ++started; });
  manager->AdClosed.Add([&] { ++closed; });
  manager->ShowRewarded([] {}, [] {});
  Pump(12);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsManagerTest, WithoutAnAdsServiceARequestFailsAtOnce) {
  AdsManager* manager = StartManager();
  int fail = 0;
  manager->ShowRewarded([] { ADD_FAILURE(); }, [&] { ++fail; });
  EXPECT_EQ(fail, 1);
  EXPECT_FALSE(manager->isAvailabilityRV);
}

TEST_F(AdsManagerTest, ADestroyedManagerLeavesNothingSubscribed) {
  StartServices();
  AdsManager* manager = StartManager();
  EXPECT_EQ(provider->RVAvailabilityChanged.Count(), 1u);
  EXPECT_EQ(provider->AdsOpened.Count(), 1u);
  engine::Objects::DestroyImmediate(&manager->gameObject());
  EXPECT_EQ(provider->RVAvailabilityChanged.Count(), 0u);
  EXPECT_EQ(provider->AdsOpened.Count(), 0u);
  EXPECT_EQ(provider->AdsClosed.Count(), 0u);
  Pump(4);  // the announcement of the loaded video finds nobody
}

}  // namespace
