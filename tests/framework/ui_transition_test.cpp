// Transitions: durations in force, waiting on a parent, single completion, the fade's instant hide,
// the builders' settings rule, the move-out's hidden positions and unscaled time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "framework/ui/ui_fade_transition.hpp"
#include "framework/ui/ui_move_out_transition.hpp"
#include "framework/ui/ui_move_out_transition_builder.hpp"
#include "framework/ui/ui_scale_transition.hpp"
#include "framework/ui/ui_transition_builder.hpp"

namespace {

using Pylon::UI::MoveOutDirection;
using Pylon::UI::UIFadeTransition;
using Pylon::UI::UIMoveOutTransition;
using Pylon::UI::Core::UITransition;
using Velmor::UI::UIScaleTransition;

// Drives fade, scale and move-out transitions directly, without a UI group around them, and checks
// when they start, report and come to rest. The usual path is to add the component, set its public
// fields, call Initialize with the group's durations, then Show or Hide with a callback from
// Report and step the world. `calls` collects the labels in order, so it shows both how often a
// transition reported and which one came first. The builder test instead creates its components
// through AttachToObject and compares their fields.
class UITransitionTest : public ::testing::Test {
 protected:
  UITransitionTest() {
    canvas = world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::GameObject* Panel(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world.Create(name, parent ? parent : canvas);
    engine::RectTransform::Require(*go);
    return go;
  }
  // A callback that appends `label` to `calls`.
  UITransition::Callback Report(const std::string& label) {
    // The label is captured by value because the callback can run many frames after Report has
    // returned.
    return UITransition::Callback([this, label] { calls.push_back(label); });
  }

  engine::testing::TestWorld world;
  engine::GameObject* canvas;
  std::vector<std::string> calls;
};

TEST_F(UITransitionTest, OverrideDurationKeepsTheTransitionsOwnDurations) {
  auto* own = Panel("Own")->AddComponent<UIFadeTransition>();
  // The override and both custom durations are set before Initialize, which is then given 1 s and
  // 2 s; the transition keeps 0.1 s and 0.2 s. The second transition leaves the flag off and takes
  // the values it is given.
  own->_overrideDuration = true;
  own->_customShowDuration = 0.1f;
  own->_customHideDuration = 0.2f;
  own->Initialize(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(own->showTransitionDuration(), 0.1f);
  EXPECT_FLOAT_EQ(own->hideTransitionDuration(), 0.2f);

  auto* group = Panel("Group")->AddComponent<UIFadeTransition>();
  group->Initialize(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(group->showTransitionDuration(), 1.0f);
  EXPECT_FLOAT_EQ(group->hideTransitionDuration(), 2.0f);
}

TEST_F(UITransitionTest, AChildWaitsForABusyParentAndReportsAfterIt) {
  engine::GameObject* parentObject = Panel("Parent");
  auto* parent = parentObject->AddComponent<UIFadeTransition>();
  // Set before the child is initialised. The test never links the two by hand: the child finds its
  // parent transition through the object hierarchy.
  parent->_executeBeforeChildTransitions = true;
  auto* child = Panel("Child", parentObject)->AddComponent<UIScaleTransition>();
  parent->Initialize(0.5f, 0.5f);
  child->Initialize(0.5f, 0.5f);
  // An assertion that stops the test, as everything after it depends on this link.
  ASSERT_EQ(child->parentTransitionToWait(), parent);

  parent->Show(Report("parent"));
  child->Show(Report("child"));
  EXPECT_TRUE(child->waitingForParent());
  EXPECT_FALSE(child->animating());
  // The parent ends at 0.5 s, so at 0.55 s it has reported and the child has only just begun. The
  // child needs its own 0.5 s and is done by 1.1 s.
  world.StepSeconds(0.55);
  EXPECT_EQ(calls, std::vector<std::string>{"parent"});
  EXPECT_TRUE(child->animating());
  world.StepSeconds(0.55);
  EXPECT_EQ(calls, (std::vector<std::string>{"parent", "child"}));

  // The parent is idle now: the child starts at once.
  calls.clear();
  child->Hide(Report("child"));
  EXPECT_TRUE(child->animating());
  world.StepSeconds(0.55);
  EXPECT_EQ(calls, std::vector<std::string>{"child"});
}

TEST_F(UITransitionTest, AbortingAParentDropsItsWaitingChildren) {
  engine::GameObject* parentObject = Panel("Parent");
  auto* parent = parentObject->AddComponent<UIFadeTransition>();
  parent->_executeBeforeChildTransitions = true;
  auto* child = Panel("Child", parentObject)->AddComponent<UIFadeTransition>();
  parent->Initialize(0.2f, 0.2f);
  child->Initialize(0.2f, 0.2f);
  parent->Show(Report("parent"));
  child->Show(Report("child"));
  parent->Abort();
  // Enough for both 0.2 s shows in a row, so a child that was still queued would have started and
  // reported by now.
  world.StepSeconds(1.0);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child->busy());
}

TEST_F(UITransitionTest, EachStartReportsOnceAndAnAbortReportsNothing) {
  auto* fade = Panel("Panel")->AddComponent<UIFadeTransition>();
  fade->Initialize(0.0f, 0.3f);
  fade->Show(Report("show"));  // duration 0: on the spot
  EXPECT_EQ(calls, std::vector<std::string>{"show"});
  EXPECT_FLOAT_EQ(fade->canvasGroup()->alpha(), 1.0f);
  // The zero-length show has already reported inside the call; these frames would reveal a second
  // report.
  world.StepFrames(3);
  EXPECT_EQ(calls.size(), 1u);

  fade->Hide(Report("hide"));
  world.StepFrames(2);
  // Stops the hide after two frames of its 0.3 s, so the count stays at 1.
  fade->Abort();
  world.StepSeconds(1.0);
  EXPECT_EQ(calls.size(), 1u);

  // An aborted transition can be started again, and this time it runs to its end and reports.
  fade->Hide(Report("hide"));
  world.StepSeconds(1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide"}));
  EXPECT_FLOAT_EQ(fade->canvasGroup()->alpha(), 0.0f);
}

TEST_F(UITransitionTest, FadeHideWithoutAnimationIsOpacityZeroAndCallsNothing) {
  auto* fade = Panel("Panel")->AddComponent<UIFadeTransition>();
  fade->Initialize(0.3f, 0.3f);
  // Takes effect at once: opacity is read with no frame in between, and the transition is not left
  // busy.
  fade->HideWithoutAnimation();
  EXPECT_FLOAT_EQ(fade->canvasGroup()->alpha(), 0.0f);
  EXPECT_FALSE(fade->busy());
}

TEST_F(UITransitionTest, TransitionsRunOnUnscaledTimeWithAnEasedCurve) {
  auto* fade = Panel("Panel")->AddComponent<UIFadeTransition>();
  fade->Initialize(1.0f, 1.0f);
  // With the time scale at 0, scaled time stands still, so the progress seen below can only come
  // from unscaled time.
  engine::Time::SetTimeScale(0);
  fade->Show(Report("show"));
  world.StepSeconds(0.25);
  // Ease in-out: a quarter of the way in time is well under a quarter of the opacity.
  EXPECT_GT(fade->canvasGroup()->alpha(), 0.0f);
  EXPECT_LT(fade->canvasGroup()->alpha(), 0.2f);
  // Brings the total to 1.05 s, just past the 1 s show.
  world.StepSeconds(0.8);
  EXPECT_EQ(calls, std::vector<std::string>{"show"});
}

TEST_F(UITransitionTest, ScaleShowOvershootsThenSettles) {
  engine::GameObject* panel = Panel("Dialog");
  auto* scale = panel->AddComponent<UIScaleTransition>();
  scale->Initialize(0.5f, 0.5f);
  scale->Show(Report("show"));
  // Show puts the panel at its starting scale of 0.6 immediately, before any frame.
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.6f);
  float peak = 0;
  // Samples the scale after every frame, because the overshoot exists only midway and the end
  // value alone would hide it. The loop ends when the show reports.
  while (calls.empty()) {
    world.StepFrames(1);
    peak = std::max(peak, panel->transform().localScale().x);
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
}

// The builders' rule: without an old transition to copy, every stored setting applies; with one,
// the old settings come over and the explicitly set ones override them.
TEST_F(UITransitionTest, BuilderAppliesStoredSettingsOrCopiesAndOverrides) {
  struct Case {
    const char* name;
    bool withOld;
    bool copy;
    bool setShow;  // SetCustomShowDuration(5) called
    float expectShow, expectHide;
    bool expectOverride;
    MoveOutDirection expectDirection;
  };
  // The hide duration is never set explicitly, so it shows where the rest came from: 0.3 is the
  // builder's stored value and 2.0 was copied from the old transition. In the third case the copy
  // brings 1.0 and 2.0, then the explicit 5 replaces the 1.0. In the last case the override flag
  // stays false and the direction stays bottom, since both come from the old transition.
  const Case cases[] = {
      {"no old, copying on: stored values", false, true, true, 5.0f, 0.3f, true, MoveOutDirection::top},
      {"old, copying off: stored values", true, false, true, 5.0f, 0.3f, true, MoveOutDirection::top},
      {"old, copying on, show set: old values, show overridden", true, true, true, 5.0f, 2.0f, true,
       MoveOutDirection::top},
      {"old, copying on, nothing set: the old values", true, true, false, 1.0f, 2.0f, false,
       MoveOutDirection::bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so that components from earlier cases cannot be picked up as the
    // old transition.
    engine::GameObject* go = Panel("Window");
    if (c.withOld) {
      auto* old = go->AddComponent<UIMoveOutTransition>();
      old->_customShowDuration = 1.0f;
      old->_customHideDuration = 2.0f;
      old->_moveOutDirection = MoveOutDirection::bottom;
    }
    Pylon::UIMoveOutTransitionBuilder builder(c.copy);
    // setShow makes three explicit settings together: the direction, the override flag and the
    // show duration.
    if (c.setShow) builder.SetMoveOutDirection(MoveOutDirection::top).SetOverrideDuration(true).SetCustomShowDuration(5);
    UIMoveOutTransition* made = builder.AttachToObject(*go);
    ASSERT_NE(made, nullptr);
    // Attaching does not remove the old transition. GetComponent still finds the old one where
    // there was one, and the new one otherwise.
    EXPECT_EQ(go->GetComponent<UIMoveOutTransition>() == made, !c.withOld);
    EXPECT_FLOAT_EQ(made->_customShowDuration, c.expectShow);
    EXPECT_FLOAT_EQ(made->_customHideDuration, c.expectHide);
    EXPECT_EQ(made->_overrideDuration, c.expectOverride);
    EXPECT_EQ(made->_moveOutDirection, c.expectDirection);
  }

  // A builder of plain settings with nothing set and nothing to copy gives the defaults.
  Pylon::UITransitionBuilder<UIFadeTransition> plain(true);
  UIFadeTransition* fade = plain.AttachToObject(*Panel("Plain"));
  EXPECT_FALSE(fade->_overrideDuration);
  EXPECT_FALSE(fade->_executeBeforeChildTransitions);
}

// Where a hide takes the rectangle, on the 1080 x 1920 screen the canvas covers: a stretched
// rectangle by the whole canvas size; a 200 x 100 one anchored at the centre at (50, 20) until its
// far edge meets the canvas edge. The other axis stays.
TEST_F(UITransitionTest, MoveOutHiddenPositionLeavesTheCanvasOnEachSide) {
  struct Case {
    bool stretched;
    MoveOutDirection direction;
    glm::vec2 hidden;
  };
  // Half the canvas is 540 x 960 and half the small rectangle is 100 x 50. Moving left, its centre
  // ends at -540 - 100 = -640 with y still 20; moving up, it ends at 960 + 50 = 1010 with x still
  // 50. The stretched rectangle moves by a full 1080 or 1920.
  const Case cases[] = {
      {true, MoveOutDirection::left, {-1080, 0}},   {true, MoveOutDirection::right, {1080, 0}},
      {true, MoveOutDirection::top, {0, 1920}},     {true, MoveOutDirection::bottom, {0, -1920}},
      {false, MoveOutDirection::left, {-640, 20}},  {false, MoveOutDirection::right, {640, 20}},
      {false, MoveOutDirection::top, {50, 1010}},   {false, MoveOutDirection::bottom, {50, -1010}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stretched ? "stretched " : "anchored ") << int(c.direction));
    engine::GameObject* go = Panel("Sliding");
    auto& rect = *go->GetComponent<engine::RectTransform>();
    if (c.stretched) {
      // Anchors at opposite corners with a zero size delta make the rectangle exactly as large as
      // the canvas.
      rect.SetAnchorMin({0, 0});
      rect.SetAnchorMax({1, 1});
      rect.SetSizeDelta({0, 0});
    } else {
      rect.SetSizeDelta({200, 100});
      rect.SetAnchoredPosition({50, 20});
    }
    auto* move = go->AddComponent<UIMoveOutTransition>();
    move->_moveOutDirection = c.direction;
    move->Initialize(0.2f, 0.2f);
    // Kept from before any movement, because both the hide and the show have to end at this
    // position.
    const glm::vec2 start = rect.anchoredPosition();
    // Asked for before the hide, so the target is worked out from the resting rectangle without
    // moving it.
    EXPECT_NEAR(move->HiddenPositionFor(c.direction).x, c.hidden.x, 0.01f);
    EXPECT_NEAR(move->HiddenPositionFor(c.direction).y, c.hidden.y, 0.01f);

    // A hide ends there, records it and returns to the start; the next show starts from there.
    move->Hide(Report("hide"));
    world.StepSeconds(0.3);
    EXPECT_NEAR(move->hiddenPosition().x, c.hidden.x, 0.01f);
    EXPECT_NEAR(move->hiddenPosition().y, c.hidden.y, 0.01f);
    // Compared exactly, unlike the hidden positions: the rectangle must be back at the start
    // without drift, or repeated hides and shows would shift it.
    EXPECT_EQ(rect.anchoredPosition(), start);
    move->Show(Report("show"));
    // Checked before any frame passes, as Show places the rectangle at the recorded hidden
    // position at once and then slides it in.
    EXPECT_NEAR(rect.anchoredPosition().x, c.hidden.x, 0.01f);
    world.StepSeconds(0.3);
    EXPECT_EQ(rect.anchoredPosition(), start);
  }
}

}  // namespace
