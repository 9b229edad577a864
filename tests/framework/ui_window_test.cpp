// Windows and their manager: the three ShowWindow sequences, the close button, re-opening during a
// show, hiding everything, and the window's own registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/image.hpp"
#include "engine/objects.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "framework/ui/ui_fade_transition.hpp"
#include "framework/ui/window_base.hpp"

namespace ui_window_test {

class Dialog : public Pylon::UI::Core::WindowBase<> {
 public:
  int shows = 0;

 protected:
  void Reset() override {}
  void AfterShow() override { ++shows; }
};
// The manager is asked for windows by type, so two windows in one test need two types. They add
// nothing to Dialog, and their qualified names appear in the log lines the tests expect.
class DialogA : public Dialog {};
class DialogB : public Dialog {};

}  // namespace ui_window_test

namespace {

using engine::LogLevel;
using Pylon::UI::Core::IWindow;
using Pylon::UI::Core::WindowsManager;
using ui_window_test::DialogA;
using ui_window_test::DialogB;

// Members are initialised in declaration order: the world has to exist before the log capture that
// attaches to it, and both before the constructor body creates the canvas. Destruction runs the
// other way, so the capture goes before its world.
class UIWindowTest : public ::testing::Test {
 protected:
  UIWindowTest() {
    canvas = world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // A window built as a scene builds it: fields wired before its creation step. With `fadeSeconds`
  // above 0 it fades in and out; with `closeButton` it gets one.
  template <class T>
  T* Window(const std::string& name, float fadeSeconds = 0, bool closeButton = false) {
    return world.world().Build([&] {
      engine::GameObject* go = world.Create(name, canvas);
      engine::RectTransform::Require(*go);
      // Without the transition component a show or hide completes inside the call, which is why
      // the tests with unfaded windows check results without stepping time.
      if (fadeSeconds > 0) {
        auto* fade = go->AddComponent<Pylon::UI::UIFadeTransition>();
        fade->_overrideDuration = true;
        fade->_customShowDuration = fadeSeconds;
        fade->_customHideDuration = fadeSeconds;
      }
      T* window = go->AddComponent<T>();
      if (closeButton) {
        engine::GameObject* button = world.Create("Close", go);
        button->AddComponent<engine::Image>();
        window->_closeButton = button->AddComponent<engine::Button>();
      }
      return window;
    });
  }
  // Returned by value, so a result is a snapshot that later manager calls do not change.
  std::vector<IWindow*> Stack() const { return manager.windowsStack(); }

  engine::testing::TestWorld world;
  engine::testing::LogCapture log{world.world()};
  engine::GameObject* canvas;
  WindowsManager& manager = WindowsManager::Instance();
};

TEST_F(UIWindowTest, AWindowRegistersItselfHiddenAndTheConsentCallShowsItAtOnce) {
  auto* a = Window<DialogA>("A");
  EXPECT_TRUE(a->Initialized());
  EXPECT_FALSE(a->gameObject().activeSelf());
  // The two flags are "close the previous window" and "push it on the stack". With no previous
  // window neither matters here.
  EXPECT_TRUE(manager.ShowWindow<DialogA>(nullptr, true, false));
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->shows, 1);
  EXPECT_EQ(manager.activeWindow(), a);

  // The active window has finished its show, so asking for it again is refused with a warning. A
  // show still running is treated differently, as the re-opening test below checks.
  EXPECT_FALSE(manager.ShowWindow<DialogA>());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Window ui_window_test.DialogA is already on the screen"), 1);
  // A null window has no name to print, hence the two spaces in the expected message.
  EXPECT_FALSE(manager.HideWindow(nullptr));
  EXPECT_EQ(log.Count(LogLevel::Error, "Window  is not on the screen"), 1);
  EXPECT_FALSE(manager.ShowWindow<DialogB>());
  EXPECT_EQ(log.Count(LogLevel::Error, "ui_window_test.DialogB was not registered"), 1);
}

// Both fades last 0.2 s and each step is 0.3 s, so one step finishes a single fade but not two in
// a row.
TEST_F(UIWindowTest, ClosePreviousAndPushComesBackToThePreviousWindow) {
  auto* a = Window<DialogA>("A", 0.2f);
  auto* b = Window<DialogB>("B", 0.2f);
  manager.ShowWindow<DialogA>();
  world.StepSeconds(0.3);
  // True means the request was accepted, not that the window is up: B waits in line, and until A
  // has faded out no window is active.
  EXPECT_TRUE(manager.ShowWindow<DialogB>(nullptr, true, true));
  EXPECT_FALSE(b->Visible());  // waits for A to finish hiding
  EXPECT_EQ(manager.activeWindow(), nullptr);
  world.StepSeconds(0.3);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(manager.activeWindow(), b);
  EXPECT_EQ(Stack(), std::vector<IWindow*>{a});

  EXPECT_TRUE(manager.HideWindow<DialogB>());
  // Hiding B and showing A again need about 0.4 s together. After 0.3 s B is gone and A is visible
  // but part-way through its fade, so its count is still 1; the next step completes it.
  world.StepSeconds(0.3);
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->shows, 1);  // shown again, its show still running
  world.StepSeconds(0.3);
  EXPECT_EQ(a->shows, 2);
  EXPECT_EQ(manager.activeWindow(), a);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(UIWindowTest, WithoutClosingThePreviousWindowStaysUnderTheNewOne) {
  auto* a = Window<DialogA>("A");
  auto* b = Window<DialogB>("B");
  manager.ShowWindow<DialogA>();
  // The push flag is false, yet A ends up on the stack: a window left open below another has to be
  // remembered so that it can become active again.
  EXPECT_TRUE(manager.ShowWindow<DialogB>(nullptr, false, false));
  EXPECT_TRUE(a->Visible());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(manager.activeWindow(), b);
  EXPECT_EQ(Stack(), std::vector<IWindow*>{a});
  manager.HideWindow(b);
  EXPECT_EQ(manager.activeWindow(), a);
  EXPECT_EQ(a->shows, 1);  // still visible: not shown again
}

TEST_F(UIWindowTest, ClosePreviousWithoutPushForgetsIt) {
  auto* a = Window<DialogA>("A", 0.2f);
  auto* b = Window<DialogB>("B");
  manager.ShowWindow<DialogA>();
  world.StepSeconds(0.3);
  // A is closed and not pushed, so hiding B later finds nothing to return to and leaves no active
  // window.
  manager.ShowWindow<DialogB>(nullptr, true, false);
  world.StepSeconds(0.3);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(manager.activeWindow(), b);
  EXPECT_TRUE(Stack().empty());
  manager.HideWindow(b);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(manager.activeWindow(), nullptr);
}

TEST_F(UIWindowTest, TheCloseButtonHidesTheWindowAndPopsTheStack) {
  auto* a = Window<DialogA>("A");
  auto* b = Window<DialogB>("B", 0, true);
  manager.ShowWindow<DialogA>();
  manager.ShowWindow<DialogB>(nullptr, true, true);
  // Hard asserts, because the tap proves something only if B is on top and A is waiting on the
  // stack.
  ASSERT_EQ(manager.activeWindow(), b);
  ASSERT_EQ(Stack(), std::vector<IWindow*>{a});
  world.StepFrames(1);
  engine::testing::TapOn(world, *b->_closeButton);
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(manager.activeWindow(), a);
  EXPECT_TRUE(Stack().empty());
}

// The request comes 0.1 s into a 0.3 s fade. It is accepted without the "already on the screen"
// warning, and the 1 s step leaves room for a full hide followed by a full show.
TEST_F(UIWindowTest, ReopeningTheActiveWindowDuringItsShowHidesAndShowsItAgain) {
  auto* a = Window<DialogA>("A", 0.3f);
  manager.ShowWindow<DialogA>();
  world.StepSeconds(0.1);
  ASSERT_TRUE(a->TransitionsActive());
  EXPECT_TRUE(manager.ShowWindow<DialogA>());
  world.StepSeconds(1.0);
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(a->shows, 1);  // the interrupted show never finished
  EXPECT_EQ(manager.activeWindow(), a);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(UIWindowTest, HideAllVisibleWindowsForgetsTheStackAndTheQueue) {
  auto* a = Window<DialogA>("A");
  auto* b = Window<DialogB>("B");
  manager.HideAllVisibleWindows();  // nothing visible: nothing changes
  manager.ShowWindow<DialogA>();
  manager.ShowWindow<DialogB>(nullptr, false, false);
  // Hiding B alone would bring A back from the stack. Here both must go down and neither may
  // return, so the stack is emptied as well.
  manager.HideAllVisibleWindows();
  EXPECT_FALSE(a->Visible());
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(manager.activeWindow(), nullptr);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(manager.queuedWindows(), 0u);
}

TEST_F(UIWindowTest, ADestroyedWindowLeavesTheRegistryAtOnce) {
  auto* a = Window<DialogA>("A");
  manager.ShowWindow<DialogA>();
  // No frame is stepped before the checks: the manager must drop its pointer during the
  // destruction itself. From here on `a` dangles and may not be used.
  engine::Objects::DestroyImmediate(&a->gameObject());
  EXPECT_EQ(manager.activeWindow(), nullptr);
  EXPECT_FALSE(manager.ShowWindow<DialogA>());
  EXPECT_EQ(log.Count(LogLevel::Error, "ui_window_test.DialogA was not registered"), 1);
}

}  // namespace
