/*
 * Runs one rewarded ad as a small state machine kept in a shared State. Initialize binds the ad to
 * the running network, LoadAd moves it through loading to loaded after the latency, and Show
 * builds a SimulatedVideo whose callbacks report the reward and the closing. Listener calls go
 * through Notify, which posts to the network's executor, and Deliver, which drops them once the ad
 * is destroyed. Initialize must come before LoadAd and Show, which use the network bound there.
 */
#include "sdk/gma/rewarded_ad.hpp"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include "sdk/gma/mobile_ads.hpp"

namespace gma {

// Shared so that it can outlive the RewardedAd: queued notifications hold it strongly, while a
// pending load and the video's callbacks hold it weakly and cope with its being gone.
struct RewardedAd::State : std::enable_shared_from_this<RewardedAd::State> {
  // A load goes kEmpty, kLoading, kLoaded, or back to kEmpty without a fill. A show goes kShowing,
  // then kUsed on closing; a show that fails its roll goes straight to kUsed.
  enum class Phase { kEmpty, kLoading, kLoaded, kShowing, kUsed };

  // Guards the fields below. Where both locks are needed, delivery is taken first; this one is not
  // recursive, so it must be free while a listener runs.
  mutable std::mutex mutex;
  // Held while a listener runs, and by the destructor, so nothing is told after the ad is gone.
  // Recursive so that a listener may destroy the ad it is told about.
  std::recursive_mutex delivery;
  std::shared_ptr<SimulatedNetwork> network;
  bool destroyed = false;
  Phase phase = Phase::kEmpty;
  // Loaded at clock 100 with an expiry of 3600 gives 3700, and Expired() is true from 3700 on.
  double expiresAt = 0;  // on the network's clock; 0: never
  // Counts the loads started, so a late answer can tell whether a newer load has replaced it.
  std::uint64_t loadSerial = 0;
  FullScreenContentListener* content = nullptr;
  UserEarnedRewardListener* reward = nullptr;

  // True once a loaded ad outlived its expiry (mutex held).
  bool Expired() const { return phase == Phase::kLoaded && expiresAt > 0.0 && network && network->Now() >= expiresAt; }

  // Runs `tell` with the listeners on the executor, unless the ad is destroyed by then.
  template <class Fn>
  void Notify(Fn tell) {
    // The strong reference keeps State and its delivery lock alive even when the listener destroys
    // the ad during the call.
    auto self = shared_from_this();
    network->executor().Post([self, tell = std::move(tell)]() mutable { self->Deliver(tell); });
  }

  template <class Fn>
  void Deliver(Fn& tell) {
    std::lock_guard deliveryLock(delivery);
    FullScreenContentListener* contentListener;
    UserEarnedRewardListener* rewardListener;
    {
      std::lock_guard lock(mutex);
      if (destroyed) return;
      // Read at delivery, not when posted, so a listener set or cleared in between takes effect.
      // The copies let the mutex go before the call, and a listener can then use the ad.
      contentListener = content;
      rewardListener = reward;
    }
    tell(contentListener, rewardListener);
  }

  void ReportFailedToShow(AdError error, FutureHandle<void> handle) {
    // The listener hears of the failure before the future completes.
    Notify([error, handle](FullScreenContentListener* listener, UserEarnedRewardListener*) mutable {
      if (listener) listener->OnAdFailedToShowFullScreenContent(error);
      handle.Complete(error.code, error.message);
    });
  }
};

namespace {

AdError MakeError(AdErrorCode code, std::string message) { return AdError{code, kAdErrorDomain, std::move(message)}; }

}  // namespace

RewardedAd::RewardedAd() : state_(std::make_shared<State>()) {}

RewardedAd::~RewardedAd() {
  // Waits for a listener running on another thread to return; on the listener's own thread the
  // recursive lock lets the destructor through.
  std::lock_guard deliveryLock(state_->delivery);
  std::lock_guard lock(state_->mutex);
  state_->destroyed = true;
  state_->content = nullptr;
  state_->reward = nullptr;
}

Future<void> RewardedAd::Initialize(AdParent parent) {
  (void)parent;
  FutureHandle<void> handle;
  auto network = Network();
  if (!network) {
    // Without a network there is no executor to post to, so the future is completed before
    // returning.
    handle.Complete(kAdErrorCodeUninitialized, "The ads SDK is not initialised.");
    return handle.future();
  }
  {
    std::lock_guard lock(state_->mutex);
    // Bound before the answer is posted, so LoadAd can follow without waiting for this future.
    state_->network = network;
  }
  network->executor().Post([handle]() mutable { handle.Complete(); });
  return handle.future();
}

Future<AdResult> RewardedAd::LoadAd(const std::string& adUnitId, const AdRequest& request) {
  (void)request;
  FutureHandle<AdResult> handle;
  std::unique_lock lock(state_->mutex);
  auto network = state_->network;
  if (!network) {
    lock.unlock();
    auto error = MakeError(kAdErrorCodeUninitialized, "The ad is not initialised.");
    handle.Complete(AdResult{error, {}}, error.code, error.message);
    return handle.future();
  }
  auto answer = [handle](AdError error, std::string info) mutable {
    // Copied first because the error is moved into the result in the same call that passes its
    // code and message on.
    auto code = error.code;
    auto message = error.message;
    handle.Complete(AdResult{std::move(error), std::move(info)}, code, std::move(message));
  };
  // Neither refusal touches the phase or the serial, so a load already in progress goes on
  // undisturbed. An empty identifier is reported ahead of a running load.
  if (adUnitId.empty() || state_->phase == State::Phase::kLoading) {
    auto error = adUnitId.empty() ? MakeError(kAdErrorCodeInvalidRequest, "The ad unit identifier is empty.")
                                  : MakeError(kAdErrorCodeLoadInProgress, "A load is already in progress.");
    lock.unlock();
    network->executor().Post([answer, error]() mutable { answer(error, "{}"); });
    return handle.future();
  }
  // Loading again gives up an ad that was already loaded: IsLoaded is false from here until the
  // new answer.
  state_->phase = State::Phase::kLoading;
  state_->expiresAt = 0;
  const auto serial = ++state_->loadSerial;
  lock.unlock();

  const auto settings = network->settings();
  // Weak, so a pending load does not keep a destroyed ad's State; the future is still answered.
  std::weak_ptr<State> weak = state_;
  network->executor().PostAfter(
      std::chrono::milliseconds(settings.loadLatencyMs), [weak, network, answer, adUnitId, serial]() mutable {
        const std::string info = "{ \"adUnitId\": \"" + adUnitId + "\", \"network\": \"simulated\" }";
        // Drawn even when the ad is gone, so destroying one does not shift the random sequence for
        // later ads.
        const bool filled = network->RollFill();
        auto state = weak.lock();
        if (state) {
          std::lock_guard stateLock(state->mutex);
          if (state->loadSerial == serial) state->phase = filled ? State::Phase::kLoaded : State::Phase::kEmpty;
        }
        if (!filled) {
          answer(MakeError(kAdErrorCodeNoFill, "No ad to show."), info);
          return;
        }
        // The ad is only good for so long; once it expires a show fails and the game loads anew.
        const auto expiry = network->settings().expirySeconds;
        if (state) {
          std::lock_guard expiryLock(state->mutex);
          if (state->loadSerial == serial) state->expiresAt = expiry > 0.0 ? network->Now() + expiry : 0.0;
        }
        // Answered after phase and expiry are set, so a callback can find the ad loaded.
        answer(AdError{}, info);
      });
  return handle.future();
}

Future<void> RewardedAd::Show(UserEarnedRewardListener* listener) {
  FutureHandle<void> handle;
  std::unique_lock lock(state_->mutex);
  auto network = state_->network;
  if (!network) {
    lock.unlock();
    handle.Complete(kAdErrorCodeUninitialized, "The ad is not initialised.");
    return handle.future();
  }
  // Taken once, as the clock moves on: a second look could disagree with the first and pick the
  // wrong error.
  const bool expired = state_->Expired();
  if (state_->phase != State::Phase::kLoaded || expired) {
    AdError error;
    if (expired) {
      error = MakeError(kAdErrorCodeAdExpired, "The ad has expired.");
    } else if (state_->phase == State::Phase::kShowing || state_->phase == State::Phase::kUsed) {
      error = MakeError(kAdErrorCodeAdAlreadyUsed, "The ad was already shown.");
    } else {
      error = MakeError(kAdErrorCodeAdNotReady, "The ad is not loaded.");
    }
    lock.unlock();
    state_->ReportFailedToShow(error, handle);
    return handle.future();
  }
  if (network->RollFailToShow()) {
    // The failed attempt uses the ad up, so another Show reports it as already used.
    state_->phase = State::Phase::kUsed;
    lock.unlock();
    state_->ReportFailedToShow(MakeError(kAdErrorCodeInternalError, "The ad failed to play."), handle);
    return handle.future();
  }
  // Set before the video appears, so a second Show made in that gap is refused.
  state_->phase = State::Phase::kShowing;
  state_->reward = listener;
  lock.unlock();

  const auto settings = network->settings();
  std::weak_ptr<State> weak = state_;
  auto video = std::make_shared<SimulatedVideo>(
      settings.videoSeconds,
      [weak] {
        if (auto s = weak.lock()) {
          s->Notify([](FullScreenContentListener*, UserEarnedRewardListener* r) {
            if (r) r->OnUserEarnedReward(AdReward{});
          });
        }
      },
      [weak, network](bool) {
        auto s = weak.lock();
        if (!s) return;
        {
          std::lock_guard closeLock(s->mutex);
          s->phase = State::Phase::kUsed;
        }
        // Off screen as soon as it closes, so the host stops drawing it before the dismissal arrives.
        if (auto shown = network->CurrentVideo(); shown && !shown->playing()) network->SetCurrentVideo(nullptr);
        // PlayToEnd earns before Close is called, so the reward's notification is posted ahead of
        // this one.
        s->Notify([](FullScreenContentListener* c, UserEarnedRewardListener*) {
          if (c) c->OnAdDismissedFullScreenContent();
        });
      });

  // The video goes on screen with the shown notification; headless it then plays itself out.
  state_->Notify([handle, network, video, settings](FullScreenContentListener* c, UserEarnedRewardListener*) mutable {
    // Done inside the notification, so an ad destroyed before it runs never puts its video on
    // screen.
    network->SetCurrentVideo(video);
    if (c) c->OnAdShowedFullScreenContent();
    handle.Complete();
    if (settings.hostDrawsVideo) return;
    // A 30.0 s video closes after 30000 ms; with skipVideo the delay is 0 and PlayToEnd is left
    // out, so no reward is earned.
    const auto playMs = settings.skipVideo ? 0 : static_cast<std::int64_t>(settings.videoSeconds * 1000.0);
    network->executor().PostAfter(std::chrono::milliseconds(playMs), [network, video, skip = settings.skipVideo] {
      if (!skip) video->PlayToEnd();
      video->Close();
    });
  });
  return handle.future();
}

void RewardedAd::SetFullScreenContentListener(FullScreenContentListener* listener) {
  std::lock_guard lock(state_->mutex);
  state_->content = listener;
}

bool RewardedAd::IsLoaded() const {
  std::lock_guard lock(state_->mutex);
  // Expiry leaves the phase at kLoaded, so the clock has to be checked as well.
  return state_->phase == State::Phase::kLoaded && !state_->Expired();
}

}  // namespace gma
