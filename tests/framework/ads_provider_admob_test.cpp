// The AdMob provider over the simulated ad network, answering through a manual executor so each
// SDK answer arrives when the test pumps: start-up before the SDK answers, the load, reward and
// no-reward outcomes with their analytics, failures to load and to show, the consent calls, and
// nothing reaching a provider once it is destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/objects.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_settings.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/core/analytics_sink.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::AdmobManager;
using Pylon::AdsProviderAdmob;

class AdmobProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.loadLatencyMs = 0;
    settings.videoSeconds = 30;
  }

  // Builds and starts the provider as start-up does.
  void Start() {
    rig.emplace(tw, settings);
    provider = rig->provider;
    executor = rig->answers;
    connection = provider->RVAvailabilityChanged.Connect([this](bool v) { announced.push_back(v); });
  }
  // One frame with the SDK's answers delivered first.
  void Pump(int frames = 1) { rig->Pump(frames); }
  int Count(const std::string& name) const { return rig->Count(name); }
  const AdNetworkRig::Sent* Last(const std::string& name) const { return rig->Last(name); }

  TestWorld tw;
  LogCapture log{tw.world()};
  gma::NetworkSettings settings;
  std::optional<AdNetworkRig> rig;
  std::shared_ptr<sdk::ManualExecutor> executor;
  AdsProviderAdmob* provider = nullptr;
  std::vector<bool> announced;
  engine::ScopedConnection connection;
};

TEST_F(AdmobProviderTest, StartsAndRequestsTheFirstVideoBeforeTheSdkAnswers) {
  Start();
  EXPECT_TRUE(provider->IsInitialized()) << "initialised when Init returns";
  EXPECT_GT(executor->Pending(), 0u) << "the SDK's start and the first load are still unanswered";
  EXPECT_FALSE(AdmobManager::isRewardedReady());
  EXPECT_EQ(AdmobManager::Current().RvAdunit, "rv-unit");
  EXPECT_TRUE(gma::IOSAppPauseOnBackground());

  Pump(3);
  EXPECT_TRUE(AdmobManager::isRewardedReady());
  EXPECT_TRUE(provider->RVAvailable());
  EXPECT_EQ(announced, std::vector<bool>{true});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Adapter: AdColony is initialized."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Adapter: AppLovin is initialized."));
  EXPECT_TRUE(gma::applovin::IsInitialized());

  // A request while a loaded ad exists changes nothing: no new ad, no load for the SDK.
  provider->RequestRewardedVideo();
  EXPECT_EQ(executor->Pending(), 0u);
  EXPECT_TRUE(AdmobManager::isRewardedReady());
}

TEST_F(AdmobProviderTest, AWatchedVideoRewardsOnceWithItsEventsAndStopsTheClockMeanwhile) {
  Start();
  Pump(3);
  engine::Time::SetTimeScale(0.5f);
  std::vector<bool> outcomes;
  provider->ShowRV("victory", [&](bool rewarded) { outcomes.push_back(rewarded); }, "coins", 500);
  EXPECT_FALSE(provider->RVAvailable()) << "the video is used";
  const AdNetworkRig::Sent* click = Last("rv_button_click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->params, (Pylon::AnalyticsSink::Params{
                               {"placement", "victory"}, {"rv_was_available", "True"}, {"reward_type", "coins"},
                               {"reward_amount", "500"}}));

  // Opened: the shown notification, then the analytics event, each a frame of its own.
  Pump(3);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(Count("rewarded_video_shown"), 1);
  EXPECT_TRUE(outcomes.empty());

  Pump(8);  // the manual executor plays the video out: reward, then closed
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_EQ(Count("rewarded_video_closed_reward"), 1);
  EXPECT_EQ(Count("rewarded_video_closed_no_reward"), 0);
  EXPECT_TRUE(AdmobManager::isRewardedReady()) << "a new video was requested after the close";
  Pump(5);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(announced, (std::vector<bool>{true, false, true}));
  engine::Time::SetTimeScale(1);
}

TEST_F(AdmobProviderTest, AShowLongAfterTheLastRequestIsNotReplacedByARefetch) {
  Start();
  Pump(3);
  tw.StepSeconds(Pylon::AdsProvider::rvRefetchTime + 5);  // the loaded ad waits; its request is old
  std::vector<bool> outcomes;
  provider->ShowRV("", [&](bool rewarded) { outcomes.push_back(rewarded); }, std::nullopt, std::nullopt);
  // While it shows, the provider is not available and the last request is long past: a refetch
  // here would destroy the ad on screen and the caller would never hear back.
  Pump(12);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "RV Refetch from Update!"));
}

TEST_F(AdmobProviderTest, OutcomesWithoutTheReward) {
  struct Case {
    const char* name;
    bool skipVideo;
    double failToShow;
    const char* analytics;  // the event the outcome sends, or ""
  };
  for (const Case& c : {Case{"closed early", true, 0.0, "rewarded_video_closed_no_reward"},
                        Case{"failed to show", false, 1.0, ""}}) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    gma::NetworkSettings s = settings;
    s.skipVideo = c.skipVideo;
    s.failToShowChance = c.failToShow;
    AdNetworkRig rig(world, s);
    auto* ads = rig.provider;
    auto pump = [&](int frames) { rig.Pump(frames); };
    pump(3);
    ASSERT_TRUE(ads->RVAvailable());
    std::vector<bool> outcomes;
    ads->ShowRV("", [&](bool r) { outcomes.push_back(r); }, std::nullopt, std::nullopt);
    pump(10);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    if (*c.analytics) {
      EXPECT_EQ(rig.Count(c.analytics), 1);
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(AdmobManager::isRewardedReady()) << "a new video is requested after either outcome";
  }
}

TEST_F(AdmobProviderTest, WithoutAVideoTheCallerHearsFalseBeforeTheClickEventAndJoinsOnce) {
  settings.fillRate = 0;
  Start();
  Pump(2);
  ASSERT_FALSE(provider->RVAvailable());
  std::vector<std::string> order;
  Pylon::AnalyticsSink::Current().send = [&](std::string_view name, const Pylon::AnalyticsSink::Params& p) {
    order.emplace_back(name);
    rig->events.push_back({std::string(name), p});
  };
  std::vector<bool> outcomes;
  Pylon::AdsProvider::ClosedCallback callback([&](bool rewarded) {
    outcomes.push_back(rewarded);
    order.emplace_back("callback");
  });
  provider->ShowRV("store", callback, std::nullopt, std::nullopt);
  EXPECT_EQ(outcomes, std::vector<bool>{false}) << "told before ShowRV returns";
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "callback");
  EXPECT_EQ(order[1], "rv_button_click");
  EXPECT_EQ(Last("rv_button_click")->params,
            (Pylon::AnalyticsSink::Params{{"placement", "store"}, {"rv_was_available", "False"}}));

  // The same callback joins once however often it is passed before an outcome.
  settings.fillRate = 1;
  gma::SetNetworkSettings(settings);
  Pump(200);  // the backoff retries find an ad once the fill comes back
  ASSERT_TRUE(provider->RVAvailable());
  outcomes.clear();
  provider->RVClosed.Add(callback);
  provider->ShowRV("store", callback, std::nullopt, std::nullopt);
  EXPECT_EQ(provider->RVClosed.Count(), 1u);
  Pump(10);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(AdmobProviderTest, ALoadFailureIsLoggedAndRetriedWithBackoff) {
  settings.fillRate = 0;
  Start();
  Pump(2);
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "Load error string: Code: 3, Domain: ringside.gma, Message: No ad to show."));
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "RV Failed To Load, error code: Code: 3, Domain: ringside.gma, Message: No ad to show."));
  // Delays 0, 2, 4 s: three more failures by about six seconds, not more.
  tw.StepSeconds(0.1f);
  for (int i = 0; i < 400; ++i) Pump();  // ~6.7 s at 1/60
  const int failures = log.Count(LogLevel::Info, "Response info: { \"adUnitId\": \"rv-unit\", \"network\": \"simulated\" }");
  EXPECT_GE(failures, 3);
  EXPECT_LE(failures, 4);
  EXPECT_TRUE(announced.empty());
}

TEST_F(AdmobProviderTest, ShowingAnAdThatIsNotLoadedStartsALoadInstead) {
  settings.loadLatencyMs = 0;
  Start();
  Pump(3);
  AdmobManager::CreateAndLoadRewardedAd();  // replaced by a fresh, still loading ad
  EXPECT_FALSE(AdmobManager::isRewardedReady());
  AdmobManager::ShowRewardedAd();
  Pump(3);
  EXPECT_EQ(gma::CurrentVideo(), nullptr) << "nothing was shown";
  EXPECT_TRUE(AdmobManager::isRewardedReady());
}

TEST_F(AdmobProviderTest, ConsentReachesTheAdaptersInOrder) {
  Start();
  provider->OptInPersonalizedAds();
  provider->OptOutPersonalizedAds();
  const std::string third = gma::kAdapterThirdNetwork;
  EXPECT_EQ(gma::ConsentCalls(),
            (std::vector<std::string>{"AppLovin.SetUserConsent(true)", "AdColony.SetGdprRequired(true)",
                                      "AdColony.SetGdprConsentString(1)", third + ".SetGdprConsentMetadata(true)",
                                      "AppLovin.SetUserConsent(false)", "AdColony.SetGdprRequired(false)",
                                      "AdColony.SetGdprConsentString(0)",
                                      third + ".SetGdprConsentMetadata(false)"}));
}

TEST_F(AdmobProviderTest, ADestroyedProviderIsToldNothingMore) {
  Start();
  Pump(3);
  provider->ShowRV("", [](bool) { ADD_FAILURE() << "the outcome reached a destroyed provider's caller"; },
                   std::nullopt, std::nullopt);
  engine::Objects::DestroyImmediate(&provider->gameObject());
  connection.Disconnect();
  AdmobManager::State& facade = AdmobManager::Current();
  EXPECT_EQ(facade.OnRewardedVideoClosedEvent.Count() + facade.OnRewardedVideoLoadedEvent.Count() +
                facade.AdMobInitialized.Count(),
            0u);
  Pump(10);  // the show's answers still run on the executor and find nobody
}

}  // namespace

namespace {

TEST(AdsSettingsTest, ReadsTheAssetAndAWrongFieldFallsBackAlone) {
  TestWorld tw;
  const Pylon::AdsSettings shipped = Pylon::AdsSettings::Load();
  EXPECT_EQ(shipped.RVAdUnitID(), "ca-app-pub-3940256099942544/5224354917");
  EXPECT_TRUE(shipped.BannerDisabled());
  EXPECT_FALSE(shipped.AppLovinSdkKey().empty());

  LogCapture log(tw.world());
  auto spoilt = Pylon::AdsSettings::Parse(R"({"_bannerDisabled": "yes", "_rVAndroid": "rv/1"})", "ads.json");
  ASSERT_TRUE(spoilt);
  EXPECT_FALSE(spoilt->BannerDisabled());
  EXPECT_EQ(spoilt->RVAdUnitID(), "rv/1");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'ads.json': _bannerDisabled: must be true or false"));
  EXPECT_FALSE(Pylon::AdsSettings::Parse("[1]", "ads.json"));
}

}  // namespace
