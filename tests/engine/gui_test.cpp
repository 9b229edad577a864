// GUI labels: what OnGUI draws is this frame's list and only this frame's, with its text, rect and
// style intact; labels drawn anywhere else are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::GUI;
using engine::GUIStyle;
using engine::LogLevel;
using engine::Rect;
using engine::TextAnchor;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

constexpr const char* kOutsideOnGUI = "GUI::Label can only be called from OnGUI; the label was not drawn";

// Draws the labels it is given, every frame.
class Hud : public engine::Component {
 public:
  struct Item {
    Rect rect;
    std::string text;
    GUIStyle style;
  };
  std::vector<Item> items;
  void OnGUI() override {
    for (const Item& item : items) GUI::Label(item.rect, item.text, item.style);
  }
};

// Tries to draw from Update, where labels do not belong.
class StrayDrawer : public engine::Component {
 public:
  void Update() override { GUI::Label(Rect{0, 0, 10, 10}, "stray"); }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
}

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (engine::GUILabel label : GUI::labels()) out.emplace_back(label.text);
  return out;
}

class GuiLabels : public ::testing::Test {
 protected:
  TestWorld tw;
  LogCapture log{tw.world()};
};

TEST_F(GuiLabels, HoldExactlyTheLabelsOfTheLastFrame) {
  auto* hud = tw.Create("hud")->AddComponent<Hud>();
  GUIStyle red{32, {1, 0, 0, 1}, TextAnchor::MiddleCenter};
  hud->items = {{Rect{10, 20, 300, 40}, "Round 1", red}, {Rect{0, 0, 50, 50}, "3:00", {}}};
  tw.StepFrames(1);

  ASSERT_EQ(GUI::labels().size(), 2u);
  engine::GUILabel first = GUI::labels()[0];
  EXPECT_EQ(first.text, "Round 1");
  ExpectRect(first.rect, {10, 20, 300, 40});
  EXPECT_EQ(first.style.fontSize, 32);
  EXPECT_EQ(first.style.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(first.style.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(GUI::labels()[1].style.alignment, TextAnchor::UpperLeft);

  hud->items = {{Rect{10, 20, 300, 40}, "Round 2", red}};
  tw.StepFrames(1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Round 2"});

  hud->SetEnabled(false);
  tw.StepFrames(1);
  EXPECT_TRUE(GUI::labels().empty());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(GuiLabels, KeepEarlierTextWhenLaterLabelsGrowTheBuffer) {
  auto* hud = tw.Create("hud")->AddComponent<Hud>();
  hud->items = {{{}, "short", {}}, {{}, std::string(5000, 'x'), {}}, {{}, "", {}}, {{}, "tail", {}}};
  tw.StepFrames(2);  // the second frame reuses what the first one grew
  EXPECT_EQ(Texts(), (std::vector<std::string>{"short", std::string(5000, 'x'), "", "tail"}));
}

TEST_F(GuiLabels, RefuseLabelsDrawnOutsideOnGUI) {
  GUI::labels();  // the list exists before the first frame, so it knows no OnGUI is running
  tw.Create("hud")->AddComponent<Hud>()->items = {{{}, "kept", {}}};
  tw.Create("stray")->AddComponent<StrayDrawer>();
  tw.StepFrames(1);
  GUI::Label(Rect{0, 0, 10, 10}, "between frames");

  EXPECT_EQ(Texts(), std::vector<std::string>{"kept"});
  EXPECT_EQ(log.Count(LogLevel::Error, kOutsideOnGUI), 2);
}

TEST_F(GuiLabels, NeverShowAStrayLabelEvenWhenItMadeTheList) {
  // Made mid-frame by the stray call itself, the list cannot tell Update from OnGUI; the reset
  // before OnGUI still keeps the label off screen.
  tw.Create("stray")->AddComponent<StrayDrawer>();
  tw.StepFrames(2);
  EXPECT_TRUE(GUI::labels().empty());
}

TEST_F(GuiLabels, RecordNothingWithoutAWorld) {
  engine::World::ClearCurrent();
  GUI::Label(Rect{0, 0, 10, 10}, "nowhere");  // the error line goes to stderr
  EXPECT_TRUE(GUI::labels().empty());
  tw.world().MakeCurrent();
  EXPECT_TRUE(GUI::labels().empty());
}

TEST_F(GuiLabels, ConvertToScreenRectsFromTheBottomLeft) {
  ExpectRect(GUI::ToScreenRect(Rect{10, 20, 100, 50}, 1920), {10, 1850, 100, 50});
}

}  // namespace
