// AdmobManager: the game's one door to the mobile-ads SDK. It keeps the ad unit identifiers and the
// one rewarded ad, builds load requests, passes the mediation consent on, and turns the SDK's
// listener calls into its own notifications, which carry texts instead of SDK objects. Everything
// is static; the state behind it belongs to the current World, so each test World has its own.
//
// Threads: the SDK answers on its worker thread and the notifications are raised right there,
// under a lock that Unsubscribe also takes, so once a subscriber has unsubscribed it is never
// called again. Subscribers must only hand work on (the ads provider queues it). The other
// operations are main loop only.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/ad_request.hpp"
#include "sdk/gma/network_settings.hpp"
#include "sdk/gma/rewarded_ad.hpp"

namespace Pylon {

class MainLoopMailbox;

class AdmobManager : public engine::Component {
 public:
  using Component::Component;

  // Raised by the facade alone; subscribers see only the sink.
  using Notification = engine::Event<void(const std::string&), AdmobManager>;
  using FailureNotification = engine::Event<void(const std::string&, const std::string&), AdmobManager>;

  // What the facade keeps for one World. The notifications are raised from the SDK's thread; add
  // and remove handlers only through Subscribe / Unsubscribe.
  struct State {
    std::string InterAdunit, RvAdunit, BannerAdunit;
    Notification AdMobInitialized;
    Notification OnRewardedVideoLoadedEvent;
    FailureNotification OnRewardedVideoFailedEvent;
    Notification OnRewardedVideoShownEvent;
    FailureNotification OnRewardedVideoFailedToPlayEvent;
    Notification OnRewardedVideoReceivedRewardEvent;
    Notification OnRewardedVideoClosedEvent;
    Notification OnRewardedVideoExpiredEvent;   // never raised: the SDK reports expiry as a failed show
    Notification OnRewardedVideoClickedEvent;   // never raised: the SDK reports no clicks

    // Held while a notification is raised and while handlers change.
    std::recursive_mutex raising;
    // Where the SDK executor and network settings come from; set by whoever starts the facade.
    std::shared_ptr<sdk::Executor> executor;
    gma::NetworkSettings networkSettings;
    // The current ad and its listeners; replaced by every load request (main loop only).
    struct Slot;
    std::shared_ptr<Slot> slot;
    // Hands the SDK's log lines to the main loop, where the World's log is.
    std::shared_ptr<MainLoopMailbox> mailbox;
  };

  // The facade of the current World.
  static State& Current();

  // Runs `change` on the notifications under the raising lock (subscribe or unsubscribe).
  static void Subscribe(const std::function<void(State&)>& change);
  static void Unsubscribe(const std::function<void(State&)>& change) { Subscribe(change); }

  // Where the SDK answers and how its simulated network behaves; before init.
  static void Configure(std::shared_ptr<sdk::Executor> executor, const gma::NetworkSettings& settings);
  // Starts the SDK; raises AdMobInitialized("true") at once, before the SDK answers.
  static void init();
  // Consent to personalised ads, for each mediated network in turn.
  static void GrantConsent();
  static void RevokeConsent();
  // An empty request: no keywords, no extras.
  static gma::AdRequest CreateAdRequest();
  // Destroys the current ad, makes a new one for RvAdunit, listens to it and loads it.
  static void CreateAndLoadRewardedAd();
  // True when the current ad exists and reports itself loaded.
  static bool isRewardedReady();
  // Shows the current ad when it is loaded; otherwise starts a new load.
  static void ShowRewardedAd();
  // Destroys the current ad and stops the SDK's notifications and log lines (the provider is going).
  static void Shutdown();

 private:
  // Tests stand in for the SDK's threads through this probe; nothing else raises the notifications.
  friend class AdmobManagerProbe;
  static void Emit(const Notification& notification, const std::string& sender) { notification.Invoke(sender); }
};

}  // namespace Pylon
