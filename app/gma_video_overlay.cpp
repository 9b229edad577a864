#include "app/gma_video_overlay.hpp"

#include <memory>

#include "sdk/gma/mobile_ads.hpp"
#include "sdk/gma/simulated_video.hpp"

namespace {

// The network's video while it plays; null once closed or when none was shown.
std::shared_ptr<gma::SimulatedVideo> Playing() {
  auto video = gma::CurrentVideo();
  return video && video->playing() ? video : nullptr;
}

}  // namespace

std::optional<engine::HostOverlay::Video> GmaVideoOverlay::Showing() const {
  auto video = Playing();
  if (!video) return std::nullopt;
  return Video{video->length(), video->secondsLeft(), video->rewardEarned()};
}

void GmaVideoOverlay::Advance(double realSeconds) {
  if (auto video = Playing()) video->Advance(realSeconds);
}

void GmaVideoOverlay::Close() {
  if (auto video = Playing()) video->Close();
}
