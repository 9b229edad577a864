// AdResult: the answer of RewardedAd::LoadAd. Successful when the error code is none; otherwise the
// error says why. The response info is the network's own text about the request, which the
// framework logs beside a load error.
#pragma once

#include <string>

#include "sdk/gma/ad_error.hpp"

namespace gma {

struct AdResult {
  AdError error;
  std::string responseInfo;

  // True when an ad was loaded.
  bool IsSuccessful() const { return error.code == kAdErrorCodeNone; }
};

}  // namespace gma
