// The attack strip: its sizes on two screens, the scroll, tap scoring by distance from the centre,
// the icon nobody taps, the results row and its slide, and ClearAll.
#include "game/match/attack_sequance.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/canvas.hpp"
#include "engine/button.hpp"
#include "engine/canvas_scaler.hpp"
#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/ui_builder.hpp"
#include "game/scenes/attack_strip_builder.hpp"

namespace {

// The strip on a screen-space canvas scaled from 1080 × 1920, matching the width, 100 reference
// pixels per unit.
struct StripFixture {
  engine::testing::TestWorld tw;
  AttackSequance* strip = nullptr;
  std::vector<AttackItem*> scored;
  int done = 0;
  int added = 0;
  // These are declared after the vector and counters their handlers write to, so they are
  // destroyed before them. The handlers capture this, so a fixture has to stay where it was built
  // and must not be copied.
  engine::ScopedConnection onAttack, onDone, onAddNew;

  explicit StripFixture(int width = 1080, int height = 1920) {
    tw.host().SetScreen({width, height, 420});
    tw.world().Build([&] {
      engine::GameObject* go = tw.Create("Canvas");
      engine::RectTransform::Require(*go);
      go->AddComponent<engine::Canvas>();
      auto* scaler = go->AddComponent<engine::CanvasScaler>();
      scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
      scaler->SetReferenceResolution({1080, 1920});
      scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
      // Zero takes the scale from the width alone: 2160 / 1080 gives 2 even though the height
      // stays at 1920. Any other weight would mix the height in and upset the expected sizes.
      scaler->SetMatchWidthOrHeight(0);
      scaler->SetReferencePixelsPerUnit(100);
      strip = AttackStripBuilder::Build(*go);
      tw.Create("Pool")->AddComponent<ObjectPooler>();
    });
    // Called by hand so that the sizes exist before any frame is stepped; centre() and Place()
    // divide up the screen with them.
    strip->Initialize();
    onAttack = strip->attack.Connect([this](AttackItem* item) { scored.push_back(item); });
    onDone = strip->attackDone.Connect([this] { ++done; });
    onAddNew = strip->addNew.Connect([this] { ++added; });
  }

  float centre() const { return strip->screenWidth / 2; }
  // The position is in screen pixels, with the canvas scale already applied. The component's
  // object must have a RectTransform, because the pointer is used unchecked.
  static glm::vec2 At(const engine::Component& c) {
    return c.gameObject().GetComponent<engine::RectTransform>()->Resolve().origin;
  }
  // Puts the icon's centre `u` icon widths right of the screen centre.
  void Place(AttackItem& item, float u) {
    auto* rect = item.gameObject().GetComponent<engine::RectTransform>();
    const engine::ResolvedRect& r = rect->Resolve();
    // The distance is in screen pixels but the anchored position is in the parent's units.
    // Dividing out the icon's own scale leaves the parent's. At width 2160 a fresh icon at x =
    // 2285 needs dx = -1205 to reach the centre, which is -602.5 units at scale 2.
    const float unit = r.scale.x / item.transform().localScale().x;
    const float dx = centre() + u * strip->imageWidth - r.origin.x;
    rect->SetAnchoredPosition(rect->anchoredPosition() + glm::vec2(dx / unit, 0));
  }
  int InView() const { return strip->view->transform().childCount(); }
  int InRow() const { return strip->attackList->transform().childCount(); }
  AttackItem* RowItem(int i) const {
    return strip->attackList->transform().GetChild(i)->gameObject().GetComponent<AttackItem>();
  }
  // Scores `count` fresh icons with a perfect tap each, at the centre.
  void ScoreAtCentre(int count) {
    strip->ready = false;
    // All icons go in before the first tap, so attackDone fires once, after the last of them.
    // Adding and tapping in turn would empty the strip each time.
    for (int i = 0; i < count; ++i) strip->AddAttack(true, Hit::Punch);
    for (int i = 0; i < count; ++i) {
      // The active icon is read afresh on each pass, since a successful tap hands over to the next
      // one. The strip stays not ready afterwards, so later frames run the row's animations
      // without scrolling anything new.
      Place(*strip->active, 0);
      ASSERT_TRUE(strip->TapActive());
    }
  }
};

TEST(AttackSequance, SizesFollowTheScreenHoweverOftenItIsInitialized) {
  struct Case {
    int width;
    float scale;
  };
  for (const Case c : {Case{1080, 1}, Case{2160, 2}}) {
    SCOPED_TRACE(c.width);
    StripFixture f(c.width, 1920);
    // With the fixture's own call and the start step this makes four initializations. Sizes scaled
    // from their previous value would compound at scale 2, 125 to 250 to 500, where 250 is
    // expected.
    f.strip->Initialize();
    f.tw.StepFrames(2);  // the strip's own start step initializes too
    f.strip->Initialize();
    EXPECT_FLOAT_EQ(f.strip->scale, c.scale);
    EXPECT_FLOAT_EQ(f.strip->screenWidth, float(c.width));
    EXPECT_FLOAT_EQ(f.strip->margin, 300 * c.scale);
    EXPECT_FLOAT_EQ(f.strip->marginSmall, 20 * c.scale);
    EXPECT_FLOAT_EQ(f.strip->imageWidth, 125 * c.scale);
    EXPECT_FLOAT_EQ(f.strip->imageSmallWidth, 65 * c.scale);
    EXPECT_FLOAT_EQ(f.strip->delta.x, 100 * c.scale);
    // The first icon waits just beyond the right edge, on the band's centre line; it is the one
    // to tap.
    f.strip->ready = false;
    f.strip->AddAttack(true, Hit::Kick);
    ASSERT_TRUE(f.strip->active);
    // The position is the icon's centre, so it lies half an icon width beyond the edge: 1080 +
    // 62.5 = 1142.5 on the first screen, 2160 + 125 = 2285 on the second.
    EXPECT_NEAR(StripFixture::At(*f.strip->active).x, c.width + 62.5f * c.scale, 1e-3f);
    EXPECT_NEAR(StripFixture::At(*f.strip->active).y, StripFixture::At(*f.strip->view).y, 1e-3f);
    EXPECT_NEAR(f.strip->active->bgImage->gameObject().GetComponent<engine::RectTransform>()->screenRect().width, 125 * c.scale, 1e-3f);
    // The next one follows a gap of 1 to 1.5 margins.
    f.strip->AddAttack(false, Hit::Punch);
    // The gap runs from centre to centre and may fall anywhere in its range, so only the two
    // bounds are checked.
    const float gap = StripFixture::At(*f.strip->view->transform().GetChild(1)).x - StripFixture::At(*f.strip->active).x;
    EXPECT_GE(gap, 300 * c.scale - 1e-3f);
    EXPECT_LE(gap, 450 * c.scale + 1e-3f);
  }
}

TEST(AttackSequance, NoScalerLeavesScaleOneAndTheDefaultStep) {
  engine::testing::TestWorld tw;
  tw.host().SetScreen({2160, 1920, 420});
  AttackSequance* strip = tw.Create("Strip")->AddComponent<AttackSequance>();
  strip->Initialize();
  EXPECT_FLOAT_EQ(strip->scale, 1);
  EXPECT_FLOAT_EQ(strip->delta.x, 100);
  EXPECT_FLOAT_EQ(strip->imageWidth, 125);
  // The screen width still comes from the real screen, while the lengths above keep their unscaled
  // values.
  EXPECT_FLOAT_EQ(strip->screenWidth, 2160);
}

TEST(AttackSequance, ScrollsFiveHundredPixelsPerSecondTimesSpeed) {
  StripFixture f;
  f.strip->speed = 1.5f;
  f.strip->ready = false;
  f.strip->AddAttack(true, Hit::Punch);
  f.strip->AddAttack(true, Hit::Punch);
  AttackItem* first = f.strip->active.Get();
  const float x0 = StripFixture::At(*first).x;
  f.tw.StepFrames(10);
  EXPECT_FLOAT_EQ(StripFixture::At(*first).x, x0);  // not ready: nothing moves
  f.strip->ready = true;
  // The clock is read around the frames, so the expected distance follows the time that really
  // passed. At 60 frames a second, 30 frames are 0.5 s, and 750 pixels a second make 375 pixels.
  const float t0 = engine::Time::time();
  f.tw.StepFrames(30);
  const float elapsed = engine::Time::time() - t0;
  EXPECT_NEAR(x0 - StripFixture::At(*first).x, 500 * 1.5f * elapsed, 0.05f);
  // Once the last icon is on screen, the mode is asked for a new one, once.
  ASSERT_TRUE(f.tw.StepUntil([&] { return f.added > 0; }, 200));
  // The handler only counts and adds no icon, so the same last icon stays last during these
  // frames. A request repeated on each frame would show here as a count above 1.
  f.tw.StepFrames(5);
  EXPECT_EQ(f.added, 1);
}

TEST(AttackSequance, ATapScoresByDistanceFromTheCentreInIconWidths) {
  struct Case {
    float u;
    float score;
    const char* band;
  };
  // The score is 1 minus the distance in icon widths, on either side: 1.5 widths off gives -0.5.
  // Both 0.5 and 0.75 tint green, 0.4 yellow, 0.2 orange, and zero or less red.
  const Case cases[] = {
      {0.5f, 0.5f, "green"},   {0.25f, 0.75f, "green"}, {-0.5f, 0.5f, "green"}, {0.0f, 1.0f, "green"},
      {0.6f, 0.4f, "yellow"},  {0.8f, 0.2f, "orange"},  {1.0f, 0.0f, "red"},    {-1.5f, -0.5f, "red"},
      {2.9f, -1.9f, "red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    StripFixture f;
    f.strip->ready = false;
    f.strip->AddAttack(true, Hit::Punch);
    AttackItem* item = f.strip->active.Get();
    f.Place(*item, c.u);
    f.strip->ready = true;
    f.tw.PointerDown({100, 100});
    // The tap has to be scored at the place the icon had before this frame's scroll. At speed 1 a
    // frame moves it 500 / 60 = 8.3 pixels, about 0.067 widths, far more than the score's
    // tolerance of 0.0001.
    f.tw.StepFrames(1);
    ASSERT_EQ(f.scored.size(), 1u);
    EXPECT_EQ(f.scored[0], item);
    EXPECT_NEAR(item->damage, c.score, 1e-4f);
    EXPECT_TRUE(item->done);
    const std::string band = c.band;
    const glm::vec4 tint = band == "green" ? item->green : band == "yellow" ? item->yellow
                                                    : band == "orange"     ? item->orange
                                                                           : item->red;
    EXPECT_EQ(item->bgImage->color(), tint) << band;
    EXPECT_EQ(f.done, 1);  // it was the only icon
    EXPECT_FALSE(f.strip->active);
  }
}

TEST(AttackSequance, TapsAreIgnoredWhileNotReadyOrTooFarOff) {
  StripFixture f;
  f.strip->ready = false;
  f.strip->AddAttack(false, Hit::Punch);
  AttackItem* item = f.strip->active.Get();
  f.Place(*item, 0);
  // The icon sits at the centre, where a tap would score 1, so only the ready flag can be what
  // holds this one back.
  f.tw.Tap({100, 100});
  EXPECT_TRUE(f.scored.empty());
  EXPECT_EQ(item->bgImage->color(), item->ready);
  f.strip->ready = true;
  // A tap at 2.9 widths still scores in the test above, so the limit lies between the two. Only
  // one frame follows the press, too short for the icon to drift back to 2.9.
  f.Place(*item, 3.2f);
  f.tw.PointerDown({100, 100});
  f.tw.StepFrames(1);
  EXPECT_TRUE(f.scored.empty());
  EXPECT_EQ(item->bgImage->color(), item->ready);
}

// A tap meant for an open panel or a button never scores the icon.
TEST(AttackSequance, TapsOnAnOpenPanelOrAButtonAreNotTheStrips) {
  StripFixture f;
  GameManager* game = nullptr;
  engine::GameObject* panel = nullptr;
  f.tw.world().Build([&] {
    game = f.tw.Create("GameManager")->AddComponent<GameManager>();
    panel = f.tw.Create("SettingsPanel");
    engine::GameObject& canvas = f.strip->transform().parent()->gameObject();
    // The tap at (100, 100) lands on this button, and the one at (600, 1500) lies clear of it. The
    // button shares the strip's canvas.
    ui::MakeImage(canvas, "Button", ui::Layout::At({0, 0}, {0, 0}, {200, 200}), "", ui::kWhite, true)
        ->gameObject()
        .AddComponent<engine::Button>();
  });
  f.strip->ready = false;
  f.strip->AddAttack(true, Hit::Punch);
  AttackItem* item = f.strip->active.Get();
  f.Place(*item, 0);
  f.strip->ready = true;
  // Speed zero keeps the icon at the centre while the strip is ready, so each of the three taps
  // could score 1 and only what lies under or over it decides.
  f.strip->speed = 0;
  game->settingsPanel = panel;
  f.tw.Tap({600, 1500});
  EXPECT_TRUE(f.scored.empty()) << "the tap went through the open panel";
  game->settingsPanel = nullptr;
  f.tw.Tap({100, 100});
  EXPECT_TRUE(f.scored.empty()) << "the tap on the button scored";
  // This is the same point as the first tap. That it scores now shows that the panel, not the
  // position, stopped the first one.
  f.tw.Tap({600, 1500});
  ASSERT_EQ(f.scored.size(), 1u);
  EXPECT_FLOAT_EQ(item->damage, 1);
}

TEST(AttackSequance, AnUntappedIconIsScoredZeroTwoWidthsPastTheCentre) {
  StripFixture f;
  f.strip->ready = false;
  f.strip->AddAttack(false, Hit::Kick);
  f.strip->AddAttack(true, Hit::Punch);
  AttackItem* first = f.strip->active.Get();
  f.Place(*first, -1.5f);
  f.strip->ready = true;
  float before = 0;
  ASSERT_TRUE(f.tw.StepUntil(
      [&] {
        // Keeps the offset from the last check before the score arrived. Offsets are signed in
        // icon widths, negative to the left, so the range checked below is from -2.067 to -2 at
        // 8.3 pixels a frame.
        if (f.scored.empty()) before = f.strip->Offset(*first);
        return !f.scored.empty();
      },
      200));
  ASSERT_EQ(f.scored.size(), 1u);
  EXPECT_EQ(f.scored[0], first);
  EXPECT_LT(before, -2.0f);                                            // scored the frame after it passed
  EXPECT_GT(before, -2.0f - 500 * (1.0f / 60) / f.strip->imageWidth);  // by less than a frame's scroll
  // An icon that passes gets a flat zero. The tap formula would have given about -1 at this
  // distance.
  EXPECT_FLOAT_EQ(first->damage, 0);
  EXPECT_EQ(first->bgImage->color(), first->red);
  EXPECT_EQ(first->hit, Hit::Kick);
  EXPECT_FALSE(first->attack);
  // The next icon takes over, tinted as the current one.
  ASSERT_TRUE(f.strip->active);
  EXPECT_NE(f.strip->active.Get(), first);
  EXPECT_TRUE(f.strip->active->attack);
  EXPECT_EQ(f.strip->active->bgImage->color(), f.strip->active->ready);
  // The second icon is still waiting, so the strip is not finished.
  EXPECT_EQ(f.done, 0);
}

TEST(AttackSequance, ScoredIconsLineUpRightAlignedInTheRowInScoringOrder) {
  StripFixture f;
  f.ScoreAtCentre(3);
  EXPECT_EQ(f.done, 1);
  ASSERT_EQ(f.scored.size(), 3u);
  f.tw.StepFrames(120);
  ASSERT_EQ(f.InRow(), 3);
  EXPECT_EQ(f.InView(), 0);
  const engine::Rect row = f.strip->attackList->screenRect();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    AttackItem* item = f.RowItem(i);
    EXPECT_EQ(item, f.scored[size_t(i)]);
    const glm::vec2 at = StripFixture::At(*item);
    // The oldest result is rightmost. Half a small icon is 32.5 and each slot is 65 + 20 = 85, so
    // the centres lie 32.5, 117.5 and 202.5 pixels left of the row's right end.
    EXPECT_NEAR(at.x, row.x + row.width - 32.5f - 85.0f * float(i), 0.02f);
    EXPECT_NEAR(at.y, row.y + row.height / 2, 0.02f);
    EXPECT_NEAR(item->transform().localScale().x, 65.0f / 125.0f, 0.002f);
    EXPECT_NEAR(item->bgImage->gameObject().GetComponent<engine::RectTransform>()->screenRect().width, 65.0f, 0.3f);
  }
}

TEST(AttackSequance, RemoveAtAttackListPoolsTheFirstAndSlidesTheRestRight) {
  StripFixture f;
  f.strip->RemoveAtAttackList();  // an empty row: nothing happens
  EXPECT_EQ(f.InRow(), 0);
  f.ScoreAtCentre(3);
  f.tw.StepFrames(120);
  // Positions and the icon itself are taken before the removal, because afterwards index 0 means
  // what was index 1.
  const float firstX = StripFixture::At(*f.RowItem(0)).x;
  const float secondX = StripFixture::At(*f.RowItem(1)).x;
  AttackItem* removed = f.RowItem(0);
  f.strip->RemoveAtAttackList();
  EXPECT_FALSE(removed->gameObject().activeSelf());
  ASSERT_EQ(f.InRow(), 2);
  EXPECT_EQ(f.RowItem(0), f.scored[1]);
  f.tw.StepFrames(30);
  // One slot to the right, give or take the last step's overshoot.
  EXPECT_NEAR(StripFixture::At(*f.RowItem(0)).x, firstX, 85.0f * 10 / 60);
  EXPECT_GE(StripFixture::At(*f.RowItem(0)).x, firstX - 0.01f);
  // The remaining icons must slide by the same amount, overshoot included, so their spacing is
  // unchanged.
  EXPECT_NEAR(StripFixture::At(*f.RowItem(1)).x - StripFixture::At(*f.RowItem(0)).x, secondX - firstX, 0.01f);
  f.strip->RemoveAtAttackList();
  f.strip->RemoveAtAttackList();
  EXPECT_EQ(f.InRow(), 0);
  f.strip->RemoveAtAttackList();
  EXPECT_EQ(f.InRow(), 0);
}

TEST(AttackSequance, ClearAllPoolsEveryIconAndStopsItsAnimations) {
  StripFixture f;
  f.ScoreAtCentre(2);  // two icons on their way to the row
  f.strip->AddAttack(true, Hit::Punch);
  f.strip->AddAttack(false, Hit::Kick);
  // Two frames leave the scored icons midway through their move and shrink, so ClearAll has
  // running animations to stop.
  f.tw.StepFrames(2);
  ASSERT_EQ(f.InRow(), 2);
  ASSERT_EQ(f.InView(), 2);
  f.strip->ClearAll();
  EXPECT_EQ(f.InRow(), 0);
  EXPECT_EQ(f.InView(), 0);
  EXPECT_FALSE(f.strip->active);
  // Held by reference, so the size checked after the refill is the pool's current one and would
  // reveal newly created icons.
  const auto& pooled = ObjectPooler::Instance()->pooledObjects[AttackStripBuilder::kItemPrefab];
  ASSERT_EQ(pooled.size(), 4u);
  std::vector<glm::vec3> scales;
  for (const auto& go : pooled) {
    EXPECT_FALSE(go->activeInHierarchy());
    // The scales are recorded as ClearAll left them, perhaps half shrunk, and compared exactly
    // later: an animation still running would change them.
    scales.push_back(go->transform().localScale());
  }
  f.tw.StepFrames(10);  // no move or shrink goes on
  for (std::size_t i = 0; i < pooled.size(); ++i) EXPECT_EQ(pooled[i]->transform().localScale(), scales[i]);
  // Refilling reuses the pooled icons at unit scale, the first one current again.
  for (int i = 0; i < 4; ++i) f.strip->AddAttack(i % 2 == 0, Hit::Punch);
  EXPECT_EQ(pooled.size(), 4u);
  EXPECT_EQ(f.InView(), 4);
  for (const auto& go : pooled) EXPECT_EQ(go->transform().localScale(), glm::vec3(1.0f));
  ASSERT_TRUE(f.strip->active);
  EXPECT_EQ(&f.strip->active->transform(), f.strip->view->transform().GetChild(0));
  EXPECT_EQ(f.strip->active->bgImage->color(), f.strip->active->ready);
  EXPECT_EQ(f.strip->view->transform().GetChild(1)->gameObject().GetComponent<AttackItem>()->bgImage->color(),
            f.strip->active->notReady);
  // A reused icon must lose the done mark from its earlier scoring.
  EXPECT_FALSE(f.strip->active->done);
}

}  // namespace
