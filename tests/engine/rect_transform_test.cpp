// Rectangles from anchors, pivots, offsets, parents and scale, as they land on the screen.
#include "engine/rect_transform.hpp"

#include <gtest/gtest.h>

#include <array>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"

namespace engine {
namespace {

constexpr float kTolerance = 1e-3f;

::testing::AssertionResult RectNear(Rect actual, Rect expected) {
  if (std::abs(actual.x - expected.x) <= kTolerance && std::abs(actual.y - expected.y) <= kTolerance &&
      std::abs(actual.width - expected.width) <= kTolerance &&
      std::abs(actual.height - expected.height) <= kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << " x "
                                       << actual.height << ") is not (" << expected.x << ", " << expected.y
                                       << ", " << expected.width << " x " << expected.height << ")";
}

::testing::AssertionResult VecNear(glm::vec2 actual, glm::vec2 expected) {
  if (glm::length(actual - expected) <= kTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                       << expected.y << ")";
}

// A 1000 x 2000 screen, a canvas over it at scale 1, and a 400 x 300 panel whose bottom-left
// corner is at (100, 200).
class RectTransformTest : public ::testing::Test {
 protected:
  // With both anchors and the pivot at (0, 0), the anchored position is the panel's bottom-left
  // corner and the size delta is its full size, so expected values can be worked out directly from
  // these numbers.
  RectTransformTest() {
    tw.host().SetScreen({1000, 2000, 420});
    canvasObject = tw.Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    panelObject = tw.Create("Panel", canvasObject);
    panel = panelObject->AddComponent<RectTransform>();
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0, 0});
    panel->SetPivot({0, 0});
    panel->SetAnchoredPosition({100, 200});
    panel->SetSizeDelta({400, 300});
  }

  // A caller that sets only some properties relies on the defaults of a new RectTransform. The
  // square in the canvas scale test sets only its size, and its expected place is the centre of
  // the canvas.
  RectTransform& Make(const char* name, GameObject* parent) {
    return *tw.Create(name, parent)->AddComponent<RectTransform>();
  }

  testing::TestWorld tw;
  GameObject* canvasObject;
  Canvas* canvas;
  GameObject* panelObject;
  RectTransform* panel;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleOnTheScreen) {
  struct Case {
    const char* name;
    bool inPanel;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // screen pixels
  };
  // Size is the anchor span times the parent's size plus the size delta, and the anchored position
  // moves the pivot point away from the anchors. For the strip in the panel, the height is 0 * 300
  // + 40 = 40; its top is 10 below the panel's top at 500, so y is 500 - 10 - 40 = 450.
  const Case cases[] = {
      {"stretched over the canvas", false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 2000}},
      {"stretched with a margin", false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 980, 1960}},
      {"centred and moved up", false, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 100},
       {400, 1050, 200, 100}},
      {"top-right corner, pivot in the corner", false, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50},
       {890, 1930, 100, 50}},
      {"bottom-left corner, pivot centred", false, {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {100, 100},
       {0, 0, 100, 100}},
      {"stretched in the panel with a margin", true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
       {110, 210, 380, 280}},
      {"a strip along the panel's top edge", true, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 40},
       {100, 450, 400, 40}},
      {"the right half of the panel", true, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 200, 200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = Make(c.name, c.inPanel ? panelObject : canvasObject);
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    EXPECT_TRUE(RectNear(rt.screenRect(), c.expected));
    // The local rectangle has the same size and sits around the pivot.
    const Rect local = rt.rect();
    // Local and screen sizes can be compared directly because the canvas and the parents are at
    // scale 1 here.
    EXPECT_TRUE(VecNear(local.size(), c.expected.size()));
    EXPECT_TRUE(VecNear(local.min(), -c.expected.size() * c.pivot));
  }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndAgreeWithAnchoredPositionAndSize) {
  RectTransform& rt = Make("inset", canvasObject);
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetPivot({0.25f, 0.75f});
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  EXPECT_TRUE(RectNear(rt.screenRect(), {10, 20, 960, 1940}));
  EXPECT_TRUE(VecNear(rt.offsetMin(), {10, 20}));
  EXPECT_TRUE(VecNear(rt.offsetMax(), {-30, -40}));
  // The size delta is offsetMax minus offsetMin: (-30 - 10, -40 - 20). Added to the 1000 x 2000
  // canvas it gives 960 x 1940.
  EXPECT_TRUE(VecNear(rt.sizeDelta(), {-40, -60}));

  // Moving the bottom-left corner leaves the top-right one where it was.
  rt.SetOffsetMin({0, 0});
  // Only the right and top margins remain: 1000 - 30 = 970 and 2000 - 40 = 1960.
  EXPECT_TRUE(RectNear(rt.screenRect(), {0, 0, 970, 1960}));
  EXPECT_TRUE(VecNear(rt.offsetMax(), {-30, -40}));

  // And the offsets follow a change of position and size.
  rt.SetAnchoredPosition(rt.anchoredPosition() + glm::vec2(5, 5));
  EXPECT_TRUE(VecNear(rt.offsetMin(), {5, 5}));
  EXPECT_TRUE(VecNear(rt.offsetMax(), {-25, -35}));
}

TEST_F(RectTransformTest, LocalScaleScalesTheRectangleAndItsChildrenAboutThePivot) {
  panelObject->transform().SetLocalScale({2, 2, 1});
  RectTransform& child = Make("child", panelObject);
  child.SetAnchorMin({0, 0});
  child.SetAnchorMax({1, 1});
  child.SetSizeDelta({-20, -20});
  // The pivot in the panel's corner stays at (100, 200) while 400 x 300 doubles. The child's
  // margin of 10 on each side doubles too, so it starts at (120, 220) and is 380 * 2 = 760 wide.
  EXPECT_TRUE(RectNear(panel->screenRect(), {100, 200, 800, 600}));
  EXPECT_TRUE(RectNear(child.screenRect(), {120, 220, 760, 560}));
  // The local rectangle does not change with scale.
  EXPECT_TRUE(RectNear(child.rect(), {-190, -140, 380, 280}));
}

TEST_F(RectTransformTest, TheCanvasCoversTheScreenInCanvasUnitsAndScalesBackToPixels) {
  canvas->SetScaleFactor(2);
  RectTransform& full = Make("full", canvasObject);
  full.SetAnchorMin({0, 0});
  full.SetAnchorMax({1, 1});
  full.SetSizeDelta({0, 0});
  RectTransform& square = Make("square", canvasObject);
  square.SetSizeDelta({100, 100});

  // At scale 2 the 1000 x 2000 screen is 500 x 1000 canvas units, and the local rectangle is
  // centred on the pivot, so it starts at minus half of each.
  EXPECT_TRUE(RectNear(canvas->rectTransform().rect(), {-250, -500, 500, 1000}));
  EXPECT_TRUE(RectNear(full.screenRect(), {0, 0, 1000, 2000}));
  // 100 units become 200 pixels around the screen's centre at (500, 1000).
  EXPECT_TRUE(RectNear(square.screenRect(), {400, 900, 200, 200}));

  std::array<glm::vec3, 4> corners;
  square.GetWorldCorners(corners);
  // Corners run clockwise from the bottom-left, with y pointing up.
  const std::array<glm::vec2, 4> expected{{{400, 900}, {400, 1100}, {600, 1100}, {600, 900}}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(VecNear(glm::vec2(corners[i]), expected[i])) << "corner " << i;
}

TEST_F(RectTransformTest, FollowsAChangeOfParentAndOfScreenSize) {
  RectTransform& rt = Make("moving", canvasObject);
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetSizeDelta({0, 0});
  EXPECT_TRUE(RectNear(rt.screenRect(), {0, 0, 1000, 2000}));

  // The anchors and size delta are kept and applied to the new parent, so the same stretched
  // settings now fill the panel.
  rt.transform().SetParent(&panelObject->transform(), false);
  EXPECT_TRUE(RectNear(rt.screenRect(), {100, 200, 400, 300}));

  rt.transform().SetParent(&canvasObject->transform(), false);
  // Nothing on rt is set after the resize, so the new rectangle has to follow from the screen size
  // alone.
  tw.host().SetScreen({600, 800, 420});
  EXPECT_TRUE(RectNear(rt.screenRect(), {0, 0, 600, 800}));
}

TEST_F(RectTransformTest, ARectangleOutsideAnyCanvasSitsAtTheScreenOrigin) {
  RectTransform& loose = *tw.Create("loose")->AddComponent<RectTransform>();
  loose.SetPivot({0, 0});
  loose.SetAnchoredPosition({30, 40});
  loose.SetSizeDelta({10, 20});
  // The anchors are left at their defaults, so landing exactly on the anchored position shows that
  // they add nothing without a parent rectangle.
  EXPECT_TRUE(RectNear(loose.screenRect(), {30, 40, 10, 20}));
  EXPECT_EQ(loose.Resolve().rootCanvas, nullptr);
}

}  // namespace
}  // namespace engine
