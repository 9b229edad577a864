/*
 * Runs each window change as a hand-over between ShowWindow, HideWindow and OnWindowHidden. A show
 * puts the window in _nextWindowsToShow; if the active window must close first, HideWindow
 * connects OnWindowHidden to its GroupHidden, and that handler picks what follows: stack the
 * hidden window and show the queue, show the queue, or pop the stack.
 * _needPushActiveWindowToStack, _windowToHide and the queue carry the decision across the wait, so
 * they have to be set before Hide is called.
 */
#include "framework/ui/windows_manager.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/ui/ui_type_name.hpp"

namespace Pylon::UI::Core {

namespace {
using Handler = engine::Delegate<void()>;
}

WindowsManager::WindowsManager(engine::World& world) : UIGroupManager(world) {}

WindowsManager& WindowsManager::Instance() { return Of(engine::World::Require()); }

WindowsManager& WindowsManager::Of(engine::World& world) { return world.Statics<WindowsManager>(); }

void WindowsManager::RegisterWindowByRef(IWindow* window, bool visibleOnStart) {
  RegisterUIGroupByRef(window, visibleOnStart);
}

void WindowsManager::UnregisterWindow(IWindow* window) {
  if (!window) return;
  UnregisterUIGroup(window);
  if (_activeWindow == window) _activeWindow = nullptr;
  // The handler comes off while the pointer still names the window. The removal works by binding
  // the same object and method again, here and in OnWindowHidden.
  if (_windowToHide == window) {
    window->GroupHidden() -= Handler::Bind(this, &WindowsManager::OnWindowHidden);
    _windowToHide = nullptr;
  }
  std::erase(_windowsStack, window);
  std::erase_if(_nextWindowsToShow, [window](const auto& entry) { return entry.first == window; });
}

bool WindowsManager::ShowWindow(const std::type_info& type, UIGroupPropertiesPtr windowProperties,
                                bool closePreviousWindow, bool pushActiveWindowToStack,
                                std::optional<glm::vec3> setNewWindowPosition,
                                UITransitionBuilder<>* customParentTransitionBuilder) {
  // Kept in a field because the push may happen later, in OnWindowHidden. With closePreviousWindow
  // false it starts as true, but that branch pushes at once and clears it again.
  _needPushActiveWindowToStack = !closePreviousWindow || pushActiveWindowToStack;
  IWindow* window = dynamic_cast<IWindow*>(GetUIGroup(type));
  if (!window) return false;
  // Refuses only an active window that is visible and at rest; one still in a transition goes on
  // to the queue.
  if (window == _activeWindow && window->Visible() && !window->TransitionsActive()) {
    engine::Log::Warning(fmt::format("Window {} is already on the screen", FullName(type)));
    return false;
  }
  _nextWindowsToShow.emplace_back(window, std::move(windowProperties));
  if (!closePreviousWindow) {
    if (_activeWindow) Push(_activeWindow);
    _needPushActiveWindowToStack = false;
  } else if (_activeWindow) {
    if (!HideWindow(_activeWindow)) {
      // The active window did not hide, so the wish to push it must not carry over to some later
      // hide.
      _needPushActiveWindowToStack = false;
      return false;
    }
    // Shown by the hidden handler once the previous window has hidden (already, for one without
    // transitions).
    Place(window, setNewWindowPosition, customParentTransitionBuilder);
    return true;
  }
  Place(window, setNewWindowPosition, customParentTransitionBuilder);
  ShowQueue();
  return true;
}

void WindowsManager::Place(IWindow* window, const std::optional<glm::vec3>& position, UITransitionBuilder<>* builder) {
  if (builder) window->SetOrUpdateMainTransition(*builder);
  if (position) {
    if (auto* rect = window->component().gameObject().GetComponent<engine::RectTransform>()) {
      // Only x and y are used; the z of the requested position is ignored.
      rect->SetAnchoredPosition({position->x, position->y});
    }
  }
}

bool WindowsManager::HideWindow(IWindow* window) {
  if (!window) {
    engine::Log::Error("Window  is not on the screen");
    return false;
  }
  const bool wasActive = window == _activeWindow;
  const Handler handler = Handler::Bind(this, &WindowsManager::OnWindowHidden);
  if (wasActive) {
    window->GroupHidden() += handler;
  } else {
    // A window closed from below the top leaves the stack, so a later pop does not bring it back.
    // Every entry for it goes, should it have been pushed twice.
    std::erase(_windowsStack, window);
  }
  // Before the hide: a window without transitions raises GroupHidden inside Hide.
  _windowToHide = _activeWindow;
  // Cleared before Hide, because the handler may run inside it and set the next active window;
  // clearing afterwards would wipe that out.
  _activeWindow = nullptr;
  const bool hidden = window->Hide();
  // After a refused hide the handler is taken back, so the next attempt does not connect it a
  // second time.
  if (!hidden && wasActive) window->GroupHidden() -= handler;
  return hidden;
}

void WindowsManager::OnWindowHidden() {
  if (_windowToHide) _windowToHide->GroupHidden() -= Handler::Bind(this, &WindowsManager::OnWindowHidden);
  if (_needPushActiveWindowToStack && _windowToHide) {
    Push(_windowToHide);
    _needPushActiveWindowToStack = false;
    ShowQueue();
    return;
  }
  // The queue comes before the stack: a window waiting to open wins over one to return to, and the
  // stack stays as it is.
  if (!_nextWindowsToShow.empty()) {
    ShowQueue();
    return;
  }
  if (!_windowsStack.empty()) {
    PopStack();
    return;
  }
  _windowToHide = nullptr;
}

void WindowsManager::ShowQueue() {
  // Taken first: a window shown here may close another and queue again.
  auto queue = std::move(_nextWindowsToShow);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  _nextWindowsToShow.clear();
  for (auto& [window, props] : queue) {
    ShowGroup(window, std::move(props));
    // With several windows queued, all are shown in order and the last one ends up active.
    _activeWindow = window;
  }
}

void WindowsManager::PopStack() {
  IWindow* top = _windowsStack.back();
  _windowsStack.pop_back();
  // A window that stayed visible under the closed one only becomes active again; showing it is
  // needed only if it was hidden.
  if (!top->Visible()) ShowGroup(top, nullptr);
  _activeWindow = top;
}

void WindowsManager::Push(IWindow* window) {
  if (_windowsStack.capacity() == 0) _windowsStack.reserve(3);
  _windowsStack.push_back(window);
}

void WindowsManager::HideAllVisibleWindows() {
  for (IUIGroup* group : GetVisibleGroups()) {
    auto* window = dynamic_cast<IWindow*>(group);
    if (!window) continue;
    // Calls the window's own Hide, since HideWindow would connect OnWindowHidden, which could then
    // bring back a window from the stack.
    window->Hide();
    _windowsStack.clear();
    _activeWindow = nullptr;
    _nextWindowsToShow.clear();
  }
}

}  // namespace Pylon::UI::Core
