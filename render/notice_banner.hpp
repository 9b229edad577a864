// NoticeBanner: a short message to the player drawn over the whole game for a few seconds — a
// dark red strip in the upper part of the screen with one or two lines of text, fading out at the end. The
// desktop host owns one and draws it over every layer (the rewarded video included); the app's
// runner asks for it through DesktopHost::ShowNotice when something the player must know happens
// outside the game's own screens, such as progress that can no longer be saved.
//
// Where the strip goes and how opaque it is at a moment are plain functions below, so they are
// tested without GL. Like the video overlay, it draws with the UI renderer from a small World of
// its own holding one canvas.
//
// Units: screen pixels, y up from the bottom left; seconds are real seconds.
#pragma once

#include <memory>
#include <string>

#include "engine/rect.hpp"

namespace render {

class UiAtlases;

struct NoticeLayout {
  engine::Rect panel;  // the dark strip
  engine::Rect text;   // the text inside it, with a margin
};
// Where the strip goes on a `width` x `height` framebuffer.
NoticeLayout LayOutNotice(int width, int height);
// How opaque a notice is, 0 to 1, with `secondsLeft` of its time to go: fully shown until its last
// half second, then fading out.
float NoticeOpacity(double secondsLeft);

class NoticeBanner {
 public:
  // Seconds a notice stays up unless told otherwise.
  static constexpr double kDefaultSeconds = 6.0;

  NoticeBanner();
  // Frees the GL objects, so it must go before the context does.
  ~NoticeBanner();
  NoticeBanner(const NoticeBanner&) = delete;
  NoticeBanner& operator=(const NoticeBanner&) = delete;

  // Builds the canvas and the renderer's GL objects; needs a current GL ES 3 context. It draws
  // with `atlases` (the window's UI atlases) when given, else with atlases of its own. False when
  // GL fails; notices are then kept and timed but not drawn.
  bool Init(std::shared_ptr<UiAtlases> atlases = nullptr);
  // Frees the GL objects and the canvas (with the context still current).
  void Shutdown();

  // Shows `text` for `seconds`, replacing a notice that is up.
  void Show(std::string text, double seconds = kDefaultSeconds);
  // Counts `realSeconds` off the notice's time.
  void Advance(double realSeconds);
  // True while a notice is up.
  bool Visible() const { return secondsLeft_ > 0; }
  // The notice up now; empty when none is.
  const std::string& text() const { return text_; }
  // Draws the notice over a `width` x `height` framebuffer; nothing when none is up.
  void Draw(int width, int height);

 private:
  struct Scene;
  std::string text_;
  double secondsLeft_ = 0;
  std::unique_ptr<Scene> scene_;
};

}  // namespace render
