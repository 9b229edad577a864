// HealthBar and SlowMotionDelay: the health as shown, the eased fill, and slow motions that overlap.
#include "game/match/health_bar.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/time.hpp"
#include "game/match/slow_motion_delay.hpp"

namespace {

// Each test starts with a bar at 100 of 100, its fill image and number wired by hand. The tests
// then apply changes relative to that and compare the stored value, the drawn fill and the text.
class HealthBarTest : public ::testing::Test {
 protected:
  HealthBarTest() {
    engine::GameObject* go = tw.Create("Bar");
    bar = go->AddComponent<HealthBar>();
    image = tw.Create("Fill", go)->AddComponent<engine::Image>();
    text = tw.Create("Ratio", go)->AddComponent<engine::Text>();
    bar->progressBar = image;
    bar->ratioText = text;
    bar->ResetHealth(100);
  }

  engine::testing::TestWorld tw;
  HealthBar* bar;
  engine::Image* image;
  engine::Text* text;
};

TEST_F(HealthBarTest, ShowsTheHealthRoundedUpAndNeverBelowZero) {
  struct Case {
    float health;
    const char* shown;
  };
  for (const Case& c : {Case{100, "100"}, Case{37.2f, "38"}, Case{0.01f, "1"}, Case{0, "0"}, Case{-5, "0"}}) {
    SCOPED_TRACE(c.health);
    bar->ResetHealth(100);
    // ChangeHealth takes a difference, so reaching 37.2 from 100 means passing -62.8; true applies
    // it without easing.
    bar->ChangeHealth(c.health - 100, true);
    EXPECT_EQ(text->text(), c.shown);
    // The value itself is not clamped: at health -5 it is -0.05 while the fill stops at 0.
    EXPECT_NEAR(bar->value, c.health / 100, 1e-5f);
    EXPECT_NEAR(image->fillAmount(), std::max(0.0f, c.health / 100), 1e-5f);
  }
}

TEST_F(HealthBarTest, AnEasedChangeGlidesToTheNewFillAndALaterOneTakesOver) {
  EXPECT_EQ(text->text(), "100");
  bar->ChangeHealth(-40, false);
  // The value jumps to its target at once; the image alone lags behind.
  EXPECT_FLOAT_EQ(bar->value, 0.6f);
  tw.StepFrames(10);
  EXPECT_LT(image->fillAmount(), 1.0f);
  EXPECT_GT(image->fillAmount(), 0.6f);
  EXPECT_EQ(text->text(), "60");

  bar->ChangeHealth(-40, false);  // the first glide is replaced, not raced
  tw.StepSeconds(5);
  // The tolerance is just over a hundredth, the remaining difference that easing may leave, as the
  // next test shows.
  EXPECT_NEAR(image->fillAmount(), 0.2f, 0.011f);
  EXPECT_EQ(text->text(), "20");
}

TEST_F(HealthBarTest, AnEasedChangeOfAtMostAHundredthLeavesFillAndNumberAsTheyWere) {
  // Half a point of 100 is 0.005 of the bar. The number would read 100 either way, since 99.5
  // rounds up, so the fill is the telling check.
  bar->ChangeHealth(-0.5f, false);
  tw.StepSeconds(1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_EQ(text->text(), "100");
  EXPECT_FLOAT_EQ(bar->currentHealth, 99.5f);
}

TEST_F(HealthBarTest, ABarWithoutMaximumReadsEmptyInsteadOfDividingByZero) {
  bar->ResetHealth(0);
  bar->ChangeHealth(-3, true);
  EXPECT_EQ(bar->value, 0.0f);
  EXPECT_EQ(text->text(), "0");
}

TEST(SlowMotionDelay, SlowsGameTimeToAFifthForOneRealSecond) {
  engine::testing::TestWorld tw;
  auto* slow = tw.Create("Main Camera")->AddComponent<SlowMotionDelay>();
  tw.StepFrames(1);
  const float start = engine::Time::time();
  slow->StartSlowMotionDelay(1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  tw.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  // Half a real second at a fifth of the speed is 0.1 seconds of game time.
  EXPECT_NEAR(engine::Time::time() - start, 0.1f, 0.01f);
  // 1.05 real seconds have now passed but little more than 0.2 of game time, so a delay counted in
  // game time would still be running here.
  tw.StepSeconds(0.55);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(SlowMotionDelay, OfTwoOverlappingSlowMotionsTheFirstToEndRestoresFullSpeed) {
  engine::testing::TestWorld tw;
  auto* slow = tw.Create("Main Camera")->AddComponent<SlowMotionDelay>();
  tw.StepFrames(1);
  slow->StartSlowMotionDelay(1.0f);
  tw.StepSeconds(0.5);
  slow->StartSlowMotionDelay(1.0f);
  // The second slow motion started at 0.5 and ends at 1.5; the checks fall at 1.05 and 1.55.
  tw.StepSeconds(0.55);  // the first has ended, the second still runs
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  tw.StepSeconds(0.5);  // and the second's end changes nothing
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
