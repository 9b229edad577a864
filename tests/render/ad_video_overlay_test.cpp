// The rewarded video's overlay: without GL, what it shows before and after the reward and where
// its close control and the other parts are; with GL, that it hides the game and moves, and that
// it looks the same drawn from the window's shared UI atlases as from atlases of its own.
#include "render/ad_video_overlay.hpp"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite_source.hpp"
#include "render/offscreen_context.hpp"
#include "render/ui_renderer.hpp"

namespace {

using render::AdVideoLayout;
using render::AdVideoView;
using render::DescribeAdVideo;
using render::HitsAdVideoClose;
using render::LayOutAdVideo;

TEST(AdVideoViewTest, CountdownAndCloseControlFollowTheVideo) {
  struct Case {
    const char* name;
    double left;
    bool earned;
    std::string countdown;
    float progress;
    std::string status, close;
    bool button;
  };
  // The countdown rounds up, so 29.99 still shows 30 and 0.2 shows 1. Only the earned state
  // empties it, and the same state brings the status text and turns the close label into a button.
  const Case cases[] = {
      {"just shown", 30, false, "30", 0.0f, "", "Close", false},
      {"a moment in, still 30 whole seconds started", 29.99, false, "30", 0.0f, "", "Close", false},
      {"half way", 15, false, "15", 0.5f, "", "Close", false},
      {"the last second shows 1", 0.2, false, "1", 1.0f, "", "Close", false},
      {"earned", 0, true, "", 1.0f, "Reward earned", "X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AdVideoView view = DescribeAdVideo(30, c.left, c.earned);
    EXPECT_EQ(view.countdown, c.countdown);
    // Progress is the share already played: 15 of 30 seconds left gives 0.5. With 0.2 left it is
    // 29.8 / 30 = 0.993, which the tolerance of 0.01 accepts as 1.
    EXPECT_NEAR(view.progress, c.progress, 0.01f);
    EXPECT_EQ(view.status, c.status);
    EXPECT_EQ(view.closeLabel, c.close);
    EXPECT_EQ(view.closeIsButton, c.button);
  }
}

TEST(AdVideoLayoutTest, CloseControlSitsInTheTopRightCornerOnEveryScreen) {
  struct Screen {
    int width, height;
  };
  // Portrait, landscape and a very small screen, so that neither the shape nor fixed sizes can
  // push the control out of its corner.
  for (Screen s : {Screen{540, 960}, Screen{1080, 1920}, Screen{1920, 1080}, Screen{180, 320}}) {
    for (bool earned : {false, true}) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + (earned ? " earned" : " before"));
      const AdVideoLayout layout = LayOutAdVideo(s.width, s.height, earned);
      const float w = float(s.width), h = float(s.height);
      // y grows upwards here, so the top-right corner is where both coordinates are large.
      EXPECT_GT(layout.close.x, w * 0.5f);
      EXPECT_GT(layout.close.y, h * 0.5f);
      EXPECT_LE(layout.close.x + layout.close.width, w);
      EXPECT_LE(layout.close.y + layout.close.height, h);
      // The hit test answers the same before and after the reward; earned changes the control's
      // look, not whether its corner responds.
      EXPECT_TRUE(HitsAdVideoClose(layout.close.center(), s.width, s.height, earned)) << "the control's centre";
      EXPECT_TRUE(HitsAdVideoClose({w - 1, h - 1}, s.width, s.height, earned)) << "the very corner";
      // One past the last pixel in both directions, so the touch area has to include its outer
      // edge.
      EXPECT_TRUE(HitsAdVideoClose({w, h}, s.width, s.height, earned)) << "the corner's edge";
      EXPECT_FALSE(HitsAdVideoClose({w * 0.5f, h * 0.5f}, s.width, s.height, earned)) << "the middle";
      EXPECT_FALSE(HitsAdVideoClose({w - 1, h * 0.5f}, s.width, s.height, earned)) << "the right edge lower down";
      EXPECT_FALSE(HitsAdVideoClose({0, h - 1}, s.width, s.height, earned)) << "the top-left corner";
      // The countdown is also at the top of the screen, so a touch on it must not count as
      // closing.
      EXPECT_FALSE(HitsAdVideoClose(layout.countdown.center(), s.width, s.height, earned)) << "the countdown";
    }
  }
}

TEST(AdVideoLayoutTest, PartsStayOnScreenAndApart) {
  struct Screen {
    int width, height;
  };
  for (Screen sc : {Screen{540, 960}, Screen{1920, 1080}, Screen{180, 320}}) {
    for (bool earned : {false, true}) {
      SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height) + (earned ? " earned" : " before"));
      const AdVideoLayout layout = LayOutAdVideo(sc.width, sc.height, earned);
      const float w = float(sc.width), h = float(sc.height);
      for (const engine::Rect& r : {layout.title, layout.countdown, layout.bar, layout.status, layout.close, layout.stage}) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.max().x <= w && r.max().y <= h);
      }
      // Two rectangles are apart when a gap separates them on either axis. Touching edges count as
      // apart: one ending at x = 100 and another starting at 100 pass.
      const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
      };
      EXPECT_TRUE(apart(layout.countdown, layout.title)) << "countdown and title";
      EXPECT_TRUE(apart(layout.title, layout.close)) << "title and close control";
      EXPECT_TRUE(apart(layout.countdown, layout.close)) << "countdown and close control";
      EXPECT_LT(layout.countdown.x, w * 0.25f) << "the countdown at the left";
      // The countdown may dip less than one pixel into the stage, which leaves room for rounding.
      EXPECT_GT(layout.countdown.y, layout.stage.max().y - 1) << "above the advertisement";
      // With y upwards, the order from the bottom is bar, status, stage, countdown. Each part's
      // lower edge is compared with the top of the one beneath it.
      EXPECT_GE(layout.stage.y, layout.status.max().y) << "the status below the advertisement";
      EXPECT_GE(layout.status.y, layout.bar.max().y) << "and the bar below that";
      EXPECT_GT(layout.stage.height, h * 0.5f) << "the advertisement takes most of the screen";
    }
  }
}

// A video source the test plays by hand.
class FakeVideo final : public engine::HostOverlay {
 public:
  // Hands out a copy of the current state, or nothing once Close has been called.
  std::optional<Video> Showing() const override { return up ? std::optional<Video>(video) : std::nullopt; }
  void Advance(double seconds) override {
    // Clamped at zero, so a step longer than the video, such as 40 seconds on 30, ends it exactly
    // and earns the reward in the same call.
    video.secondsLeft = std::max(0.0, video.secondsLeft - seconds);
    if (video.secondsLeft <= 0) video.rewardEarned = true;
  }
  void Close() override { up = false; }
  // Starts with 30 seconds left and the reward not yet earned.
  Video video{30, 30, false};
  bool up = true;
};

// Drawn for real over a bright green game: nothing of the game shows through the advertisement,
// and it moves — frames a moment apart differ over a good part of the screen, also after the
// reward is earned, while the viewer decides to close it.
TEST(AdVideoOverlayDrawTest, AnOpaqueAdvertisementThatMoves) {
  constexpr int kWidth = 540, kHeight = 960;
  // The context comes first because the overlay's Init and every GL call below need it; being
  // declared first, it is also destroyed last.
  render::OffscreenContext gl(kWidth, kHeight);
  ASSERT_TRUE(gl.ok()) << gl.error();
  FakeVideo source;
  render::AdVideoOverlay overlay;
  overlay.SetSource(&source);
  ASSERT_TRUE(overlay.Init());
  const auto draw = [&] {
    glViewport(0, 0, kWidth, kHeight);
    // Pure green stands for the game, so any pixel the overlay leaves untouched can be recognised
    // when read back.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.Draw(kWidth, kHeight);
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  // Counts pixels that are exactly 0, 255, 0, the cleared colour.
  const auto greenShowing = [](const std::vector<unsigned char>& rgba) {
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) count += rgba[i] == 0 && rgba[i + 1] == 255 && rgba[i + 2] == 0;
    return count;
  };
  const auto changed = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
      // The comparison binds tighter than +=, so each pixel adds 0 or 1. Differences of 8 in all
      // three channels sum to 24 and do not count; 9, 8 and 8 do. Alpha is ignored.
      count += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
    }
    return double(count) / double(a.size() / 4);
  };

  auto first = draw();
  EXPECT_EQ(greenShowing(first), 0);
  overlay.Advance(0.7);
  auto later = draw();
  EXPECT_EQ(greenShowing(later), 0);
  // The share is of all 518,400 pixels, so more than 25,920 must have changed.
  EXPECT_GT(changed(first, later), 0.05) << "the advertisement moves";

  overlay.Advance(40);
  // The overlay passes its time on to the source: 0.7 + 40 seconds outlast the 30, and the test
  // never advances the source itself.
  ASSERT_TRUE(source.video.rewardEarned);
  auto earned = draw();
  // The source now stays at zero seconds left, so the countdown and progress no longer change; the
  // motion has to come from the overlay's own clock.
  overlay.Advance(0.5);
  auto earnedLater = draw();
  EXPECT_EQ(greenShowing(earnedLater), 0);
  EXPECT_GT(changed(earned, earnedLater), 0.05) << "it goes on moving after the reward";
}

// Portraits make the shared atlas taller than the overlay's own, so every sprite of the overlay
// sits elsewhere in it: drawn from the game's UI atlases (as the window does), the advertisement
// must look as it does from atlases of its own, and make no textures of its own.
TEST(AdVideoOverlayDrawTest, LooksTheSameFromTheWindowsSharedAtlases) {
  constexpr int kWidth = 270, kHeight = 480;
  render::OffscreenContext gl(kWidth, kHeight);
  ASSERT_TRUE(gl.ok()) << gl.error();
  class TestPortraits final : public engine::SpriteSource {
   public:
    std::vector<Portrait> Portraits() const override {
      std::vector<Portrait> all;
      // Twelve extra names, portrait_test_0 to portrait_test_11, for the shared sprite atlas to
      // hold.
      for (int i = 0; i < 12; ++i) all.push_back({"portrait_test_" + std::to_string(i)});
      return all;
    }
  } portraits;
  // Each call starts from a new 30-second video and advances by the same 1.3 seconds, so both
  // overlays are drawn at the same moment of the animation and only their atlases differ.
  const auto picture = [&](render::AdVideoOverlay& overlay) {
    FakeVideo source;
    overlay.SetSource(&source);
    overlay.Advance(1.3);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.Draw(kWidth, kHeight);
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The source is local to this call and the overlay outlives it, so the pointer is cleared
    // before returning.
    overlay.SetSource(nullptr);
    return rgba;
  };

  render::AdVideoOverlay alone;
  ASSERT_TRUE(alone.Init());
  const std::vector<unsigned char> own = picture(alone);
  alone.Shutdown();

  render::UiRenderer ui;
  // Set before Init, so the portraits are known when the atlases are made.
  ui.SetSpriteSource(&portraits);
  ASSERT_TRUE(ui.Init());
  // Makes sure the last portrait really is in the shared atlas; without the portraits the
  // comparison would not test moved sprites.
  ASSERT_TRUE(ui.atlases()->sprites().Has("portrait_test_11"));
  const auto textures = [] {
    int count = 0;
    // Counts the live textures among names 1 to 255. glIsTexture is true only for a name that has
    // been bound and not deleted.
    for (GLuint name = 1; name < 256; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
  };
  const int before = textures();
  render::AdVideoOverlay shared;
  // The overlay borrows the atlases from ui, which is declared earlier and so is destroyed after
  // it.
  ASSERT_TRUE(shared.Init(ui.atlases()));
  const int after = textures();
  EXPECT_EQ(after, before) << "the overlay made textures of its own";
  const std::vector<unsigned char> common = picture(shared);

  int differing = 0;
  for (std::size_t i = 0; i < own.size(); i += 4) {
    differing += std::abs(own[i] - common[i]) + std::abs(own[i + 1] - common[i + 1]) +
                     std::abs(own[i + 2] - common[i + 2]) > 24;
  }
  // At most 259 of the 129,600 pixels may differ visibly, by the same threshold of 24 as in the
  // motion test.
  EXPECT_LT(double(differing) / double(own.size() / 4), 0.002);
}

}  // namespace
