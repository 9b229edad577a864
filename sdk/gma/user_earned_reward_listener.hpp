// UserEarnedRewardListener: told when the user has watched a rewarded video long enough to earn
// its reward. Passed to RewardedAd::Show; called on the ad network's worker thread, before the
// ad's dismissal.
#pragma once

#include "sdk/gma/ad_reward.hpp"

namespace gma {

class UserEarnedRewardListener {
 public:
  virtual ~UserEarnedRewardListener() = default;
  // The reward is earned.
  virtual void OnUserEarnedReward(const AdReward& reward) = 0;
};

}  // namespace gma
