// HUD screens and single HUD groups: switching with a shared group, toggling, attaching, and the
// screens' properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/objects.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ui/hud_screen_base.hpp"
#include "framework/ui/hud_screen_manager.hpp"
#include "framework/ui/hud_ui_group.hpp"
#include "framework/ui/hud_ui_groups_manager.hpp"

namespace ui_hud_test {

// Checks how HUD screens share, switch and release their groups, using small group types that
// count their shows and hides or store a score. The fixture creates four groups under one canvas,
// puts three of them into a fight and a menu screen that have the pause button in common, and
// registers the popup as a single group. Tests then go through the screen manager or the groups
// manager and look at both sides, because a group shown while a screen is active can become
// attached to that screen.
struct ScoreProps : Pylon::UI::Core::IUIGroupProperties {
  int score = 0;
};
// A properties type that no group here accepts, used to show that a screen passes over it without
// an error.
struct UnusedProps : Pylon::UI::Core::IUIGroupProperties {};

// Counts in the Before hooks, so a group that stays visible through a screen switch can be told
// from one that was hidden and shown again.
class Counting : public Pylon::UI::Core::HUDUIGroup<> {
 public:
  int shows = 0;
  int hides = 0;

 protected:
  void Reset() override {}
  void BeforeShow() override { ++shows; }
  void BeforeHide() override { ++hides; }
};
// Separate empty types, since the managers find a group or screen by its type.
class PauseButton : public Counting {};
class Coins : public Counting {};
class Popup : public Counting {};

class ScorePanel : public Pylon::UI::Core::HUDUIGroup<ScoreProps> {
 public:
  int score = -1;

 protected:
  void Reset() override {}
  void SetProperties(const ScoreProps& props) override { score = props.score; }
};

using Pylon::UI::Core::HUDScreenBase;
using Pylon::UI::Core::IHUDUIGroup;
class FightScreen : public HUDScreenBase<ScoreProps, UnusedProps> {
 public:
  using HUDScreenBase::HUDScreenBase;
};
class MenuScreen : public HUDScreenBase<> {
 public:
  explicit MenuScreen(std::vector<IHUDUIGroup*> groups) : HUDScreenBase<>(std::move(groups)) {}
};

}  // namespace ui_hud_test

namespace {

using engine::LogLevel;
using Pylon::UI::Core::HUDScreenManager;
using Pylon::UI::Core::HUDUIGroupsManager;
using Pylon::UI::Core::IHUDUIGroup;
using namespace ui_hud_test;

class UIHudTest : public ::testing::Test {
 protected:
  // The order matters: the groups are parented to the canvas, and the screens are built from
  // pointers to the groups. Everything is registered with false and so starts hidden.
  UIHudTest() {
    world.world().scenes().Register(0, "Main", [](engine::World&) {});
    canvas = world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    pause = Group<PauseButton>("Pause");
    coins = Group<Coins>("Coins");
    score = Group<ScorePanel>("Score");
    popup = Group<Popup>("Popup");
    fight = std::make_shared<FightScreen>(std::vector<IHUDUIGroup*>{pause, score});
    menu = std::make_shared<MenuScreen>(std::vector<IHUDUIGroup*>{pause, coins});
    screens.RegisterHUDScreen(fight, false);
    screens.RegisterHUDScreen(menu, false);
    groups.RegisterGroup(popup, false);
  }
  template <class T>
  T* Group(const std::string& name) {
    engine::GameObject* go = world.Create(name, canvas);
    engine::RectTransform::Require(*go);
    return go->AddComponent<T>();
  }

  engine::testing::TestWorld world;
  engine::testing::LogCapture log{world.world()};
  engine::GameObject* canvas;
  // Every test registers the same screen types anew, and a duplicate is logged as an error, so the
  // fixture relies on Instance() holding no registrations from an earlier test.
  HUDScreenManager& screens = HUDScreenManager::Instance();
  HUDUIGroupsManager& groups = HUDUIGroupsManager::Instance();
  // These pointers do not own the components, which belong to their game objects; they must not be
  // used once those objects are destroyed.
  PauseButton* pause;
  Coins* coins;
  ScorePanel* score;
  Popup* popup;
  std::shared_ptr<FightScreen> fight;
  std::shared_ptr<MenuScreen> menu;
};

// Fight holds pause and score, menu holds pause and coins. The switch therefore hides score, shows
// coins and leaves pause alone, with one show and no hide counted.
TEST_F(UIHudTest, SwitchingScreensKeepsASharedGroupWithoutShowingItAgain) {
  EXPECT_FALSE(pause->Visible());
  EXPECT_EQ(screens.ShowScreen<FightScreen>(), fight.get());
  EXPECT_TRUE(pause->Visible());
  EXPECT_TRUE(score->Visible());
  EXPECT_EQ(screens.ShowScreen<MenuScreen>(), menu.get());
  EXPECT_TRUE(pause->Visible());
  EXPECT_EQ(pause->shows, 1);
  EXPECT_EQ(pause->hides, 0);
  EXPECT_FALSE(score->Visible());
  EXPECT_TRUE(coins->Visible());
  EXPECT_EQ(screens.activeScreen(), menu.get());
}

TEST_F(UIHudTest, ToggleHidesTheActiveScreenAndItsAttachedGroups) {
  screens.ShowScreen<FightScreen>();
  // With a screen active the popup is attached to it. The position (30, 40, 0) becomes the
  // anchored position (30, 40), without the z value.
  EXPECT_EQ(groups.ShowHudUIGroup<Popup>(nullptr, true, glm::vec3(30, 40, 0)), popup);
  EXPECT_EQ(popup->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition(), glm::vec2(30, 40));
  EXPECT_EQ(screens.attachedGroups(), std::vector<IHUDUIGroup*>{popup});

  // A toggle that hides returns null; one that shows returns the screen, as the second toggle
  // does.
  EXPECT_EQ(screens.ToggleScreen<FightScreen>(), nullptr);
  EXPECT_FALSE(pause->Visible());
  EXPECT_FALSE(score->Visible());
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(screens.activeScreen(), nullptr);
  EXPECT_TRUE(screens.attachedGroups().empty());
  EXPECT_EQ(screens.ToggleScreen<FightScreen>(), fight.get());
  EXPECT_TRUE(pause->Visible());
}

TEST_F(UIHudTest, AGroupShownWithoutAScreenIsNotAttached) {
  groups.ShowHudUIGroup<Popup>(nullptr, true);
  EXPECT_TRUE(popup->Visible());
  EXPECT_TRUE(screens.attachedGroups().empty());

  // A switch forgets attached groups without hiding them; HideHudUIGroup hides and detaches.
  screens.ShowScreen<FightScreen>();
  // The popup is still on screen from the first call, and a second show would be refused. It is
  // hidden so that the next show succeeds, this time with a screen to attach to.
  popup->Hide();
  groups.ShowHudUIGroup<Popup>(nullptr, true);
  screens.ShowScreen<MenuScreen>();
  EXPECT_TRUE(popup->Visible());
  EXPECT_TRUE(screens.attachedGroups().empty());
  groups.HideHudUIGroup<Popup>();
  EXPECT_FALSE(popup->Visible());

  // Already visible: the group's warning, nothing attached.
  groups.ShowHudUIGroup<Popup>(nullptr, true);
  log.Clear();
  // The refused show returns null, and the list keeps the single entry from the show before it.
  EXPECT_EQ(groups.ShowHudUIGroup<Popup>(nullptr, true, glm::vec3(5, 5, 0)), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot show, uigroup is already on the screen"), 1);
  EXPECT_EQ(screens.attachedGroups().size(), 1u);
}

TEST_F(UIHudTest, ScreenPropertiesGoToTheGroupOfThatTypeOnly) {
  auto props = std::make_shared<ScoreProps>();
  props->score = 12;
  // The fight screen has not been shown, so properties reach its groups while they are hidden. The
  // arguments follow the order of the screen's template parameters.
  fight->UpdateProperties(props, std::make_shared<UnusedProps>());
  EXPECT_EQ(score->score, 12);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

TEST_F(UIHudTest, UnknownAndDuplicateScreensAreErrors) {
  // FightScreen derives from another instantiation, HUDScreenBase<ScoreProps, UnusedProps>, so
  // this type has no entry.
  EXPECT_EQ(screens.ShowScreen<HUDScreenBase<ScoreProps>>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Screen Pylon.UI.Core.HUDScreenBase<ui_hud_test.ScoreProps> was not registered"), 1);
  // The duplicate is rejected although it passes true, and no screen becomes active.
  screens.RegisterHUDScreen(std::make_shared<MenuScreen>(std::vector<IHUDUIGroup*>{coins}), true);
  EXPECT_EQ(log.Count(LogLevel::Error, "Screen ui_hud_test.MenuScreen was already registered"), 1);
  EXPECT_EQ(screens.activeScreen(), nullptr);
}

// The fixture's shared pointer keeps the menu screen object alive throughout, so the screen is
// forgotten because its groups are gone and not because the screen itself was destroyed.
TEST_F(UIHudTest, ScreensWhoseGroupsAreAllDestroyedAreForgottenAfterASceneUnload) {
  screens.ShowScreen<MenuScreen>();
  engine::Objects::Destroy(&pause->gameObject());
  engine::Objects::Destroy(&coins->gameObject());
  // Lets the two destructions take effect before the scene is loaded.
  world.StepFrames(1);
  world.world().scenes().LoadScene(0);  // the rest go with the scene
  world.StepFrames(2);
  EXPECT_EQ(screens.activeScreen(), nullptr);
  log.Clear();
  EXPECT_EQ(screens.ShowScreen<MenuScreen>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Screen ui_hud_test.MenuScreen was not registered"), 1);
}

}  // namespace
