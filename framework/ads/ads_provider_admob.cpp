/*
 * Binds the rewarded-video life cycle to AdMob by connecting handlers to the facade's events and
 * turning show and load requests into facade calls. Initialization leads to the event
 * subscriptions and then the first load request; later loads come from the base class's retries,
 * refetches and close handling. Base-class flags tie the two halves together: a show marks itself
 * in progress here, and the base clears that on close or failure to play.
 */
#include "framework/ads/ads_provider_admob.hpp"

#include <utility>

#include "engine/objects.hpp"
#include "engine/time.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/core/connectivity.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace Pylon {

void AdsProviderAdmob::OptInPersonalizedAds() { AdmobManager::GrantConsent(); }

void AdsProviderAdmob::OptOutPersonalizedAds() { AdmobManager::RevokeConsent(); }

void AdsProviderAdmob::InitAds() {
  AdmobManager::Subscribe([this](AdmobManager::State& s) {
    _connections.push_back(s.AdMobInitialized.Connect([this](const std::string&) { OnAdsInitialized(); }));
  });
  AdsProvider::InitAds();
  // Started after the subscription above, so the initialized notification finds its handler
  // connected.
  AdmobManager::init();
  _isInitialized = true;
}

void AdsProviderAdmob::OnAdsInitialized() {
  InitRewardedVideo();
  _isInitialized = true;
}

void AdsProviderAdmob::SetAdUnitsId(const std::string& inter, const std::string& rv, const std::string& banner) {
  AdmobManager::State& s = AdmobManager::Current();
  s.InterAdunit = inter;
  s.RvAdunit = rv;
  s.BannerAdunit = banner;
}

void AdsProviderAdmob::InitRewardedVideo() {
  AdmobManager::Subscribe([this](AdmobManager::State& s) {
    // The SDK's thread raises these: what must run on the main loop goes through the queue.
    _connections.push_back(s.OnRewardedVideoFailedEvent.Connect([this](const std::string& sender, const std::string& error) {
      // The strings are captured by value because the action runs on a later frame, when the
      // references passed to the handler may no longer be valid.
      AddToActionQueue([this, sender, error] {
        OnRVFailedToLoad(sender, error);
        return true;
      });
    }));
    _connections.push_back(s.OnRewardedVideoExpiredEvent.Connect([this](const std::string& adUnit) {
      AddToActionQueue([this, adUnit] {
        OnRVExpired(adUnit);
        return true;
      });
    }));
    _connections.push_back(
        s.OnRewardedVideoFailedToPlayEvent.Connect([this](const std::string& sender, const std::string& error) {
          AddToActionQueue([this, sender, error] {
            OnRewardedVideoFailedToPlayEvent(sender, error);
            return true;
          });
        }));
    _connections.push_back(s.OnRewardedVideoShownEvent.Connect([this](const std::string& adUnit) {
      OnAdsOpened(adUnit);
      AddToActionQueue([] {
        AnalyticsSink::Send("rewarded_video_shown");
        return true;
      });
    }));
    // Both calls queue one action, and one action runs per frame: the clock is restored and
    // AdsClosed raised first, and the show's outcome follows in a later frame.
    _connections.push_back(s.OnRewardedVideoClosedEvent.Connect([this](const std::string& adUnit) {
      OnAdsClosed(adUnit);
      OnRVClose(adUnit);
    }));
    _connections.push_back(s.OnRewardedVideoReceivedRewardEvent.Connect([this](const std::string&) { OnRVReward(); }));
    _connections.push_back(s.OnRewardedVideoLoadedEvent.Connect([this](const std::string& adUnit) { OnRVLoaded(adUnit); }));
    _connections.push_back(s.OnRewardedVideoClickedEvent.Connect([this](const std::string&) {
      AddToActionQueue([] {
        AnalyticsSink::Send("rewarded_video_clicked");
        return true;
      });
    }));
  });
  // Comes after the connections, so the result of this first load reaches the handlers.
  RequestRewardedVideo();
}

void AdsProviderAdmob::RequestRewardedVideo() {
  if (AdmobManager::isRewardedReady()) return;
  // The ad on screen is the current one: replacing it would end the show without an outcome.
  if (_showInProgress) return;
  // Restarts the refetch window that Update checks: after a request at 100 s, Update asks again
  // only once the clock is past 190 s.
  _lastRVRequestTime = engine::Time::realtimeSinceStartup();
  AdmobManager::CreateAndLoadRewardedAd();
}

void AdsProviderAdmob::ShowRV(const std::string& placement, ClosedCallback onClosed,
                              std::optional<std::string> rewardType, std::optional<int> rewardAmount) {
  if (onClosed) {
    // Removed first, then added: passed twice in a row it is still called once.
    RVClosed.Remove(onClosed);
    RVClosed.Add(std::move(onClosed));
  }
  // Cleared for each show because OnRVClose reports this flag without resetting it; otherwise an
  // earlier reward would count for this video too.
  _rewardReceived = false;
  bool shown = false;
  if (_isInitialized && Connectivity::InternetAvailable()) {
    if (AdmobManager::isRewardedReady()) {
      shown = true;
      // Set before the facade call, so no load request can replace the ad while it is showing.
      _showInProgress = true;
      AdmobManager::ShowRewardedAd();
    } else {
      InvokeRVClosed(false);
    }
    _rvIsReady = false;
  } else {
    InvokeRVClosed(false);
  }
  // Sent for failed attempts too: offline, the callbacks have already heard false and
  // rv_was_available is "False". Absent reward details are left out.
  AnalyticsSink::Params params{{"placement", placement}, {"rv_was_available", shown ? "True" : "False"}};
  if (rewardType) params.emplace_back("reward_type", *rewardType);
  if (rewardAmount) params.emplace_back("reward_amount", std::to_string(*rewardAmount));
  AnalyticsSink::Send("rv_button_click", params);
}

void AdsProviderAdmob::Unsubscribe() {
  AdmobManager::Unsubscribe([this](AdmobManager::State&) { _connections.clear(); });
}

void AdsProviderAdmob::OnDestroy() {
  // Subscriptions end before the shutdown, so nothing raised during it can reach this object.
  Unsubscribe();
  AdmobManager::Shutdown();
  AdsProvider::OnDestroy();
}

void FAN_Initializer::Awake() {
  gma::audience_network::Initialize();
  engine::Objects::DontDestroyOnLoad(&gameObject());
}

}  // namespace Pylon
