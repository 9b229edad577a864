// RewardedAd: one rewarded video of the simulated network. The framework's AdMob facade makes one
// per load request: Initialize, LoadAd, then Show once it reports itself loaded. Answers and
// listener calls arrive on the network's executor (a worker thread in the application), in the
// order shown, reward, dismissed, or failed to show alone.
//
// A loaded ad expires after the settings' expiry time, and a shown ad is used up: Show then fails.
// Destroying the ad stops its notifications, even those already queued.
#pragma once

#include <memory>
#include <string>

#include "sdk/gma/ad_request.hpp"
#include "sdk/gma/ad_result.hpp"
#include "sdk/gma/full_screen_content_listener.hpp"
#include "sdk/gma/future.hpp"
#include "sdk/gma/simulated_video.hpp"
#include "sdk/gma/user_earned_reward_listener.hpp"

namespace gma {

// The platform object an ad is shown over; the stand-in never looks at it.
using AdParent = void*;

class RewardedAd {
 public:
  RewardedAd();
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  // Binds the ad to the running network; fails with kAdErrorCodeUninitialized before gma::Initialize.
  Future<void> Initialize(AdParent parent);
  // Asks the network for an ad; answers a successful result or one carrying the AdError.
  Future<AdResult> LoadAd(const std::string& adUnitId, const AdRequest& request);
  // Shows the loaded ad; the reward listener hears of the reward. A failure to show is reported to
  // the content listener and in the future's error.
  Future<void> Show(UserEarnedRewardListener* listener);
  // Where shown, failed to show and dismissed go; null stops them.
  void SetFullScreenContentListener(FullScreenContentListener* listener);
  // True while a loaded ad waits to be shown and has not expired.
  bool IsLoaded() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace gma
