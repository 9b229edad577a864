// AdsProvider: the framework's advertising service as the rest of the program sees it. It owns the
// rewarded-video life cycle — when a video counts as ready, how load failures are retried, when
// availability is announced, how a show request's outcome reaches the caller — and stops the
// game's clock while an ad covers the screen. It talks to no ad network itself: a subclass loads
// and shows for one network and feeds that network's notifications into the handlers below.
//
// A component on the service root's object. Start-up calls SetAdUnitsId, then Init once, and waits
// for IsInitialized; the game reaches it through its ads manager and reads RVAvailable, calls ShowRV
// and listens to the events.
//
// Threads: ad networks notify on their own threads, so the queued handlers (OnAdsOpened,
// OnAdsClosed, OnRVLoaded, OnRVReward, OnRVClose) and AddToActionQueue may be called from any
// thread; they only append to a locked queue, and the main loop runs at most one queued action per
// frame. Everything else, the events included, is main loop only.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "framework/ads/backoff_timer.hpp"

namespace Pylon {

class AdsProvider : public engine::Component {
 public:
  using Component::Component;
  // Work handed from a network notification to the main loop; the result is ignored.
  using DeferredAction = std::function<bool()>;
  // What a show request's caller is told: true when the reward was earned. The same delegate (the
  // same object and member function, or the same copy of a lambda) passed twice joins once.
  using ClosedCallback = engine::Sink<void(bool)>::Handler;

  // Raised with the new rewarded-video availability each time it changes.
  engine::Event<void(bool), AdsProvider> RVAvailabilityChanged;
  // Raised when a full-screen ad opened.
  engine::Event<void(), AdsProvider> AdsOpened;
  // Raised when a full-screen ad closed.
  engine::Event<void(), AdsProvider> AdsClosed;
  // The outcome of the current show request (true: reward earned); emptied after every invocation.
  engine::Event<void(bool), AdsProvider> RVClosed;

  // Seconds of real time after the last load request at which a missing video is requested again.
  static constexpr float rvRefetchTime = 90.0f;

  // The user granted consent to personalised ads.
  virtual void OptInPersonalizedAds() {}
  // The user withdrew consent to personalised ads.
  virtual void OptOutPersonalizedAds() {}
  // Starts the provider; called once by start-up.
  virtual void Init();
  // Starts the network layer; the subclass wires notifications, makes the first request and sets
  // _isInitialized.
  virtual void InitAds();
  // The network layer reported that it is up.
  virtual void OnAdsInitialized();
  // The network's ad unit identifiers; called before Init.
  virtual void SetAdUnitsId(const std::string& /*inter*/, const std::string& /*rv*/, const std::string& /*banner*/) {}
  // Prepares the rewarded-video part of the network.
  virtual void InitRewardedVideo() {}
  // Shows a rewarded video; `onClosed` joins RVClosed once, and gets false at once if none shows.
  // Without a network nothing can show, so the caller hears false at once instead of never.
  virtual void ShowRV(const std::string& placement, ClosedCallback onClosed,
                      std::optional<std::string> rewardType, std::optional<int> rewardAmount);
  // Asks the network for a rewarded video.
  virtual void RequestRewardedVideo() {}

  // True once the network layer was started.
  bool IsInitialized() const { return _isInitialized; }
  // True when a video can be shown now: started, online and a video loaded.
  bool RVAvailable() const;

  // Network notification, any thread: a full-screen ad opened.
  void OnAdsOpened(const std::string& adUnit);
  // Network notification, any thread: a full-screen ad closed.
  void OnAdsClosed(const std::string& adUnit);
  // Network notification, any thread: a rewarded video loaded.
  void OnRVLoaded(const std::string& adUnit);
  // Network notification, any thread: the video being shown granted its reward.
  void OnRVReward();
  // Network notification, any thread: the rewarded video was closed.
  void OnRVClose(const std::string& adUnit);
  // Main loop: a load failed; retried after the backoff delay unless a retry already waits.
  void OnRVFailedToLoad(const std::string& adUnitId, const std::string& errorCode);
  // Main loop: the loaded video expired; a new one is requested at once.
  void OnRVExpired(const std::string& adUnitId);
  // Main loop: the video could not be shown; the caller hears false and a new one is requested.
  void OnRewardedVideoFailedToPlayEvent(const std::string& adUnit, const std::string& errorMsg);
  // Main loop: hands `rewardReceived` to every RVClosed callback in order, then empties it.
  void InvokeRVClosed(bool rewardReceived);
  // Any thread: appends work for the main loop, which runs one action per frame.
  void AddToActionQueue(DeferredAction action);

  void Update() override;

 protected:
  bool _isInitialized = false;
  bool _rvIsReady = false;
  bool _rewardReceived = false;
  // Real time since start-up of the last load request; the subclass sets it when it asks.
  float _lastRVRequestTime = 0;
  // A video was handed to the network to show and has not closed or failed yet. No refetch is
  // made meanwhile: a new request would replace (and so destroy) the ad on screen, and its caller
  // would never hear the outcome. The subclass sets it when it shows; the close or the failure to
  // show clears it.
  bool _showInProgress = false;

 private:
  engine::Routine RetryAfterFailure();
  // Runs the oldest queued action, if any, outside the lock.
  void RunOneQueuedAction();

  std::mutex _queueMutex;
  std::deque<DeferredAction> _actionQueue;
  bool _previousRVAvailable = false;
  BackoffTimer _rvBackoffTimer{2, 2, 60};
  engine::RoutineHandle _rvRetry;  // the retry waiting out its backoff delay, if any
  // Whether an ad holds the clock: a second open must not save the stopped scale, and a close
  // without an open must not restore a scale nobody saved.
  bool _adIsOpen = false;
  float _timeScaleWhenAdsOpened = 1;
};

}  // namespace Pylon
