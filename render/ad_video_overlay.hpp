// AdVideoOverlay: the rewarded video the host overlay reports on screen (engine::HostOverlay, which
// the runner implements over the ad network), drawn by the desktop host over everything else — an
// opaque full-screen advertisement that moves (a soda can bobbing in a glow, rising bubbles, the
// brand's logo and slogans), with the video's countdown of whole seconds left in a badge in the
// top-left corner and a progress bar along the bottom. Until the reward is earned a small "Close" link in the
// top-right corner ends the video early (no reward); once it is earned the overlay says so and a
// round "X" button in that corner closes it. While a video is up every press goes to the overlay,
// never to the game underneath.
//
// What is shown for a state and where the close control sits are plain functions below, so they
// are tested without GL. The overlay draws with the UI renderer: it keeps a small World of its own
// holding one canvas (images and texts), updates it from the video's state and draws it, so the
// video uses the same shader as the game's UI and, handed the window's UiAtlases, the very same
// sprite and glyph textures.
//
// Units: screen pixels, y up from the bottom left, like the engine's pointer positions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/rect.hpp"

#include "engine/host_overlay.hpp"

namespace render {

class UiAtlases;

// What the overlay shows for a video `secondsLeft` into its countdown of `length` seconds.
struct AdVideoView {
  std::string countdown;  // whole seconds left, rounded up; empty once the reward is earned
  float progress = 0;     // part of the video played, 0 to 1
  std::string status;     // "Reward earned" once it is, else empty
  std::string closeLabel; // "X" once the reward is earned, else "Close" (closing early)
  bool closeIsButton = false;  // the round button after the reward, the small link before it
};
AdVideoView DescribeAdVideo(double length, double secondsLeft, bool rewardEarned);

// Where each part of the overlay goes on a `width` x `height` framebuffer.
struct AdVideoLayout {
  engine::Rect panel;      // the whole screen
  engine::Rect title;      // "Rewarded video", small, between the countdown and the close control
  engine::Rect countdown;  // the round badge in the top-left corner
  engine::Rect bar;        // the progress bar's track along the bottom; the fill grows from its left edge
  engine::Rect status;     // "Reward earned", just above the bar
  engine::Rect stage;      // where the advertisement plays: the full width between the top row and the status
  engine::Rect close;      // the close control in the top-right corner: what is drawn
  engine::Rect closeHit;   // what a press may hit: the control with a margin for a finger
};
AdVideoLayout LayOutAdVideo(int width, int height, bool rewardEarned);

// True when a press at `pixel` lands on the close control.
bool HitsAdVideoClose(glm::vec2 pixel, int width, int height, bool rewardEarned);

class AdVideoOverlay {
 public:
  AdVideoOverlay();
  // Frees the GL objects, so it must go before the context does.
  ~AdVideoOverlay();
  AdVideoOverlay(const AdVideoOverlay&) = delete;
  AdVideoOverlay& operator=(const AdVideoOverlay&) = delete;

  // Where the video comes from; null (the default) means no video is ever up. It must outlive
  // this overlay or be replaced first.
  void SetSource(engine::HostOverlay* source) { source_ = source; }

  // Builds the canvas and the renderer's GL objects; needs a current GL ES 3 context. It draws
  // with `atlases` (the window's UI atlases) when given, else with atlases of its own. False when
  // GL fails; Draw then draws nothing (the video is still driven and closable).
  bool Init(std::shared_ptr<UiAtlases> atlases = nullptr);
  // Frees the GL objects and the canvas (with the context still current); Init may be called again.
  void Shutdown();

  // True while the source has a video on screen that has not closed.
  bool Active() const;
  // Plays the video on by `realSeconds` of real time (the game's clock is stopped meanwhile).
  void Advance(double realSeconds);
  // A press at `pixel` while a video is up: closes it when the press lands on the close control.
  // True when the overlay took the press (a video is up), so the game must not see it.
  bool HandlePress(glm::vec2 pixel, int width, int height);
  // Closes the video (early: without the reward), as the Escape key does. True when one was up.
  bool CloseVideo();
  // Draws the video over a `width` x `height` framebuffer; nothing when no video is up.
  void Draw(int width, int height);
  // A frame that is not drawn: follows whether a video is up as Draw does, so a video that opens
  // meanwhile still starts its advertisement from the top.
  void Skip();

 private:
  struct Scene;
  std::optional<engine::HostOverlay::Video> Video() const;

  engine::HostOverlay* source_ = nullptr;
  std::unique_ptr<Scene> scene_;
  double clock_ = 0;     // real seconds the video has been up, which drive the advertisement
  bool shown_ = false;   // a video was up at the last Draw
};

}  // namespace render
