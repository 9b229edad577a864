#include "app/video_viewer.hpp"

#include <memory>

#include "engine/world.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/gma/simulated_video.hpp"

namespace runner::video {

namespace {

constexpr const char* kWatch = "video-watch";
constexpr const char* kAdvance = "video-advance";
constexpr const char* kClose = "video-close";

// The network's video while it plays; null once closed or when none was shown.
std::shared_ptr<gma::SimulatedVideo> Playing() {
  auto video = gma::CurrentVideo();
  return video && video->playing() ? video : nullptr;
}

// Whether the call goes ahead: the current World's tap may write it down, or hold it back.
bool Allowed(const char* what, double value) {
  engine::World* world = engine::World::Current();
  engine::SessionTap* tap = world ? world->sessionTap() : nullptr;
  return !tap || tap->Outside(*world, what, value);
}

}  // namespace

void Watch(double seconds) {
  if (!Playing() || !Allowed(kWatch, seconds)) return;
  gma::WatchCurrentVideo(seconds);
}

void Advance(double seconds) {
  auto video = Playing();
  if (!video || !Allowed(kAdvance, seconds)) return;
  video->Advance(seconds);
}

void Close() {
  auto video = Playing();
  if (!video || !Allowed(kClose, 0)) return;
  video->Close();
}

void Perform(const std::string& what, double value) {
  if (what == kWatch) Watch(value);
  if (what == kAdvance) Advance(value);
  if (what == kClose) Close();
}

}  // namespace runner::video
