// WindowsManager: decides which window is the active one (the one on top, the one a close refers
// to), queues windows that wait for the previous one to finish hiding, and keeps a stack of windows
// to come back to when the one on top closes. One per World (World::Statics), made on first use of
// Instance and kept for the World's life, so every test World starts with a fresh one.
//
// ShowWindow sequences, opening B while A is active:
//   - close previous, push: A hides; when it has hidden A is pushed, B shown and made active;
//     closing B later pops A, which is shown again without properties;
//   - no close: A is pushed at once and stays visible, B is shown at once; closing B pops A;
//   - close previous, no push: A hides; when it has hidden B is shown; A is forgotten.
// A window that is unregistered (destroyed) is also dropped from the stack, the queue and the
// active and awaited places, so the manager never holds a window that is gone.
#pragma once

#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/ui/i_window.hpp"
#include "framework/ui/ui_group_manager.hpp"

namespace engine {
class World;
}

namespace Pylon::UI::Core {

class WindowsManager : public UIGroupManager {
 public:
  explicit WindowsManager(engine::World& world);

  // The manager of the current World.
  static WindowsManager& Instance();
  // The manager of `world`.
  static WindowsManager& Of(engine::World& world);

  template <class T>
  void RegisterWindow(T* window, bool visibleOnStart) {
    RegisterUIGroup<T>(window, visibleOnStart);
  }
  void RegisterWindowByRef(IWindow* window, bool visibleOnStart);
  void UnregisterWindow(IWindow* window);

  // Opens the window registered under T; true when it was shown or queued to be shown once the
  // previous window has hidden.
  template <class T>
  bool ShowWindow(UIGroupPropertiesPtr windowProperties = nullptr, bool closePreviousWindow = true,
                  bool pushActiveWindowToStack = false, std::optional<glm::vec3> setNewWindowPosition = std::nullopt,
                  UITransitionBuilder<>* customParentTransitionBuilder = nullptr) {
    return ShowWindow(typeid(T), std::move(windowProperties), closePreviousWindow, pushActiveWindowToStack,
                      setNewWindowPosition, customParentTransitionBuilder);
  }
  bool ShowWindow(const std::type_info& type, UIGroupPropertiesPtr windowProperties, bool closePreviousWindow,
                  bool pushActiveWindowToStack, std::optional<glm::vec3> setNewWindowPosition,
                  UITransitionBuilder<>* customParentTransitionBuilder);
  // Closes a window; see the sequences above.
  bool HideWindow(IWindow* window);
  template <class T>
  bool HideWindow() {
    return HideWindow(dynamic_cast<IWindow*>(GetUIGroup(typeid(T))));
  }
  // Hides every visible window directly and forgets the stack and the queue.
  void HideAllVisibleWindows();

  IWindow* activeWindow() const { return _activeWindow; }
  IWindow* windowToHide() const { return _windowToHide; }
  const std::vector<IWindow*>& windowsStack() const { return _windowsStack; }
  std::size_t queuedWindows() const { return _nextWindowsToShow.size(); }

 private:
  void OnWindowHidden();
  void ShowQueue();
  void PopStack();
  void Push(IWindow* window);
  void Place(IWindow* window, const std::optional<glm::vec3>& position, UITransitionBuilder<>* builder);

  bool _needPushActiveWindowToStack = false;
  IWindow* _activeWindow = nullptr;
  IWindow* _windowToHide = nullptr;
  std::vector<IWindow*> _windowsStack;  // the end is the top
  std::vector<std::pair<IWindow*, UIGroupPropertiesPtr>> _nextWindowsToShow;
};

}  // namespace Pylon::UI::Core
