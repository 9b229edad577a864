// The canvas scale factor in each scale mode, and the canvas following it.
#include "engine/canvas_scaler.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace engine {
namespace {

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScaler, ScaleFactorFollowsTheModeAndTheScreen) {
  struct Case {
    const char* name;
    Mode mode;
    Match match;
    float matchWidthOrHeight;
    float constantFactor;
    int width, height;
    // The ratios to the reference are 2160 / 1080 = 2 for width and, by height, 1920 gives 1, 960
    // gives 0.5 and 3000 gives 1.5625. Matching halfway blends them as powers, not as an average:
    // 2^0.5 * 1^0.5 is the square root of 2 rather than 1.5, and 2^0.5 * 0.5^0.5 is 1 rather than
    // 1.25.
    float expected;
  };
  // Reference resolution 1080 x 1920 throughout.
  const Case cases[] = {
      {"twice the reference width, matching the width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1,
       2160, 1920, 2},
      {"twice the reference width, matching the height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 1,
       2160, 1920, 1},
      {"halfway between twice the width and the same height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight,
       0.5f, 1, 2160, 1920, std::sqrt(2.0f)},
      {"halfway between twice the width and half the height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight,
       0.5f, 1, 2160, 960, 1},
      {"expand takes the smaller ratio", Mode::ScaleWithScreenSize, Match::Expand, 0, 1, 2160, 3000, 1.5625f},
      {"shrink takes the larger ratio", Mode::ScaleWithScreenSize, Match::Shrink, 0, 1, 2160, 3000, 2},
      {"constant pixel size ignores the screen", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 1.5f, 2160,
       3000, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps the settings and the screen of one case out of the next.
    testing::TestWorld tw;
    tw.host().SetScreen({c.width, c.height, 420});
    // Only the scaler is added, yet a Canvas is read from the same object below, so adding a
    // scaler must bring a canvas with it.
    auto* scaler = tw.Create("Canvas")->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(c.mode);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
    scaler->SetConstantScaleFactor(c.constantFactor);
    EXPECT_NEAR(scaler->scaleFactor(), c.expected, 1e-5f);
    // No frame is stepped after the setters, so the canvas has to show the new factor at once.
    EXPECT_NEAR(scaler->GetComponent<Canvas>()->scaleFactor(), c.expected, 1e-5f);
  }
}

TEST(CanvasScaler, TheCanvasFollowsAChangeOfScreenSizeAndFallsBackWhenTheScalerIsOff) {
  testing::TestWorld tw;
  tw.host().SetScreen({1080, 1920, 420});
  GameObject* go = tw.Create("Canvas");
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  Canvas* canvas = go->GetComponent<Canvas>();
  RectTransform& root = canvas->rectTransform();
  // The screen keeps the reference proportions here and after the change below, so width and
  // height give the same ratio and the match mode does not matter.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);

  tw.host().SetScreen({540, 960, 420});
  // Both sides halve: 540 / 1080 and 960 / 1920 are each 0.5.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // The canvas still spans the reference width, in canvas units.
  EXPECT_FLOAT_EQ(root.rect().width, 1080);

  scaler->SetEnabled(false);
  // With the factor back at 1, a canvas unit is a pixel again, so the root is 540 wide instead of
  // 540 / 0.5 = 1080.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  EXPECT_FLOAT_EQ(root.rect().width, 540);
}

TEST(CanvasScaler, UnusableSettingsAreRefusedWithAnErrorAndAnswerOne) {
  testing::TestWorld tw;
  testing::LogCapture log(tw.world());
  // The object's name matters: the error lines checked below quote it.
  auto* scaler = tw.Create("Hud")->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});

  // One bad side refuses the whole pair, and the last accepted resolution stays in force.
  scaler->SetReferenceResolution({0, 1920});
  EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080, 1920));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "CanvasScaler 'Hud': reference resolution must be above 0 on both sides, got 0.000000 x "
                           "1920.000000"));

  // A screen with no size gives no factor: 1, and one error line however often it is asked.
  tw.host().SetScreen({0, 0, 420});
  EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1);
  EXPECT_FLOAT_EQ(scaler->scaleFactor(), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "CanvasScaler 'Hud': a 0 x 0 screen gives no usable scale factor; using 1"), 1);
}

}  // namespace
}  // namespace engine
