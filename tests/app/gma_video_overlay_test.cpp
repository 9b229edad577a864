// The rewarded video of the ad network on the desktop host's overlay: how the overlay takes presses
// and closes the network's video (early means no reward), how the countdown follows the video's
// own steps, and one frame drawn on SDL's offscreen driver.
#include "app/gma_video_overlay.hpp"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/ad_video_overlay.hpp"
#include "render/offscreen_context.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/gma/simulated_video.hpp"

namespace {

using render::DescribeAdVideo;
using render::LayOutAdVideo;

TEST(AdVideoViewTest, FrameStepsSummingToWholeSecondsCountDownByOne) {
  gma::SimulatedVideo video(30, nullptr, nullptr);
  for (int i = 0; i < 60; ++i) video.Advance(1.0 / 60.0);
  EXPECT_EQ(DescribeAdVideo(video.length(), video.secondsLeft(), false).countdown, "29");
  for (int i = 0; i < 60 * 28; ++i) video.Advance(1.0 / 60.0);
  EXPECT_EQ(DescribeAdVideo(video.length(), video.secondsLeft(), video.rewardEarned()).countdown, "1");
}

// A network with a video on screen whose reward and close are recorded.
class AdVideoOverlayTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  AdVideoOverlayTest() { overlay_.SetSource(&network_); }

  void SetUp() override {
    gma::NetworkSettings settings;
    settings.hostDrawsVideo = true;
    gma::Initialize(executor_, settings);
    executor_.RunAll();
  }
  void TearDown() override { gma::Terminate(); }

  std::shared_ptr<gma::SimulatedVideo> Show(double seconds = 30) {
    auto video = std::make_shared<gma::SimulatedVideo>(
        seconds, [this] { ++rewards_; }, [this](bool rewarded) { closes_.push_back(rewarded); });
    gma::Network()->SetCurrentVideo(video);
    return video;
  }
  glm::vec2 CloseCentre(bool earned) const { return LayOutAdVideo(kWidth, kHeight, earned).close.center(); }

  sdk::ManualExecutor executor_;
  GmaVideoOverlay network_;
  render::AdVideoOverlay overlay_;
  int rewards_ = 0;
  std::vector<bool> closes_;
};

TEST_F(AdVideoOverlayTest, PressesBeforeTheRewardAreTakenAndOnlyTheCloseLinkClosesWithoutReward) {
  EXPECT_FALSE(overlay_.Active());
  EXPECT_FALSE(overlay_.HandlePress({270, 480}, kWidth, kHeight)) << "no video: the press is the game's";

  auto video = Show();
  ASSERT_TRUE(overlay_.Active());
  overlay_.Advance(10);
  for (glm::vec2 elsewhere : {glm::vec2{270, 480}, glm::vec2{10, 10}, glm::vec2{10, kHeight - 10.0f}}) {
    EXPECT_TRUE(overlay_.HandlePress(elsewhere, kWidth, kHeight)) << "the video takes every press";
  }
  EXPECT_TRUE(video->playing()) << "a press off the close link does nothing";
  EXPECT_TRUE(closes_.empty());

  EXPECT_TRUE(overlay_.HandlePress(CloseCentre(false), kWidth, kHeight));
  EXPECT_FALSE(video->playing());
  EXPECT_EQ(closes_, std::vector<bool>{false}) << "closed early: no reward";
  EXPECT_EQ(rewards_, 0);
  EXPECT_FALSE(overlay_.Active());
  overlay_.Advance(30);
  EXPECT_EQ(rewards_, 0) << "a closed video plays on no further";
}

TEST_F(AdVideoOverlayTest, PlayedToItsEndTheRewardIsEarnedAndTheButtonClosesWithIt) {
  auto video = Show(30);
  for (int i = 0; i < 29; ++i) overlay_.Advance(1.0);
  EXPECT_EQ(rewards_, 0);
  overlay_.Advance(1.0);
  EXPECT_EQ(rewards_, 1);
  EXPECT_TRUE(overlay_.Active()) << "the video waits for the viewer to close it";
  EXPECT_TRUE(closes_.empty());
  EXPECT_TRUE(overlay_.HandlePress({270, 480}, kWidth, kHeight));
  EXPECT_TRUE(video->playing());
  EXPECT_TRUE(overlay_.HandlePress(CloseCentre(true), kWidth, kHeight));
  EXPECT_EQ(closes_, std::vector<bool>{true});
  EXPECT_EQ(rewards_, 1);
}

TEST_F(AdVideoOverlayTest, EscapeClosesEarlyWithoutTheReward) {
  EXPECT_FALSE(overlay_.CloseVideo());
  Show();
  overlay_.Advance(29.5);
  EXPECT_TRUE(overlay_.CloseVideo());
  EXPECT_EQ(closes_, std::vector<bool>{false});
  EXPECT_EQ(rewards_, 0);
  EXPECT_FALSE(overlay_.CloseVideo()) << "already closed";
}

// Drawn for real: the panel covers the screen, the close button shows once the reward is earned,
// and nothing is drawn once the video has closed.
TEST_F(AdVideoOverlayTest, DrawsOverTheWholeScreenWithoutGlErrors) {
  render::OffscreenContext gl(kWidth, kHeight);
  ASSERT_TRUE(gl.ok()) << gl.error();
  render::AdVideoOverlay overlay;  // goes before the context it draws with
  overlay.SetSource(&network_);
  ASSERT_TRUE(overlay.Init());
  const auto draw = [&] {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.Draw(kWidth, kHeight);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  const auto at = [](const std::vector<unsigned char>& rgba, glm::vec2 p) {
    const unsigned char* px = &rgba[(std::size_t(p.y) * kWidth + std::size_t(p.x)) * 4];
    return std::vector<int>{px[0], px[1], px[2]};
  };

  auto video = Show();
  auto frame = draw();
  for (glm::vec2 p : {glm::vec2{0, 0}, glm::vec2{kWidth - 1, kHeight - 1}, glm::vec2{5, 480}}) {
    EXPECT_LT(at(frame, p)[1], 40) << "the dark panel hides the game everywhere: " << p.x << "," << p.y;
  }
  const engine::Rect button = LayOutAdVideo(kWidth, kHeight, true).close;
  // Below the X's glyph, inside the round button and clear of the "Close" link shown before it.
  const glm::vec2 onButton{button.center().x, button.center().y - button.height * 0.36f};
  EXPECT_LT(at(frame, onButton)[0], 100) << "no button before the reward";

  video->PlayToEnd();
  frame = draw();
  EXPECT_GT(at(frame, onButton)[0], 180) << "the light close button";

  video->Close();
  frame = draw();
  EXPECT_EQ(at(frame, {270, 480}), (std::vector<int>{0, 255, 0})) << "a closed video is not drawn";
}

}  // namespace
