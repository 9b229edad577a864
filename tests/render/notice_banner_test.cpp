// The notice banner without GL: it stays up for its seconds and then goes, fades only in its last
// half second, and its strip sits inside the screen near the top.
#include "render/notice_banner.hpp"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(NoticeBanner, StaysUpForItsSecondsThenGoes) {
  NoticeBanner banner;
  EXPECT_FALSE(banner.Visible());
  banner.Show("Progress cannot be saved: disk full", 2.0);
  banner.Advance(1.5);
  EXPECT_TRUE(banner.Visible());
  EXPECT_EQ(banner.text(), "Progress cannot be saved: disk full");
  banner.Advance(0.6);
  EXPECT_FALSE(banner.Visible());
  EXPECT_EQ(banner.text(), "");
  // Drawing without Init or without a notice draws nothing and does not fail.
  banner.Draw(540, 960);
}

TEST(NoticeBanner, FadesOnlyInItsLastHalfSecond) {
  struct Case {
    double secondsLeft;
    float opacity;
  };
  for (const Case& c : {Case{6.0, 1.0f}, Case{0.5, 1.0f}, Case{0.25, 0.5f}, Case{0.0, 0.0f}, Case{-1.0, 0.0f}}) {
    EXPECT_FLOAT_EQ(NoticeOpacity(c.secondsLeft), c.opacity) << c.secondsLeft;
  }
}

TEST(NoticeBanner, TheStripLiesInsideTheScreenNearItsTop) {
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    const NoticeLayout layout = LayOutNotice(w, h);
    EXPECT_GE(layout.panel.x, 0) << w << "x" << h;
    EXPECT_LE(layout.panel.x + layout.panel.width, w);
    EXPECT_GT(layout.panel.y, h * 0.6f);
    EXPECT_LE(layout.panel.y + layout.panel.height, h);
    EXPECT_GT(layout.text.width, 0);
    EXPECT_GE(layout.text.x, layout.panel.x);
    EXPECT_LE(layout.text.y + layout.text.height, layout.panel.y + layout.panel.height);
  }
}

}  // namespace
}  // namespace render
