// UI groups and their registry: synchronous and transitioned shows and hides, interruption,
// properties, registration and the main-transition replacement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/objects.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ui/ui_fade_transition.hpp"
#include "framework/ui/ui_group.hpp"
#include "framework/ui/ui_group_manager.hpp"
#include "framework/ui/ui_move_out_transition_builder.hpp"
#include "framework/ui/ui_scale_transition.hpp"

namespace ui_group_test {

// Runs UI groups through their life cycle and compares the exact order of their hooks, which Panel
// writes into `calls` by name. The fixture supplies a test world, a canvas, a log capture and a
// Groups registry. A test puts transitions on the panel's object or its children first, then
// initialises the panel directly or by registering it, and then calls Show and Hide. World time
// moves only when a test steps it, so a hook found before any step ran inside the call itself.
// Warnings and errors are checked through the captured log.
struct PanelProps : Pylon::UI::Core::IUIGroupProperties {
  int value = 0;
};
struct OtherProps : Pylon::UI::Core::IUIGroupProperties {};

// Records every hook it goes through.
class Panel : public Pylon::UI::Core::UIGroup<PanelProps> {
 public:
  std::vector<std::string> calls;
  // Starts at -1 because PanelProps defaults to 0, so a delivered default value can be told from
  // no delivery.
  int lastValue = -1;

 protected:
  void Reset() override { calls.push_back("Reset"); }
  void BeforeShow() override { calls.push_back("BeforeShow"); }
  void AfterShow() override { calls.push_back("AfterShow"); }
  void BeforeHide() override { calls.push_back("BeforeHide"); }
  void AfterHide() override { calls.push_back("AfterHide"); }
  void SetProperties(const PanelProps& props) override { lastValue = props.value; }
};

// Adds nothing to Panel except a type of its own, which the registry test needs to show that
// groups are looked up by their exact type and not by a base class.
class OtherPanel : public Panel {};

// The using-declarations make the manager's operations public here, so that tests can call them
// directly on a local registry.
class Groups : public Pylon::UI::Core::UIGroupManager {
 public:
  explicit Groups(engine::World& world) : UIGroupManager(world) {}
  using UIGroupManager::GetVisibleGroups;
  using UIGroupManager::HideGroup;
  using UIGroupManager::RegisterUIGroup;
  using UIGroupManager::RegisterUIGroupByRef;
  using UIGroupManager::ShowGroup;
};

}  // namespace ui_group_test

namespace {

using engine::LogLevel;
using Pylon::UI::UIFadeTransition;
using Pylon::UI::Core::UITransition;
using Strings = std::vector<std::string>;
using ui_group_test::Groups;
using ui_group_test::Panel;
using ui_group_test::PanelProps;

class UIGroupTest : public ::testing::Test {
 protected:
  UIGroupTest() {
    // Gives the registry test a scene to load with LoadScene(0); the scene's setup function adds
    // nothing.
    world.world().scenes().Register(0, "Main", [](engine::World&) {});
    canvas = world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world.Create(name, parent ? parent : canvas);
    engine::RectTransform::Require(*go);
    return go;
  }
  // Gives a transition its own durations. Without _overrideDuration the durations handed over by
  // the group would be in force and the custom ones would have no effect. The tests call this
  // before the panel's Initialize.
  template <class T = UIFadeTransition>
  T* AddTransition(engine::GameObject* go, float showSeconds, float hideSeconds) {
    T* t = go->AddComponent<T>();
    t->_overrideDuration = true;
    t->_customShowDuration = showSeconds;
    t->_customHideDuration = hideSeconds;
    return t;
  }

  // Declared first because log and groups take the world in their initialisers; members are
  // destroyed in reverse order, so the world also outlives both.
  engine::testing::TestWorld world;
  engine::testing::LogCapture log{world.world()};
  engine::GameObject* canvas;
  Groups groups{world.world()};
};

TEST_F(UIGroupTest, WithoutTransitionsShowAndHideFinishInsideTheCall) {
  engine::GameObject* go = Object("Panel");
  auto* panel = go->AddComponent<Panel>();
  // Registering also initialises the panel, and false leaves it hidden, which is why the object is
  // inactive on the next line.
  groups.RegisterUIGroup(panel, false);
  EXPECT_FALSE(go->activeSelf());
  int hidden = 0;
  panel->GroupHidden() += [&] { hidden++; };

  EXPECT_TRUE(panel->Show(nullptr));
  EXPECT_TRUE(go->activeSelf());
  // The list holds only these two entries, so registering the panel in the hidden state ran no
  // recorded hook.
  EXPECT_EQ(panel->calls, (Strings{"BeforeShow", "AfterShow"}));
  EXPECT_FALSE(panel->TransitionsActive());
  panel->calls.clear();
  EXPECT_TRUE(panel->Hide());
  EXPECT_FALSE(go->activeSelf());
  // Reset comes last, after AfterHide, when the hide is complete.
  EXPECT_EQ(panel->calls, (Strings{"BeforeHide", "AfterHide", "Reset"}));
  EXPECT_EQ(hidden, 1);

  // Refused twice over, with the warnings.
  EXPECT_FALSE(panel->Hide());
  // Brings the panel back on screen so that the second Show below is the one refused.
  EXPECT_TRUE(panel->Show(nullptr));
  EXPECT_FALSE(panel->Show(nullptr));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot hide, uigroup is not visilble"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot show, uigroup is already on the screen"), 1);
}

TEST_F(UIGroupTest, ACanvasIsSwitchedInsteadOfTheObject) {
  engine::GameObject* go = Object("Panel");
  auto* own = go->AddComponent<engine::Canvas>();
  auto* panel = go->AddComponent<Panel>();
  // The canvas has to be assigned before Initialize, because Initialize(false) already hides the
  // panel through it: the object stays active and only the canvas is disabled.
  panel->_canvas = own;
  panel->Initialize(false);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(own->enabled());
  panel->Show(nullptr);
  EXPECT_TRUE(own->enabled());
}

TEST_F(UIGroupTest, DisabledTransitionsAreSkippedAndNamedOnHide) {
  engine::GameObject* go = Object("Panel");
  AddTransition(Object("Left", go), 0.2f, 0.2f)->SetEnabled(false);
  AddTransition(Object("Right", go), 0.2f, 0.2f)->SetEnabled(false);
  auto* panel = go->AddComponent<Panel>();
  // Starts visible, so that the Hide below is accepted without a Show first.
  panel->Initialize(true);
  EXPECT_TRUE(panel->Hide());
  // No time is stepped here. With both transitions skipped there is nothing to wait for, so the
  // whole hide runs inside the call.
  EXPECT_EQ(panel->calls, (Strings{"BeforeHide", "AfterHide", "Reset"}));
  EXPECT_EQ(log.Count(LogLevel::Info, "skip transition on Left"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "skip transition on Right"), 1);
}

// The fade takes 0.2 s and the scale 0.5 s. At 0.3 s the fade is over but the scale still runs, so
// AfterShow is held back; at 0.6 s both have reported and it has run once.
TEST_F(UIGroupTest, AfterShowWaitsForTheLastOfTwoTransitions) {
  engine::GameObject* go = Object("Panel");
  AddTransition(go, 0.2f, 0.2f);
  AddTransition<Velmor::UI::UIScaleTransition>(Object("Body", go), 0.5f, 0.5f);
  auto* panel = go->AddComponent<Panel>();
  panel->Initialize(false);
  ASSERT_EQ(panel->transitions().size(), 2u);
  panel->Show(nullptr);
  EXPECT_EQ(panel->numOfActiveTransitions(), 2);
  world.StepSeconds(0.3);
  EXPECT_EQ(panel->calls, Strings{"BeforeShow"});
  EXPECT_TRUE(panel->TransitionsActive());
  world.StepSeconds(0.3);
  EXPECT_EQ(panel->calls, (Strings{"BeforeShow", "AfterShow"}));
  EXPECT_FALSE(panel->TransitionsActive());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

// The two 0.3 s fades run one after the other. At 0.35 s the parent has finished and the child is
// animating, which leaves one active transition; at 0.7 s the child is done too. The extra 0.05 s
// in each step leaves room for the hand-over between frames.
TEST_F(UIGroupTest, AChildTransitionWaitsForTheParentAndBothReport) {
  engine::GameObject* go = Object("Panel");
  UIFadeTransition* parent = AddTransition(go, 0.3f, 0.3f);
  parent->_executeBeforeChildTransitions = true;
  UIFadeTransition* child = AddTransition(Object("Body", go), 0.3f, 0.3f);
  auto* panel = go->AddComponent<Panel>();
  panel->Initialize(false);
  panel->Show(nullptr);
  EXPECT_TRUE(child->waitingForParent());
  world.StepSeconds(0.35);
  EXPECT_TRUE(child->animating());
  EXPECT_EQ(panel->numOfActiveTransitions(), 1);
  world.StepSeconds(0.35);
  EXPECT_EQ(panel->calls, (Strings{"BeforeShow", "AfterShow"}));
  EXPECT_FLOAT_EQ(child->canvasGroup()->alpha(), 1.0f);
}

// The interrupted hide has run BeforeHide only. Show then clears the GroupHidden subscribers, and
// neither AfterHide nor Reset follows, so code that waits for GroupHidden gets no call from an
// interrupted hide.
TEST_F(UIGroupTest, AShowDuringAHideAbortsItAndDropsGroupHiddenSubscribers) {
  engine::GameObject* go = Object("Panel");
  AddTransition(go, 0.3f, 0.3f);
  auto* panel = go->AddComponent<Panel>();
  panel->Initialize(true);
  int hidden = 0;
  panel->GroupHidden() += [&] { hidden++; };
  panel->Hide();
  world.StepSeconds(0.1);
  EXPECT_TRUE(panel->Show(nullptr));
  EXPECT_EQ(panel->GroupHidden().Count(), 0u);
  // Longer than the hide and the show together, so a late end of the aborted hide would appear in
  // `hidden` or `calls`.
  world.StepSeconds(1.0);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(panel->calls, (Strings{"BeforeHide", "BeforeShow", "AfterShow"}));
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

TEST_F(UIGroupTest, AGroupDestroyedMidShowLeavesNoTransitionToReportToIt) {
  engine::GameObject* go = Object("Panel");
  UIFadeTransition* fade = AddTransition(go, 0.3f, 0.3f);
  auto* panel = go->AddComponent<Panel>();
  panel->Initialize(false);
  panel->Show(nullptr);
  // Destroys the panel component alone. Its object and the fade live on, so the fade has to be
  // stopped as part of the panel's destruction, which the busy check confirms before any frame has
  // passed.
  engine::Objects::DestroyImmediate(panel);
  EXPECT_FALSE(fade->busy());
  world.StepSeconds(0.5);  // under the address sanitizer a late report would be a use after free
}

TEST_F(UIGroupTest, InitializeOnceLeavesTransitionsInTheHiddenPose) {
  engine::GameObject* go = Object("Panel");
  UIFadeTransition* fade = AddTransition(go, 0.3f, 0.3f);
  auto* panel = go->AddComponent<Panel>();
  panel->Initialize(false);
  // The repeated call must not collect the fade a second time, hence the expected size of 1.
  panel->Initialize(false);
  EXPECT_EQ(panel->transitions().size(), 1u);
  EXPECT_FLOAT_EQ(fade->canvasGroup()->alpha(), 0.0f);
  EXPECT_FALSE(go->activeSelf());
  // The main transition is the one on the panel's own object.
  EXPECT_EQ(panel->mainTransition(), fade);
}

TEST_F(UIGroupTest, PropertiesOfTheRightTypeAreSetAndOthersAreAnError) {
  auto* panel = Object("Panel")->AddComponent<Panel>();
  panel->Initialize(false);
  auto props = std::make_shared<PanelProps>();
  props->value = 7;
  panel->Show(props);
  EXPECT_EQ(panel->lastValue, 7);
  // Changes the same shared object; the panel sees the new value only once UpdateProperties passes
  // it through SetProperties.
  props->value = 8;
  panel->UpdateProperties(props);
  EXPECT_EQ(panel->lastValue, 8);
  // Show is refused on a visible panel, so it has to be hidden before the next Show can test the
  // properties.
  panel->Hide();

  // A wrong properties type does not stop the show: the call returns true and the panel is
  // visible, but SetProperties is not reached and lastValue stays 8.
  EXPECT_TRUE(panel->Show(std::make_shared<ui_group_test::OtherProps>()));
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "Passed invalid properties object. You should pass ui_group_test.PanelProps object"),
            1);
  EXPECT_EQ(panel->lastValue, 8);
  EXPECT_TRUE(panel->Visible());
}

TEST_F(UIGroupTest, RegistryKeepsTheFirstGroupPerTypeAndForgetsDestroyedOnes) {
  auto* first = Object("First")->AddComponent<Panel>();
  auto* second = Object("Second")->AddComponent<Panel>();
  groups.RegisterUIGroup(first, false);
  groups.RegisterUIGroup(second, false);
  EXPECT_EQ(log.Count(LogLevel::Warning, "UIGroup object ui_group_test.Panelwas already registered"), 1);
  // A refused registration leaves the second panel untouched, so it is not initialised either.
  EXPECT_FALSE(second->Initialized());
  groups.RegisterUIGroup<Panel>(nullptr, false);  // the key is taken: the warning again, not the error
  groups.RegisterUIGroupByRef(nullptr, false);
  EXPECT_EQ(log.Count(LogLevel::Error, "Won't register null object"), 1);

  // Returns the group that was registered first, not the later one of the same type.
  EXPECT_EQ(groups.ShowGroup<Panel>(), first);
  EXPECT_EQ(groups.GetVisibleGroups(), std::vector<Pylon::UI::Core::IUIGroup*>{first});
  EXPECT_TRUE(groups.HideGroup<Panel>());

  // OtherPanel derives from Panel, yet the registered Panel is not offered for it.
  EXPECT_EQ(groups.ShowGroup<ui_group_test::OtherPanel>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "ui_group_test.OtherPanel was not registered"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "UIGroup object ui_group_test.OtherPanel was not registered"), 1);

  auto* other = Object("Other")->AddComponent<ui_group_test::OtherPanel>();
  groups.RegisterUIGroupByRef(other, true);
  EXPECT_TRUE(other->Initialized());
  // The destroyed object is followed by a scene load and two frames, after which the registry no
  // longer finds Panel and reports it as unregistered.
  engine::Objects::Destroy(&first->gameObject());
  world.world().scenes().LoadScene(0);
  world.StepFrames(2);
  log.Clear();
  EXPECT_EQ(groups.ShowGroup<Panel>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "ui_group_test.Panel was not registered"), 1);
}

TEST_F(UIGroupTest, ReplacingTheMainTransitionPutsTheNewOneInItsPlace) {
  engine::GameObject* go = Object("Panel");
  // Added without AddTransition, so it has no durations of its own and the group's 0.4 s and 0.6 s
  // apply.
  UIFadeTransition* old = go->AddComponent<UIFadeTransition>();
  AddTransition(Object("Body", go), 0.1f, 0.1f);
  auto* panel = go->AddComponent<Panel>();
  panel->_showTransitionDuration = 0.4f;
  panel->_hideTransitionDuration = 0.6f;
  panel->Initialize(false);

  // With false the builder copies nothing from the transition it replaces. The new one still ends
  // up with the group's durations, as checked below.
  Pylon::UIMoveOutTransitionBuilder builder(false);
  builder.SetMoveOutDirection(Pylon::UI::MoveOutDirection::right);
  panel->SetOrUpdateMainTransition(builder);
  UITransition* created = panel->mainTransition();
  ASSERT_NE(created, old);
  ASSERT_EQ(panel->transitions().size(), 2u);
  // The new transition takes the old one's slot at the front, and the list keeps its size of 2
  // because Body's transition stays.
  EXPECT_EQ(panel->transitions()[0].Get(), created);
  EXPECT_FLOAT_EQ(created->showTransitionDuration(), 0.4f);
  EXPECT_FLOAT_EQ(created->hideTransitionDuration(), 0.6f);
  // The replaced component is looked for only after a frame has passed.
  world.StepFrames(1);
  EXPECT_EQ(go->GetComponent<UIFadeTransition>(), nullptr);  // the old one is gone

  panel->Show(nullptr);
  // 0.5 s covers the 0.4 s main transition and the 0.1 s one on Body.
  world.StepSeconds(0.5);
  EXPECT_EQ(panel->calls, (Strings{"BeforeShow", "AfterShow"}));
}

}  // namespace
