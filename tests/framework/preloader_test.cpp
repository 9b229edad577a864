// The preloader's bar on its own: the three shares of the overall progress, nothing while the
// screen is hidden, and the slider following it.
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/image.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/launch_options.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/preloader_slider.hpp"
#include "framework/services/service_provider.hpp"

namespace {

using engine::testing::TestWorld;

class PreloaderTest : public ::testing::Test {
 protected:
  PreloaderTest() {
    tw.world().Build([&] {
      engine::GameObject* services = tw.Create("Services");
      preloader = tw.Create("Preloader")->AddComponent<Pylon::Preloader>();
      root = services->AddComponent<Pylon::ServiceProvider>();
      root->_preloader = preloader;
      preloader->ProgressChanged.Add([this](float p) { seen.push_back(p); });
    });
  }

  TestWorld tw;
  Pylon::ServiceProvider* root = nullptr;
  Pylon::Preloader* preloader = nullptr;
  std::vector<float> seen;
};

TEST_F(PreloaderTest, TheServicesShareFillsAtMost45PercentAndTheUnblockAddsFive) {
  struct Case {
    float share;
    bool unblocked;
    float expected;
  };
  const Case cases[] = {{0.5f, false, 0.225f}, {1.0f, false, 0.45f}, {1.1f, false, 0.45f}, {1.1f, true, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "share " << c.share << (c.unblocked ? " unblocked" : ""));
    TestWorld world;
    Pylon::Preloader* fresh = world.Create("Preloader")->AddComponent<Pylon::Preloader>();
    fresh->AddServicesLoadingProgress(c.share);
    if (c.unblocked) fresh->UnblockSceneActivation();
    EXPECT_NEAR(fresh->Progress(), c.expected, 1e-6f);
  }
}

TEST_F(PreloaderTest, AHiddenPreloaderReportsNothingUntilShownAgain) {
  preloader->Hide();
  preloader->AddServicesLoadingProgress(0.5f);
  EXPECT_TRUE(seen.empty());
  EXPECT_FLOAT_EQ(preloader->Progress(), 0.0f);
  preloader->Show();
  EXPECT_TRUE(preloader->gameObject().activeSelf());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen.back(), 0.225f, 1e-6f);
}

TEST_F(PreloaderTest, TheSliderFillsWithTheOverallProgressAndLetsGoWhenDestroyed) {
  preloader->AddServicesLoadingProgress(0.2f);
  engine::GameObject* bar = tw.Create("Slider");
  auto* image = bar->AddComponent<engine::Image>();
  bar->AddComponent<Pylon::PreloaderSlider>();
  EXPECT_NEAR(image->fillAmount(), 0.09f, 1e-6f) << "the slider starts where the bar already is";
  preloader->AddServicesLoadingProgress(0.8f);
  EXPECT_NEAR(image->fillAmount(), 0.45f, 1e-6f);
  engine::Objects::Destroy(bar);
  tw.StepFrames(1);
  preloader->UnblockSceneActivation();  // must not reach the destroyed slider
  EXPECT_NEAR(preloader->Progress(), 0.5f, 1e-6f);
}

// The shine sweeps only along the filled part, and an empty bar shows none; the fill itself is
// left exactly at the progress.
TEST_F(PreloaderTest, TheShineStaysOnTheFilledPartOfTheBar) {
  engine::GameObject* bar = tw.Create("Slider");
  engine::RectTransform& rect = engine::RectTransform::Require(*bar);
  rect.SetSizeDelta({800, 40});
  auto* image = bar->AddComponent<engine::Image>();
  engine::GameObject* shineObject = tw.Create("Shine", bar);
  engine::RectTransform& shine = engine::RectTransform::Require(*shineObject);
  auto* slider = bar->AddComponent<Pylon::PreloaderSlider>();
  slider->shine = &shine;
  tw.StepFrames(2);
  EXPECT_FALSE(shineObject->activeSelf()) << "nothing filled yet";
  preloader->AddServicesLoadingProgress(0.5f);  // 22.5 % of the bar: 180 units
  float furthest = 0;
  for (int frame = 0; frame < 120; ++frame) {
    tw.StepFrames(1);
    ASSERT_TRUE(shineObject->activeSelf());
    const float x = shine.anchoredPosition().x;
    ASSERT_GE(x, 0.0f);
    ASSERT_LE(x, 180.0f + 1e-3f);
    furthest = std::max(furthest, x);
  }
  EXPECT_GT(furthest, 120.0f) << "it sweeps, not sits";
  EXPECT_NEAR(image->fillAmount(), 0.225f, 1e-6f);
}

}  // namespace

// The window keeps the title screen up for a moment even when everything is ready at once; a run
// without the minimum (headless, screenshots) switches as soon as the load and the unblock allow.
TEST(PreloaderMinimum, TheMainSceneWaitsForTheMinimumShowingTimeOnlyWhenOneIsSet) {
  for (float minimum : {0.0f, 1.5f}) {
    SCOPED_TRACE(minimum);
    TestWorld tw;
    tw.world().scenes().Register(0, "Preloader", [](engine::World&) {});
    tw.world().scenes().Register(1, "Main", [](engine::World& w) { w.CreateGameObject("Ring"); });
    Pylon::LaunchOptions::Current().minimumLoadingScreenSeconds = minimum;
    Pylon::Preloader* preloader = nullptr;
    tw.world().Build([&] {
      engine::GameObject* keep = tw.Create("Preloader");
      engine::Objects::DontDestroyOnLoad(keep);
      preloader = keep->AddComponent<Pylon::Preloader>();
    });
    preloader->UnblockSceneActivation();
    preloader->LoadMainScene();
    int frames = 0;
    auto mainIsOn = [&] { return tw.world().scenes().activeScene().buildIndex == 1; };
    while (!mainIsOn() && frames < 600) {
      tw.StepFrames(1);
      ++frames;
    }
    ASSERT_TRUE(mainIsOn());
    if (minimum == 0) {
      EXPECT_LT(frames, 10);
    } else {
      EXPECT_GE(frames, 88);  // 1.5 s at 60 frames a second
      EXPECT_LT(frames, 100);
    }
  }
}
