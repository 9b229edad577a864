// The UI renderer on SDL's offscreen driver — a real GL ES 3 context, small UI worlds, pixels read
// back — and its two atlases, which need no GL: text measuring, wrapping, best fit and the font
// fallback; the painted sprites and portraits.
#include "render/offscreen_context.hpp"
#include "render/ui_renderer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/gui.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/text_mesh.hpp"
#include "engine/transform.hpp"
#include "engine/sprite_source.hpp"

namespace {

using engine::testing::LogCapture;
using engine::testing::TestWorld;

// The tests write their rectangles in framebuffer pixels of this size, with y counted up from the
// bottom row, as glReadPixels delivers them.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
// The three channels differ, and the values are compared exactly, so a test must not draw in this
// very colour: such pixels would count as background.
constexpr unsigned char kClear[3] = {20, 30, 40};

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};


// The whole framebuffer, read back once per check.
struct Frame {
  std::vector<unsigned char> rgba;

  static Frame Read() {
    Frame f;
    // One frame is 540 * 960 * 4 = 2,073,600 bytes. A row of 2160 bytes divides by four, so GL's
    // default pack alignment adds no padding between rows.
    f.rgba.resize(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
  }
  // Row 0 is the bottom of the screen: pixel (10, 2) starts at byte (2 * 540 + 10) * 4 = 4360.
  // Nothing checks the range, so callers must stay within the frame.
  Pixel at(int x, int y) const {
    const unsigned char* p = &rgba[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // The match is exact, so a faint antialiased edge pixel already counts as drawn. That makes the
  // checks for stray pixels strict.
  bool background(int x, int y) const { return at(x, y) == Pixel{kClear[0], kClear[1], kClear[2]}; }
  // Pixels differing from the clear colour inside [x0, x1) x [y0, y1), and outside it.
  void Count(int x0, int y0, int x1, int y1, int& inside, int& outside) const {
    // Both counters start from zero here, so a test can pass the same two variables to several
    // calls.
    inside = outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The conditional below picks one of the two counters as an lvalue and the increment lands
        // on it. A pixel at x1 or y1 is already outside.
        if (background(x, y)) continue;
        (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside)++;
      }
    }
  }
};

// Three steps of slack per channel absorb rounding in blending and in the 8-bit framebuffer; use
// background() where the untouched clear colour is meant.
void ExpectColor(Pixel actual, Pixel expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 3) << what;
  EXPECT_NEAR(actual.g, expected.g, 3) << what;
  EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

// One context and one renderer for the suite: baking the atlases is the slow part, and every test
// draws a World of its own with them.
class UiRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl_ = new render::OffscreenContext(kWidth, kHeight);
    // On a context error renderer_ stays null and ready_ false. SetUp then stops each test with
    // the context's message before anything reaches the null renderer.
    if (gl_->error().empty()) {
      renderer_ = new render::UiRenderer;
      ready_ = renderer_->Init();
    }
  }
  static void TearDownTestSuite() {
    // The renderer goes before the context, because GL objects can be released only while their
    // context still exists.
    delete renderer_;
    renderer_ = nullptr;
    delete gl_;
    gl_ = nullptr;
  }
  void SetUp() override {
    // The context is checked before the renderer so that the failure names the first cause. A
    // fatal assertion here also keeps the test body from running.
    ASSERT_EQ(gl_->error(), "");
    ASSERT_TRUE(ready_);
    tw_.host().SetScreen({kWidth, kHeight, 420});
    canvas_ = tw_.Create("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }

  // A child of `parent` covering the screen pixels [x0, x1) x [y0, y1) (the test canvas is one
  // unit to a pixel).
  engine::GameObject* Place(engine::GameObject* parent, float x0, float y0, float x1, float y1,
                            const char* name = "Element") {
    // With both anchors and the pivot in the parent's bottom-left corner, the anchored position is
    // the offset from that corner and the size delta is the size itself: 170, 380, 370, 580 gives
    // position (170, 380) and size 200×200. A parent that does not start at the screen's origin
    // would shift the result.
    engine::GameObject* go = tw_.Create(name, parent);
    auto& rect = engine::RectTransform::Require(*go);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({x0, y0});
    rect.SetSizeDelta({x1 - x0, y1 - y0});
    return go;
  }
  engine::Image* AddImage(float x0, float y0, float x1, float y1, glm::vec4 color, engine::GameObject* parent = nullptr) {
    auto* image = Place(parent ? parent : canvas_, x0, y0, x1, y1)->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
  }

  Frame DrawFrame() {
    // Dividing by 255 makes the cleared bytes come back as exactly 20, 30, 40, which background()
    // needs. The clear belongs here, so the tests rely on Draw leaving pixels it does not cover as
    // they are.
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer_->Draw(tw_.world(), kWidth, kHeight);
    return Frame::Read();
  }

  static inline render::OffscreenContext* gl_ = nullptr;
  static inline render::UiRenderer* renderer_ = nullptr;
  static inline bool ready_ = false;
  TestWorld tw_;
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(UiRendererTest, ImageFillsItsRectangleAndNothingElse) {
  auto* image = AddImage(0, 0, kWidth / 2.0f, kHeight, {1, 0, 0, 1});
  // The fixed rectangle from AddImage is replaced by a stretched one: anchors from 0 to 0.5 with a
  // zero size delta take the width from the canvas, 540 * 0.5 = 270 pixels.
  engine::RectTransform& rect = image->rectTransform();
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0.5f, 1});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta({0, 0});
  tw_.StepFrames(1);

  Frame f = DrawFrame();
  // The edge is at x = 270, so the samples at 265 and 275 keep five pixels clear of it on either
  // side. The rows lie near the bottom, in the middle and near the top.
  for (int y : {20, 480, 940}) {
    ExpectColor(f.at(135, y), {255, 0, 0}, "left half");
    ExpectColor(f.at(265, y), {255, 0, 0}, "just inside the edge");
    EXPECT_TRUE(f.background(275, y)) << "just outside the edge";
    EXPECT_TRUE(f.background(405, y)) << "right half";
  }
}

TEST_F(UiRendererTest, FilledImagesColourOnlyTheirFilledPart) {
  struct Case {
    const char* name;
    engine::Image::FillMethod method;
    int origin;
    bool clockwise;
    // The y fraction counts from the bottom: {0.25, 0.5} in the 200-pixel square at (170, 380) is
    // pixel (220, 480).
    glm::vec2 filled, empty;  // sample points as fractions of the rectangle
  };
  using M = engine::Image::FillMethod;
  // At half fill the boundary runs through the middle of the square, and the two sample points lie
  // well to either side of it. For the quarter turn, half of 90 degrees is the diagonal: (0.2,
  // 0.8) lies above it and (0.8, 0.2) below.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"horizontal from the right", M::Horizontal, 1, true, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"vertical from the bottom", M::Vertical, 0, true, {0.5f, 0.25f}, {0.5f, 0.75f}},
      {"vertical from the top", M::Vertical, 1, true, {0.5f, 0.75f}, {0.5f, 0.25f}},
      // From the bottom, clockwise on screen turns through the left side first.
      {"radial from the bottom, clockwise", M::Radial360, 0, true, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"radial from the bottom, anticlockwise", M::Radial360, 0, false, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"radial from the top, clockwise", M::Radial360, 2, true, {0.75f, 0.5f}, {0.25f, 0.5f}},
      {"half ring from the bottom edge, clockwise", M::Radial180, 0, true, {0.2f, 0.6f}, {0.8f, 0.6f}},
      {"quarter from the bottom-left corner, clockwise", M::Radial90, 0, true, {0.2f, 0.8f}, {0.8f, 0.2f}},
  };
  const float x0 = 170, y0 = 380, size = 200;
  auto* image = AddImage(x0, y0, x0 + size, y0 + size, {0, 1, 0, 1});
  // An unknown sprite name resolves to the same frame as no name, as the painter's test below
  // checks. The samples thus see the image's flat colour and not the outline of a picture.
  image->SetSprite("circle_missing_so_plain");
  image->SetType(engine::Image::Type::Filled);
  image->SetFillAmount(0.5f);
  // One image serves all the cases, so each must set method, origin and direction; one left out
  // would carry over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    Frame f = DrawFrame();
    ExpectColor(f.at(int(x0 + c.filled.x * size), int(y0 + c.filled.y * size)), {0, 255, 0}, "filled part");
    EXPECT_TRUE(f.background(int(x0 + c.empty.x * size), int(y0 + c.empty.y * size))) << "empty part";
  }
  // The fill method is still that of the last case. Counting over the whole frame means nothing
  // may appear anywhere, not just at the sample points.
  image->SetFillAmount(0);
  int inside = 0, outside = 0;
  DrawFrame().Count(0, 0, kWidth, kHeight, inside, outside);
  EXPECT_EQ(inside, 0) << "an empty fill draws nothing";
}

TEST_F(UiRendererTest, TextIsDrawnInsideItsRectangleOnly) {
  struct Case {
    engine::TextAnchor alignment;
    bool bold;
  };
  const float x0 = 120, y0 = 500, x1 = 420, y1 = 580;
  engine::GameObject* go = Place(canvas_, x0, y0, x1, y1, "Label");
  auto* text = go->AddComponent<engine::Text>();
  text->SetText("Level 1");
  text->SetFontSize(40);
  for (Case c : {Case{engine::TextAnchor::UpperLeft, false}, Case{engine::TextAnchor::MiddleCenter, true},
                 Case{engine::TextAnchor::LowerRight, false}}) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    text->SetAlignment(c.alignment);
    text->SetFontStyle(c.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    int inside = 0, outside = 0;
    // The rectangle holds 300 * 80 = 24,000 pixels, so 300 drawn ones prove there is text without
    // depending on the exact glyph shapes. A single pixel beyond the edge fails the second check.
    DrawFrame().Count(int(x0), int(y0), int(x1), int(y1), inside, outside);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(UiRendererTest, AlignmentMovesTheTextInItsRectangle) {
  engine::GameObject* go = Place(canvas_, 20, 400, 520, 600, "Label");
  auto* text = go->AddComponent<engine::Text>();
  text->SetText("Hi");
  text->SetFontSize(40);
  // Answers whether the ink lies wholly in one quarter of the 500×200 rectangle. qy = 1 is the
  // upper half, since y runs up: UpperRight with (1, 1) looks at x from 270 to 520 and y from 500
  // to 600.
  const auto inked = [&](engine::TextAnchor alignment, int qx, int qy) {
    text->SetAlignment(alignment);
    Frame f = DrawFrame();
    int inside = 0, outside = 0;
    f.Count(20 + qx * 250, 400 + qy * 100, 20 + qx * 250 + 250, 400 + qy * 100 + 100, inside, outside);
    return inside > 0 && outside == 0;
  };
  EXPECT_TRUE(inked(engine::TextAnchor::UpperLeft, 0, 1));
  EXPECT_TRUE(inked(engine::TextAnchor::UpperRight, 1, 1));
  EXPECT_TRUE(inked(engine::TextAnchor::LowerLeft, 0, 0));
  EXPECT_TRUE(inked(engine::TextAnchor::LowerRight, 1, 0));
}

TEST_F(UiRendererTest, LaterSiblingsAndHigherCanvasesDrawInFront) {
  // A canvas made first but sorted higher covers the right third; within the lower canvas the
  // later sibling covers the first, and a child covers its parent.
  engine::GameObject* top = canvas_;
  // This canvas was made in SetUp, before the lower one, so creation order alone would put it
  // behind; the sorting order has to win.
  top->GetComponent<engine::Canvas>()->SetSortingOrder(5);
  engine::GameObject* lower = tw_.Create("Lower");
  lower->AddComponent<engine::Canvas>();
  AddImage(360, 0, 540, 960, {0, 0, 1, 1}, top);
  engine::Image* first = AddImage(0, 0, 540, 960, {1, 0, 0, 1}, lower);
  AddImage(0, 0, 270, 960, {0, 1, 0, 1}, lower);
  // The white child lies under the green sibling's area. Drawing must finish the first image with
  // its children before going on to the next sibling; drawing level by level would leave white at
  // (150, 150).
  AddImage(100, 100, 200, 200, {1, 1, 1, 1}, &first->gameObject());
  tw_.StepFrames(1);

  Frame f = DrawFrame();
  ExpectColor(f.at(450, 480), {0, 0, 255}, "higher canvas");
  ExpectColor(f.at(300, 480), {255, 0, 0}, "first sibling");
  ExpectColor(f.at(150, 480), {0, 255, 0}, "later sibling over the first");
  ExpectColor(f.at(150, 150), {0, 255, 0}, "later sibling over the first one's child");
}

TEST_F(UiRendererTest, CanvasGroupAlphaAndHiddenObjectsAreHonoured) {
  engine::GameObject* group = Place(canvas_, 0, 0, 540, 960, "Group");
  auto* canvasGroup = group->AddComponent<engine::CanvasGroup>();
  canvasGroup->SetAlpha(0.5f);
  AddImage(0, 0, 270, 960, {1, 1, 1, 1}, group);
  engine::Image* hidden = AddImage(270, 0, 540, 960, {1, 1, 1, 1}, canvas_);
  hidden->gameObject().SetActive(false);
  tw_.StepFrames(1);

  Frame f = DrawFrame();
  // White at half alpha over the clear colour gives (255 + 20) / 2 = 137, then 142 and 147 in
  // integer arithmetic. The blend is thus expected on the encoded values, not on linear light.
  ExpectColor(f.at(100, 480), {(255 + kClear[0]) / 2, (255 + kClear[1]) / 2, (255 + kClear[2]) / 2},
              "half transparent");
  EXPECT_TRUE(f.background(400, 480)) << "inactive object";
  // The alpha changes after the last step, so the next draw must take the group's current value
  // and not one remembered from the previous frame.
  canvasGroup->SetAlpha(0);
  EXPECT_TRUE(DrawFrame().background(100, 480)) << "invisible group";
}

TEST_F(UiRendererTest, WorldCaptionsLandWhereTheCameraSeesThem) {
  engine::GameObject* cameraObject = tw_.Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  engine::GameObject* captionObject = tw_.Create("Caption");
  // The caption stands to the right of the camera's axis, so a renderer that merely centred
  // captions on the screen would miss the expected place.
  captionObject->transform().SetPosition({1.0f, 0, 5});
  auto* caption = captionObject->AddComponent<engine::TextMesh>();
  caption->text = "KO";
  caption->anchor = engine::TextAnchor::MiddleCenter;
  caption->characterSize = 0.5f;
  tw_.StepFrames(1);

  // The expected place comes from the camera's own projection. The assertion makes sure that it
  // really lies right of the middle column, 270, before the pixels are judged against it.
  const glm::vec3 centre = engine::Camera::main()->WorldToScreenPoint({1.0f, 0, 5});
  ASSERT_GT(centre.x, kWidth / 2.0f);
  Frame f = DrawFrame();
  int inside = 0, outside = 0;
  // MiddleCenter puts the text's middle on the projected point, so a box reaching 80 pixels
  // sideways and 60 up and down must hold all of it.
  f.Count(int(centre.x) - 80, int(centre.y) - 60, int(centre.x) + 80, int(centre.y) + 60, inside, outside);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);

  // A point behind the camera still projects onto the screen if its depth is not checked, here
  // right at the centre, since it lies on the axis. The whole frame is therefore searched.
  captionObject->transform().SetPosition({0, 0, -5});  // behind the camera: nothing shows
  DrawFrame().Count(0, 0, kWidth, kHeight, inside, outside);
  EXPECT_EQ(inside, 0);
}

TEST_F(UiRendererTest, LabelsCountTheirRectanglesFromTheTopLeft) {
  struct Labeler : engine::Component {
    void OnGUI() override {
      engine::GUIStyle style;
      style.fontSize = 24;
      engine::GUI::Label({10, 10, 200, 40}, "60 FPS", style);
    }
  };
  tw_.Create("Labeler")->AddComponent<Labeler>();
  tw_.StepFrames(2);

  int inside = 0, outside = 0;
  // GUI rectangles count y down from the top, the frame counts it up: a top of 10 and a height of
  // 40 become rows 960 - 50 = 910 up to, but not including, 960 - 10 = 950.
  DrawFrame().Count(10, kHeight - 50, 210, kHeight - 10, inside, outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

// A caption's outline rims every glyph in its own colour and its shadow is a copy moved by the
// offset; neither draws anything when it is off.
TEST_F(UiRendererTest, TextOutlineAndShadowDrawAroundTheGlyphs) {
  auto* text = Place(canvas_, 40, 400, 500, 560)->AddComponent<engine::Text>();
  text->SetText("KO 12");
  text->SetFont(engine::Text::kDisplayFont);
  text->SetFontSize(120);
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  text->SetColor({1, 0, 0, 1});
  // Draws a fresh frame on each call, so a count reflects the text's settings at that moment. The
  // predicate decides which pixels belong to a colour.
  const auto count = [&](auto wanted) {
    const Frame frame = DrawFrame();
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += wanted(frame.at(x, y)) ? 1 : 0;
    }
    return n;
  };
  // One strong channel and two weak ones: an even mix of two colours, such as (128, 128, 0),
  // belongs to none of the three, so blended edges do not count twice.
  const auto green = [](Pixel p) { return p.g > 150 && p.r < 100 && p.b < 100; };
  const auto blue = [](Pixel p) { return p.b > 150 && p.r < 100 && p.g < 100; };
  const auto red = [](Pixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
  // The plain text is the yardstick for the outline check, and the zero counts after it show that
  // outline and shadow are off unless asked for.
  const int plainRed = count(red);
  EXPECT_GT(plainRed, 2000);
  EXPECT_EQ(count(green), 0);
  EXPECT_EQ(count(blue), 0);

  text->SetOutline({0, 1, 0, 1}, 4);
  EXPECT_GT(count(green), 1000) << "a rim around the glyphs";
  // The tolerance is for glyph edges, which now blend with green. At 60% coverage red over the
  // background is about (161, 12, 16) and counts; over the rim it is (153, 102, 0) and does not.
  EXPECT_NEAR(count(red), plainRed, plainRed * 0.1) << "the glyphs themselves stay as they were";
  // A width of zero must switch the rim off even though its colour is still opaque.
  text->SetOutline({0, 1, 0, 1}, 0);
  EXPECT_EQ(count(green), 0);

  text->SetShadow({0, 0, 1, 1}, {8, -8});
  EXPECT_GT(count(blue), 500) << "the shadow shows beside the glyphs";
  // Here the offset stays and the alpha of zero switches the shadow off. The earlier blue count
  // does not look at where the shadow falls.
  text->SetShadow({0, 0, 1, 0}, {8, -8});
  EXPECT_EQ(count(blue), 0) << "a clear shadow is none";
}

// --- The atlases, without GL.

TEST_F(UiRendererTest, LinksAreDrawnInTheLinkColourUnderlinedAndHitWhereTheyAreDrawn) {
  const float x0 = 40, y0 = 560, x1 = 500, y1 = 700;
  engine::GameObject* go = Place(canvas_, x0, y0, x1, y1, "Consent text");
  auto* text = go->AddComponent<engine::Text>();
  text->SetText("Read <link=\"we\">our privacy policy</link> and the lists of <link=\"partners\">our partners</link>");
  text->SetFontSize(24);
  text->SetLinkColor({0, 1, 0, 1});
  // These boxes must be taken before the first draw, while the text has just the engine's own
  // layout to go by. Taken later, they would be the drawn boxes and the comparison at the end
  // would prove nothing.
  std::vector<engine::TextLinkBox> approximate;
  text->LinkBoxes(approximate);

  Frame f = DrawFrame();
  std::vector<engine::TextLinkBox> drawn;
  text->LinkBoxes(drawn);
  // A link can have several boxes, for instance when it breaks across lines, so two is a lower
  // bound and box.link tells which link a box belongs to.
  ASSERT_GE(drawn.size(), 2u);
  const auto green = [](Pixel p) { return p.g > 120 && p.r < 90 && p.b < 90; };
  const auto inAnyBox = [&](int x, int y) {
    for (const engine::TextLinkBox& box : drawn) {
      // Half a pixel is added to test the pixel's centre; its corner could fall on the wrong side
      // of a box edge at a fractional position.
      if (box.rect.Contains({float(x) + 0.5f, float(y) + 0.5f})) return true;
    }
    return false;
  };
  int greenInside = 0, greenOutside = 0, plainOutside = 0;
  // The scan goes ten rows beyond the text's rectangle and across the full screen width, so link
  // colour that strays out of the text is found too.
  for (int y = int(y0) - 10; y < int(y1) + 10; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Pixel p = f.at(x, y);
      if (green(p)) {
        (inAnyBox(x, y) ? greenInside : greenOutside)++;
      } else if (!f.background(x, y) && !inAnyBox(x, y)) {
        ++plainOutside;
      }
    }
  }
  EXPECT_GT(greenInside, 200);
  EXPECT_EQ(greenOutside, 0) << "link colour only where the links were drawn";
  EXPECT_GT(plainOutside, 100) << "the rest of the text in its own colour";
  for (const engine::TextLinkBox& box : drawn) {
    // The underline: one row of link colour across the whole box, below the letters' baseline.
    int fullRows = 0;
    // y runs up, so box.rect.y is the bottom edge and the underline is looked for in the lowest
    // 30% of the box.
    for (int y = int(box.rect.y); y < int(box.rect.y + box.rect.height * 0.3f); ++y) {
      int run = 0;
      // Two pixels at each end are left out, where the line may be blended. A box 200 pixels wide
      // gives 196 samples and needs 195 green ones, more than a row of letters with gaps could
      // reach.
      for (int x = int(box.rect.x) + 2; x < int(box.rect.x + box.rect.width) - 2; ++x) run += green(f.at(x, y));
      if (run >= int(box.rect.width) - 5) ++fullRows;
    }
    EXPECT_GE(fullRows, 1) << "link " << box.link;
    EXPECT_EQ(text->LinkAt(box.rect.center()), box.link == 0 ? "we" : "partners");
  }
  // Five pixels into the first line lies the word \"Read\", at the height of the first link: being
  // on a link's line is not enough to hit it. The next point is below the whole rectangle.
  EXPECT_FALSE(text->LinkAt({x0 + 5, drawn[0].rect.center().y}).has_value()) << "the word before the first link";
  EXPECT_FALSE(text->LinkAt({x0 + 5, y0 - 20}).has_value());

  // Without a renderer the engine's layout puts each link on the same line, its ends within a
  // tenth of the rectangle's width of where the renderer draws them.
  ASSERT_EQ(approximate.size(), drawn.size());
  // The sizes were asserted equal, so one index is valid in both lists. The ends may differ by 46
  // pixels, a tenth of 460, while the line must agree within 3.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(approximate[i].link, drawn[i].link);
    EXPECT_NEAR(approximate[i].rect.center().y, drawn[i].rect.center().y, 3.0f);
    EXPECT_NEAR(approximate[i].rect.x, drawn[i].rect.x, (x1 - x0) * 0.1f);
    EXPECT_NEAR(approximate[i].rect.x + approximate[i].rect.width, drawn[i].rect.x + drawn[i].rect.width,
                (x1 - x0) * 0.1f);
  }
}

TEST(TextAtlas, MeasuresWrapsAndFitsText) {
  render::TextAtlas atlas;
  ASSERT_TRUE(atlas.Init());
  EXPECT_GT(atlas.MeasureWidth("Level 1", 32), atlas.MeasureWidth("L", 32));
  EXPECT_GT(atlas.MeasureWidth("L", 32), 0);
  // Width grows in proportion to the size, so 64 gives twice the width of 32, up to a pixel.
  EXPECT_NEAR(atlas.MeasureWidth("Level 1", 64), 2 * atlas.MeasureWidth("Level 1", 32), 1.0f);
  // The width of a text with line breaks is that of its widest line, not the sum of the lines.
  EXPECT_FLOAT_EQ(atlas.MeasureWidth("ab\nabcd", 32), atlas.MeasureWidth("abcd", 32));

  render::TextLayout layout;
  layout.pixelSize = 32;
  layout.wrap = true;
  const float word = atlas.MeasureWidth("fight", 32);
  // Ten words' width leaves no reason to wrap, so this is the height of a single line and the base
  // for the checks below.
  const glm::vec2 one = atlas.Measure("fight", layout, 10 * word);
  // One and a half words' width cannot take \"fight fight\", so each word gets its own line. The
  // three lines stand two line heights taller than one.
  const glm::vec2 wrapped = atlas.Measure("fight fight fight", layout, 1.5f * word);
  EXPECT_NEAR(wrapped.y, one.y + 2 * atlas.LineHeight(32), 0.5f) << "three lines";
  EXPECT_LE(wrapped.x, 1.5f * word);
  layout.lineSpacing = 2;
  // Spacing stretches the step between lines but not the first line: two lines at spacing 2 have
  // one step of two line heights, the same height as the three lines above.
  EXPECT_NEAR(atlas.Measure("a\nb", layout).y, one.y + 2 * atlas.LineHeight(32), 0.5f);

  layout.lineSpacing = 1;
  const glm::vec2 box{300, 60};
  const int fit = atlas.BestFitSize("TAP TO FIGHT", box, layout, 10, 200, 1.0f);
  // The result must lie strictly between the limits. At a limit it could be a clamped value, and
  // the check that the next size fails would say nothing.
  EXPECT_GT(fit, 10);
  EXPECT_LT(fit, 200);
  layout.pixelSize = float(fit);
  glm::vec2 m = atlas.Measure("TAP TO FIGHT", layout, box.x);
  EXPECT_TRUE(m.x <= box.x + 0.5f && m.y <= box.y + 0.5f);
  // The same half pixel of slack is used as for the fitting size, so the two checks are exact
  // opposites and pin the result to the largest size that fits.
  layout.pixelSize = float(fit + 1);
  m = atlas.Measure("TAP TO FIGHT", layout, box.x);
  EXPECT_TRUE(m.x > box.x + 0.5f || m.y > box.y + 0.5f) << "one size up no longer fits";
  // The minimum is returned even though it does not fit, so callers can get text that runs over
  // its box.
  EXPECT_EQ(atlas.BestFitSize("TAP TO FIGHT", {5, 5}, layout, 12, 40, 1.0f), 12) << "nothing fits: the minimum";
}

TEST(TextAtlas, DecodesUtf8IntoOneGlyphPerCharacter) {
  render::TextAtlas atlas;
  ASSERT_TRUE(atlas.Init());
  struct Case {
    const char* text;
    std::size_t glyphs;
  };
  // The euro sign and the 5 are separate literals because a hex escape takes in as many hex digits
  // as follow, and 5 is one. In the last broken case C3 announces a second byte that is not there;
  // it must yield one quad and not swallow the terminator.
  const Case cases[] = {
      {"abc", 3},
      {"caf\xC3\xA9", 4},            // é, two bytes
      {"\xE2\x82\xAC" "5", 2},       // €, three bytes
      {"a b\tc\n", 3},               // whitespace makes no quads
      {"\xFF\xC3", 2},               // broken bytes still draw something, one each
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<render::GlyphQuad> quads;
    atlas.Layout(c.text, {0, 0, 500, 100}, render::TextLayout{}, quads);
    EXPECT_EQ(quads.size(), c.glyphs);
  }
}

TEST(TextAtlas, FallsBackToTheBlockFontWhenTheFontIsMissing) {
  TestWorld tw;
  // The capture has to exist before Init runs, or the error would be logged with nobody listening.
  LogCapture log(tw.world());
  render::TextAtlas atlas;
  // Init answers false here, yet the atlas stays usable: measuring and layout go on with the block
  // font, as the checks below require.
  EXPECT_FALSE(atlas.Init("/no/such/font.ttf", "/no/such/bold.ttf"));
  EXPECT_TRUE(atlas.fallback());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "TextAtlas: cannot read the font \"/no/such/font.ttf\"; drawing text with the built-in "
                           "block font"));
  EXPECT_GT(atlas.MeasureWidth("Level 1", 32), atlas.MeasureWidth("L", 32));
  std::vector<render::GlyphQuad> quads;
  atlas.Layout("Level 1", {0, 0, 400, 100}, render::TextLayout{}, quads);
  // \"Level 1\" has seven characters and the space makes no quad, which leaves six.
  EXPECT_EQ(quads.size(), 6u);
}

// The poster face: baked beside the body face, narrower, and with whole curves — an OpenType
// face whose cubic outlines tore in the distance field showed its round letters as scraps. Along
// the middle row of a glyph the field crosses the edge twice per stroke.
TEST(TextAtlas, BakesTheDisplayFaceWithWholeCurves) {
  render::TextAtlas atlas;
  ASSERT_TRUE(atlas.Init());
  ASSERT_TRUE(atlas.hasDisplayFace()) << "fonts-bebas-neue is installed by scripts/bootstrap";
  EXPECT_LT(atlas.MeasureWidth("LEVEL 3", 32, false, true), 0.9f * atlas.MeasureWidth("LEVEL 3", 32));
  struct Case {
    const char* glyph;
    int crossings;
  };
  for (const Case c : {Case{"O", 4}, Case{"D", 4}, Case{"0", 4}, Case{"S", 2}, Case{"I", 2}, Case{"C", 2}}) {
    SCOPED_TRACE(c.glyph);
    render::TextLayout layout;
    layout.display = true;
    std::vector<render::GlyphQuad> quads;
    atlas.Layout(c.glyph, {0, 0, 200, 200}, layout, quads);
    ASSERT_EQ(quads.size(), 1u);
    const render::GlyphQuad& q = quads[0];
    // Texture coordinates run from 0 to 1, so they are scaled by the atlas size to get texels. The
    // mean of v0 and v1 gives the middle row whichever of them is the top.
    const int row = int((q.v0 + q.v1) * 0.5f * float(atlas.height()));
    const int x0 = int(q.u0 * float(atlas.width())), x1 = int(q.u1 * float(atlas.width()));
    // The field's edge value is a fraction, while the atlas stores one byte per texel, so it is
    // scaled to 0 to 255 before comparing.
    const float edge = atlas.edgeValue() * 255.0f;
    int crossings = 0;
    bool inside = false;
    for (int x = x0; x < x1; ++x) {
      const bool now = float(atlas.pixels()[std::size_t(row) * std::size_t(atlas.width()) + std::size_t(x)]) > edge;
      crossings += now != inside;
      inside = now;
    }
    // A stroke that still covers the last texel of the quad has no closing crossing in the loop,
    // so one is added and each stroke counts as two.
    EXPECT_EQ(crossings + (inside ? 1 : 0), c.crossings);
  }
}

TEST(TextAtlas, AMissingDisplayFaceSetsDisplayTextInTheBodyFace) {
  TestWorld tw;
  LogCapture log(tw.world());
  render::TextAtlas atlas;
  // Losing the display face is logged but is not a failure of Init, unlike losing the body face in
  // the test above.
  EXPECT_TRUE(atlas.Init({}, {}, "/no/such/display.otf")) << "the body face is there";
  EXPECT_FALSE(atlas.hasDisplayFace());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TextAtlas: cannot read the display font \"/no/such/display.otf\"; "
                                                    "captions and numbers use the body face"));
  // The request for the display face has to measure exactly like the body face, so that layout and
  // drawing agree after the fallback.
  EXPECT_FLOAT_EQ(atlas.MeasureWidth("LEVEL 3", 32, false, true), atlas.MeasureWidth("LEVEL 3", 32));
}

// Two portraits from a source, one of them named twice: the second of that name is left out.
class TwoPortraits final : public engine::SpriteSource {
 public:
  std::vector<Portrait> Portraits() const override {
    Portrait a;
    a.name = "portrait_a";
    a.skin = {1.0f, 0.0f, 0.0f, 1.0f};
    a.hairStyle = Hair::Afro;
    Portrait b;
    b.name = "portrait_b";
    b.skin = {0.0f, 0.0f, 1.0f, 1.0f};
    b.beard = true;
    // The copy keeps the name and changes the skin to green, so if it were painted over the first
    // one the cheek would come out green instead of red.
    Portrait again = a;
    again.skin = {0.0f, 1.0f, 0.0f, 1.0f};
    return {a, b, again, Portrait{}};
  }
};

TEST(SpritePainter, PaintsEveryNamedSpriteAndAPortraitPerSourceEntry) {
  TestWorld tw;
  const TwoPortraits source;
  render::SpritePainter painter;
  painter.Init(&source);
  for (const char* name : {"bar", "portrait", "hand", "coin", "video", "heart", "fist", "star", "arrow_left",
                           "arrow_right", "button", "panel", "circle", "attack_round", "shield", "attack_target", "portrait_a",
                           "portrait_b"}) {
    EXPECT_TRUE(painter.Has(name)) << name;
  }
  // Names that start with \"portrait_\" and are not found share the generic portrait's frame;
  // other unknown names share the frame of the empty name.
  EXPECT_EQ(painter.Find("portrait_nobody").u0, painter.Find("portrait").u0);
  EXPECT_EQ(painter.Find("no such sprite").u0, painter.Find("").u0);
  // Both coordinates go into the comparison because two different frames in an atlas may share a
  // column or a row.
  EXPECT_NE(painter.Find("").u0 + painter.Find("").v0, painter.Find("coin").u0 + painter.Find("coin").v0);

  // A cheek of each portrait shows its skin; the later "portrait_a" did not paint over the first.
  const auto cheek = [&](const char* name) {
    const render::SpriteFrame& frame = painter.Find(name);
    // The sample lies 42 texels right of the frame's u0 corner and 128 - 60 = 68 rows on from v0,
    // inside the flat skin. The bytes are compared exactly, so moving it onto hair, beard or a
    // blended edge would break the checks.
    const int x = int(frame.u0 * float(painter.width())) + 42;
    const int y = int(frame.v0 * float(painter.height())) + 128 - 60;
    const uint8_t* p = &painter.pixels()[(std::size_t(y) * std::size_t(painter.width()) + std::size_t(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(cheek("portrait_a"), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(cheek("portrait_b"), (std::vector<int>{0, 0, 255, 255}));

  // Without a source only the renderer's own sprites are painted.
  render::SpritePainter plain;
  // A null source is allowed. Asking for a source's portrait then gives the generic one, the same
  // answer as for an unknown portrait name.
  plain.Init(nullptr);
  EXPECT_TRUE(plain.Has("coin"));
  EXPECT_FALSE(plain.Has("portrait_a"));
  EXPECT_EQ(plain.Find("portrait_a").u0, plain.Find("portrait").u0);
}

}  // namespace
