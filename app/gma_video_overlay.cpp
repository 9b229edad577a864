#include "app/gma_video_overlay.hpp"

#include <memory>

#include "app/video_viewer.hpp"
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

// Through the viewer's funnel, so a recording sees them and a replay holds them back.
void GmaVideoOverlay::Advance(double realSeconds) { runner::video::Advance(realSeconds); }

void GmaVideoOverlay::Close() { runner::video::Close(); }
