#include "game/services/ads_manager.hpp"

#include <memory>
#include <utility>

#include "engine/log.hpp"
#include "framework/services/service_provider.hpp"
#include "game/services/event_manager.hpp"
#include "engine/objects.hpp"

void AdsManager::Awake() {
  // The provider announces changes only, so one made before this level would never reach us: the
  // value is taken as it stands. It is no change, so neither the event nor the button refresh.
  Pylon::AdsProvider* ads = Pylon::ServiceProvider::Ads();
  isAvailabilityRV = ads && ads->RVAvailable();
}

void AdsManager::Start() {
  Pylon::AdsProvider* ads = Pylon::ServiceProvider::Ads();
  if (!ads) {
    isAvailabilityRV = false;
    return;
  }
  _availability = ads->RVAvailabilityChanged.Connect([this](bool ready) { RVAvaibilityChange(ready); });
  _opened = ads->AdsOpened.Connect([this] { AdStarted.Invoke(); });
  _closed = ads->AdsClosed.Connect([this] { AdClosed.Invoke(); });
  // A change between the creation step and now went unheard; it is a real one, so it is announced.
  if (ads->RVAvailable() != isAvailabilityRV) RVAvaibilityChange(!isAvailabilityRV);
}

void AdsManager::OnDestroy() {
  _availability.Disconnect();
  _opened.Disconnect();
  _closed.Disconnect();
  Singleton<AdsManager>::OnDestroy();
}

void AdsManager::RVAvaibilityChange(bool isReady) {
  isAvailabilityRV = isReady;
  engine::Log::Info(std::string("RVAvaibilityChange value: ") + (isReady ? "True" : "False"), this);
  if (!isReady) return;
  RVBecameAvailable.Invoke();
  EventManager::RVAvaible();
}

void AdsManager::ShowRewarded(std::function<void()> successRewarded, std::function<void()> failRewarded) {
  EventManager::RVButtonClick();
  auto success = std::make_shared<std::function<void()>>(std::move(successRewarded));
  auto fail = std::make_shared<std::function<void()>>(std::move(failRewarded));
  auto onClosed = [success, fail](bool rewarded) {
    if (rewarded) {
      if (*success) (*success)();
      EventManager::RewardedVideoShown();
    } else {
      if (*fail) (*fail)();
      EventManager::RewardedClosedNoReward();
    }
  };
  Pylon::AdsProvider* ads = Pylon::ServiceProvider::Ads();
  if (!ads) {
    // No ads service at all (a main scene started on its own): nothing can be shown.
    onClosed(false);
    return;
  }
  ads->ShowRV("", onClosed, std::nullopt, std::nullopt);
}

void AdsManager::ShowInter(const std::function<void()>& action) {
  if (action) action();
}
