// HostPresentation: what a host draws and sounds with, kept the same way by the desktop host and
// the browser host — the layers the runner adds (the scene, then the UI), the one sound output,
// the UI atlases the layers share with the rewarded video and the notice banner, and those two
// over everything. The host brings it up once its GL context is current (Start), draws or skips it
// every frame, and shuts it down while the context still exists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/ad_video_overlay.hpp"
#include "render/host_layers.hpp"
#include "render/notice_banner.hpp"
#include "render/ui_atlases.hpp"

namespace engine {
class HostOverlay;
class World;
}  // namespace engine

namespace render {

class HostPresentation {
 public:
  // `hostName` opens its log lines ("DesktopHost", "BrowserHost").
  explicit HostPresentation(std::string_view hostName);
  ~HostPresentation();
  HostPresentation(const HostPresentation&) = delete;
  HostPresentation& operator=(const HostPresentation&) = delete;

  // Adds a layer; layers draw in the order they were added. Once started, a layer that fails to
  // start is left out with an error line.
  void AddLayer(std::unique_ptr<HostLayer> layer);
  // Sets the sound output; once started it opens at once.
  void SetSound(std::unique_ptr<HostSound> sound);
  // What plays over the game (the rewarded video); null: nothing ever does.
  void SetOverlay(engine::HostOverlay* overlay) { adVideo_.SetSource(overlay); }
  // The UI atlases the layers, the video and the banner draw from (null after Shutdown).
  const std::shared_ptr<UiAtlases>& uiAtlases() const { return uiAtlases_; }

  // The host's GL context is current: brings up the layers, the video, the banner and the sound.
  void Start();
  // Frees every GL and AL object; the host calls it while its context still exists. Once.
  void Shutdown();

  // Moves the banner on by `realSeconds`, and the video too when the host plays it.
  void Advance(double realSeconds, bool playsAdVideo);
  // Draws the layers, then the video and the banner over them, into `width` × `height` pixels.
  void Draw(engine::World& world, int width, int height);
  // A frame that is not drawn: the layers and the video only see it.
  void Skip(engine::World& world, int width, int height);
  // The sound follows the World; once per frame, drawn or not.
  void UpdateSound(engine::World& world);
  void PlaySound(std::string_view clip, float volume);
  // Holds every voice while the application is paused.
  void SetSoundPaused(bool paused);
  void ShowNotice(std::string text, double seconds) { notice_.Show(std::move(text), seconds); }

  AdVideoOverlay& adVideo() { return adVideo_; }
  const AdVideoOverlay& adVideo() const { return adVideo_; }
  const NoticeBanner& notice() const { return notice_; }

 private:
  std::string name_;
  bool started_ = false;
  bool shutDown_ = false;
  std::vector<std::unique_ptr<HostLayer>> layers_;
  std::unique_ptr<HostSound> sound_;
  bool soundReady_ = false;
  std::shared_ptr<UiAtlases> uiAtlases_ = std::make_shared<UiAtlases>();
  AdVideoOverlay adVideo_;
  NoticeBanner notice_;
};

}  // namespace render
