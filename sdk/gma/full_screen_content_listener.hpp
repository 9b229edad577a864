// FullScreenContentListener: told when a rewarded ad opens full screen, fails to, and closes. The
// framework implements it and posts each call to the main loop; the calls come on the ad
// network's worker thread.
#pragma once

#include "sdk/gma/ad_error.hpp"

namespace gma {

class FullScreenContentListener {
 public:
  virtual ~FullScreenContentListener() = default;
  // The ad now covers the screen.
  virtual void OnAdShowedFullScreenContent() {}
  // The ad could not be shown; nothing else follows for this show.
  virtual void OnAdFailedToShowFullScreenContent(const AdError& error) { (void)error; }
  // The ad closed; after the earned reward when the video was watched to the end.
  virtual void OnAdDismissedFullScreenContent() {}
};

}  // namespace gma
