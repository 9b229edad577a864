// The rewarded video's overlay, without GL: what it shows before and after the reward and where
// its close control is.
#include "render/ad_video_overlay.hpp"

#include <gtest/gtest.h>

#include <string>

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
  for (Screen s : {Screen{540, 960}, Screen{1080, 1920}, Screen{1920, 1080}, Screen{180, 320}}) {
    for (bool earned : {false, true}) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + (earned ? " earned" : " before"));
      const AdVideoLayout layout = LayOutAdVideo(s.width, s.height, earned);
      const float w = float(s.width), h = float(s.height);
      EXPECT_GT(layout.close.x, w * 0.5f);
      EXPECT_GT(layout.close.y, h * 0.5f);
      EXPECT_LE(layout.close.x + layout.close.width, w);
      EXPECT_LE(layout.close.y + layout.close.height, h);
      EXPECT_TRUE(HitsAdVideoClose(layout.close.center(), s.width, s.height, earned)) << "the control's centre";
      EXPECT_TRUE(HitsAdVideoClose({w - 1, h - 1}, s.width, s.height, earned)) << "the very corner";
      EXPECT_TRUE(HitsAdVideoClose({w, h}, s.width, s.height, earned)) << "the corner's edge";
      EXPECT_FALSE(HitsAdVideoClose({w * 0.5f, h * 0.5f}, s.width, s.height, earned)) << "the middle";
      EXPECT_FALSE(HitsAdVideoClose({w - 1, h * 0.5f}, s.width, s.height, earned)) << "the right edge lower down";
      EXPECT_FALSE(HitsAdVideoClose({0, h - 1}, s.width, s.height, earned)) << "the top-left corner";
      EXPECT_FALSE(HitsAdVideoClose(layout.countdown.center(), s.width, s.height, earned)) << "the countdown";
    }
  }
}

TEST(AdVideoLayoutTest, PartsStayOnScreenAndApart) {
  const AdVideoLayout layout = LayOutAdVideo(540, 960, false);
  const engine::Rect screen{0, 0, 540, 960};
  for (const engine::Rect& r : {layout.title, layout.countdown, layout.bar, layout.close}) {
    EXPECT_TRUE(screen.Contains(r.min()) && r.max().x <= 540 && r.max().y <= 960);
  }
  EXPECT_GT(layout.title.y, layout.countdown.y + layout.countdown.height) << "the title above the countdown";
  EXPECT_LT(layout.bar.y + layout.bar.height, layout.countdown.y) << "the bar below it";
  EXPECT_GT(layout.close.y, layout.title.y + layout.title.height) << "the close link above the title";
}

}  // namespace
