// FightCaptions on a small screen of its own, driven through its handlers: which caption each
// blow or combo brings and how long it stays (in real time, through slow motion too), the K.O.
// that nothing replaces, damage numbers rising and fading from the projected point of the blow,
// and the flash of a heavy blow that lands.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.hpp"
#include "engine/canvas.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/time.hpp"
#include "game/scenes/fight_captions.hpp"

namespace {

using engine::testing::TestWorld;
using Outcome = BlowTaken::Outcome;

class FightCaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* eye = tw.Create("Camera");
    eye->transform().SetPosition({0, 1.5f, -4});
    camera = eye->AddComponent<engine::Camera>();
    engine::GameObject* screen = tw.Create("Canvas");
    engine::RectTransform::Require(*screen);
    screen->AddComponent<engine::Canvas>();
    engine::GameObject* layer = tw.Create("Captions", screen);
    engine::RectTransform::Require(*layer);
    captions = layer->AddComponent<FightCaptions>();
    captions->camera = camera;
    auto text = [&](const char* name) {
      engine::GameObject* go = tw.Create(name, layer);
      engine::RectTransform::Require(*go);
      return go->AddComponent<engine::Text>();
    };
    captions->banner = text("Banner");
    for (const char* name : {"N0", "N1"}) captions->numbers.emplace_back(text(name));
    engine::GameObject* flash = tw.Create("Flash", layer);
    engine::RectTransform::Require(*flash);
    captions->flash = flash->AddComponent<engine::Image>();
    tw.StepFrames(1);
  }
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

  static BlowTaken Blow(Outcome outcome, float damage, bool heavy = false) {
    BlowTaken b;
    b.outcome = outcome;
    b.damage = damage;
    b.where = {0, 1.4f, 0};
    b.heavy = heavy;
    return b;
  }
  engine::Text& Number(int i) { return *captions->numbers[std::size_t(i)].Get(); }

  TestWorld tw;
  engine::Camera* camera = nullptr;
  FightCaptions* captions = nullptr;
};

TEST_F(FightCaptionsTest, EachBlowOrComboBringsItsCaptionForItsTime) {
  struct Case {
    const char* name;
    std::function<void(FightCaptions&)> raise;
    std::string banner;  // empty: no banner at all
    float seconds;
  };
  const Case cases[] = {
      {"knock-down", [](FightCaptions& c) { c.OnBlowTaken(Blow(Outcome::KnockDown, 20, true)); }, "KNOCK DOWN",
       FightCaptions::kKnockDownSeconds},
      {"three-move combo", [](FightCaptions& c) { c.OnComboStarted(3); }, "3 HIT COMBO", FightCaptions::kComboSeconds},
      {"two-move combo", [](FightCaptions& c) { c.OnComboStarted(2); }, "2 HIT COMBO", FightCaptions::kComboSeconds},
      {"a single move", [](FightCaptions& c) { c.OnComboStarted(1); }, "", 0},
      {"a plain hit", [](FightCaptions& c) { c.OnBlowTaken(Blow(Outcome::Hit, 9)); }, "", 0},
      {"a block", [](FightCaptions& c) { c.OnBlowTaken(Blow(Outcome::Blocked, 0)); }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw.StepSeconds(3.0);  // whatever the last case showed is gone
    ASSERT_EQ(captions->bannerText(), "");
    c.raise(*captions);
    tw.StepFrames(1);
    EXPECT_EQ(captions->bannerText(), c.banner);
    if (c.banner.empty()) continue;
    tw.StepSeconds(c.seconds - 0.1);
    EXPECT_EQ(captions->bannerText(), c.banner) << "still up just before its time";
    tw.StepSeconds(0.2);
    EXPECT_EQ(captions->bannerText(), "") << "gone just after";
  }
}

TEST_F(FightCaptionsTest, TheKnockOutStaysThroughSlowMotionAndNothingReplacesIt) {
  captions->OnComboStarted(3);
  captions->OnBlowTaken(Blow(Outcome::Death, 30, true));
  tw.StepFrames(1);
  EXPECT_EQ(captions->bannerText(), "K.O.");
  // The finish plays at a fifth of the speed; the caption keeps real time all the same.
  engine::Time::SetTimeScale(0.2f);
  captions->OnBlowTaken(Blow(Outcome::KnockDown, 10, true));
  captions->OnComboStarted(2);
  tw.StepSeconds(FightCaptions::kKnockOutSeconds - 0.2);
  EXPECT_EQ(captions->bannerText(), "K.O.");
  tw.StepSeconds(0.4);
  EXPECT_EQ(captions->bannerText(), "");
}

TEST_F(FightCaptionsTest, DamageRisesAndFadesFromTheProjectedPointOfTheBlow) {
  const BlowTaken blow = Blow(Outcome::Hit, 12.4f);
  const glm::vec3 screen = camera->WorldToScreenPoint(blow.where);
  ASSERT_GT(screen.z, 0);
  captions->OnBlowTaken(blow);
  engine::Text& number = Number(0);
  ASSERT_TRUE(number.gameObject().activeSelf());
  EXPECT_EQ(number.text(), "12");
  EXPECT_EQ(number.font(), engine::Text::kDisplayFont);
  const glm::vec2 start = number.rectTransform().anchoredPosition();
  // Beside the point (numbers of one combo alternate sides), at its height.
  EXPECT_NEAR(start.y, screen.y, 1.0f);
  EXPECT_NEAR(start.x, screen.x, 40.0f);
  tw.StepSeconds(FightCaptions::kNumberSeconds * 0.5);
  const glm::vec2 mid = number.rectTransform().anchoredPosition();
  EXPECT_GT(mid.y, start.y + 40) << "it rises";
  EXPECT_NEAR(mid.x, start.x, 0.01f);
  EXPECT_LT(number.color().w, 1.0f) << "and fades";
  EXPECT_GT(number.color().w, 0.1f);
  tw.StepSeconds(FightCaptions::kNumberSeconds * 0.6);
  EXPECT_FALSE(number.gameObject().activeSelf());

  // A block says so; a blow of no damage and one behind the camera show nothing.
  captions->OnBlowTaken(Blow(Outcome::Blocked, 0));
  EXPECT_EQ(Number(1).text(), "BLOCK");
  EXPECT_TRUE(Number(1).gameObject().activeSelf());
  captions->OnBlowTaken(Blow(Outcome::Hit, 0.2f));
  BlowTaken behind = Blow(Outcome::Hit, 15);
  behind.where = {0, 1.5f, -10};
  captions->OnBlowTaken(behind);
  EXPECT_FALSE(Number(0).gameObject().activeSelf());
}

TEST_F(FightCaptionsTest, AHeavyBlowThatLandsFlashesBriefly) {
  captions->OnBlowTaken(Blow(Outcome::Blocked, 0, true));
  captions->OnBlowTaken(Blow(Outcome::Hit, 8, false));
  tw.StepFrames(1);
  EXPECT_EQ(captions->flashAlpha(), 0.0f) << "a blocked heavy blow or a light one does not flash";
  captions->OnBlowTaken(Blow(Outcome::Hit, 25, true));
  tw.StepFrames(1);
  EXPECT_GT(captions->flashAlpha(), 0.2f);
  tw.StepSeconds(FightCaptions::kFlashSeconds + 0.05);
  EXPECT_EQ(captions->flashAlpha(), 0.0f);
}

}  // namespace
