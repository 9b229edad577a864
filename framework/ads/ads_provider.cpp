#include "framework/ads/ads_provider.hpp"

#include <utility>

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/core/connectivity.hpp"

namespace Pylon {

void AdsProvider::Init() { InitAds(); }

void AdsProvider::InitAds() { engine::Log::Warning("AdsProvider: InitAds has no network behind it", this); }

void AdsProvider::OnAdsInitialized() {
  engine::Log::Warning("AdsProvider: OnAdsInitialized has no network behind it", this);
}

void AdsProvider::ShowRV(const std::string& placement, ClosedCallback onClosed,
                         std::optional<std::string>, std::optional<int>) {
  engine::Log::Warning("AdsProvider: no network to show a rewarded video at \"" + placement + "\"", this);
  if (onClosed) RVClosed.Add(std::move(onClosed));
  InvokeRVClosed(false);
}

bool AdsProvider::RVAvailable() const {
  return _isInitialized && Connectivity::InternetAvailable() && _rvIsReady;
}

void AdsProvider::Update() {
  if (!_isInitialized) return;

  const bool available = RVAvailable();
  if (available != _previousRVAvailable) {
    _previousRVAvailable = available;
    RVAvailabilityChanged.Invoke(available);
  }

  // Real time, so a missing video is asked for again even while an ad has stopped the game clock.
  if (!available && !_showInProgress && Connectivity::InternetAvailable() &&
      engine::Time::realtimeSinceStartup() - _lastRVRequestTime > rvRefetchTime) {
    engine::Log::Warning("RV Refetch from Update!", this);
    RequestRewardedVideo();
  }

  RunOneQueuedAction();
}

void AdsProvider::RunOneQueuedAction() {
  DeferredAction action;
  {
    std::lock_guard lock(_queueMutex);
    if (_actionQueue.empty()) return;
    action = std::move(_actionQueue.front());
    _actionQueue.pop_front();
  }
  // Outside the lock: an action may queue more work, and the network threads must not wait on it.
  if (action) action();
}

void AdsProvider::AddToActionQueue(DeferredAction action) {
  if (!action) {
    engine::Log::Warning("AdsProvider: empty action not queued");
    return;
  }
  std::lock_guard lock(_queueMutex);
  _actionQueue.push_back(std::move(action));
}

void AdsProvider::OnAdsOpened(const std::string&) {
  AddToActionQueue([this] {
    if (!_adIsOpen) {
      _adIsOpen = true;
      _timeScaleWhenAdsOpened = engine::Time::timeScale();
    }
    engine::Time::SetTimeScale(0);
    AdsOpened.Invoke();
    return true;
  });
}

void AdsProvider::OnAdsClosed(const std::string&) {
  AddToActionQueue([this] {
    if (_adIsOpen) {
      _adIsOpen = false;
      engine::Time::SetTimeScale(_timeScaleWhenAdsOpened);
    }
    AdsClosed.Invoke();
    return true;
  });
}

void AdsProvider::OnRVLoaded(const std::string&) {
  AddToActionQueue([this] {
    _rvIsReady = true;
    _rvBackoffTimer.Reset();
    return true;
  });
}

void AdsProvider::OnRVReward() {
  AddToActionQueue([this] {
    _rewardReceived = true;
    return true;
  });
}

void AdsProvider::OnRVClose(const std::string&) {
  AddToActionQueue([this] {
    AnalyticsSink::Send(_rewardReceived ? "rewarded_video_closed_reward" : "rewarded_video_closed_no_reward");
    _showInProgress = false;
    InvokeRVClosed(_rewardReceived);
    RequestRewardedVideo();
    return true;
  });
}

void AdsProvider::OnRVFailedToLoad(const std::string&, const std::string& errorCode) {
  engine::Log::Info("RV Failed To Load, error code: " + errorCode, this);
  _rvIsReady = false;
  // Failures while a retry waits only clear readiness, so the delay does not run ahead. The
  // handle, not a flag, says whether one waits: a retry stopped with its object still counts as gone.
  if (_rvRetry.running()) return;
  _rvRetry = StartRoutine(RetryAfterFailure());
}

engine::Routine AdsProvider::RetryAfterFailure() {
  co_await engine::WaitSeconds{_rvBackoffTimer.GetSecondsAndIncrease()};
  RequestRewardedVideo();
}

void AdsProvider::OnRVExpired(const std::string&) {
  engine::Log::Info("RV Expired", this);
  _rvIsReady = false;
  RequestRewardedVideo();
}

void AdsProvider::OnRewardedVideoFailedToPlayEvent(const std::string&, const std::string& errorMsg) {
  engine::Log::Error("RV Failed To Play, error code: " + errorMsg, this);
  _rvIsReady = false;
  _showInProgress = false;
  InvokeRVClosed(false);
  RequestRewardedVideo();
}

void AdsProvider::InvokeRVClosed(bool rewardReceived) {
  // Taken out before the calls, so a callback that starts the next show keeps its subscription.
  decltype(RVClosed) callbacks = std::move(RVClosed);
  RVClosed = decltype(RVClosed)();
  callbacks.Invoke(rewardReceived);
}

}  // namespace Pylon
