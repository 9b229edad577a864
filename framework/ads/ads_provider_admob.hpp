// AdsProviderAdmob: the ads provider bound to AdMob through AdmobManager. It turns the provider's
// operations into facade calls and the facade's notifications, which come on the SDK's thread,
// into the provider's handlers: the queued ones directly, the main-loop ones (load failure, failure
// to show) and the analytics events through the provider's queue. Rewarded videos only.
//
// The service root hands it the ad unit identifiers, calls Init and waits for IsInitialized, which
// already holds when Init returns. Destroying it ends every subscription to the facade first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "framework/ads/ads_provider.hpp"

namespace Pylon {

class AdsProviderAdmob : public AdsProvider {
 public:
  using AdsProvider::AdsProvider;

  void OptInPersonalizedAds() override;
  void OptOutPersonalizedAds() override;
  void InitAds() override;
  void OnAdsInitialized() override;
  void SetAdUnitsId(const std::string& inter, const std::string& rv, const std::string& banner) override;
  void InitRewardedVideo() override;
  void ShowRV(const std::string& placement, ClosedCallback onClosed,
              std::optional<std::string> rewardType, std::optional<int> rewardAmount) override;
  void RequestRewardedVideo() override;

  void OnDestroy() override;

 private:
  // Ends every subscription to the facade under its lock, so no handler runs afterwards.
  void Unsubscribe();

  std::vector<engine::ScopedConnection> _connections;
};

// A scene component that starts the audience network when it is created and keeps its object
// across scene loads.
class FAN_Initializer : public engine::Component {
 public:
  using Component::Component;
  void Awake() override;
};

}  // namespace Pylon
