// WindowBase<T>: the component base of every window whose properties record is a T. It registers
// itself with the WindowsManager when created (as not visible, so its presentation is off until it
// is first shown) unless _registerAutomatically is cleared, makes its close button ask the manager
// to hide it, and unregisters itself when destroyed. WindowBase<> (T = EmptyWindowProperties) is
// the base of windows without properties. The fields are read at creation, so set them where the
// object is built (inside World::Build, as a scene does).
#pragma once

#include "engine/button.hpp"
#include "engine/event.hpp"
#include "framework/ui/empty_window_properties.hpp"
#include "framework/ui/i_window.hpp"
#include "framework/ui/ui_group.hpp"
#include "framework/ui/windows_manager.hpp"

namespace Pylon::UI::Core {

template <class T = EmptyWindowProperties>
class WindowBase : public UIGroup<T>, public IWindow {
 public:
  // Set on the scene object.
  engine::Button* _closeButton = nullptr;
  bool _registerAutomatically = true;

  void Awake() override {
    UIGroup<T>::Awake();
    if (_registerAutomatically) WindowsManager::Of(this->world()).RegisterWindowByRef(this, false);
  }
  void OnDestroy() override {
    UIGroup<T>::OnDestroy();
    WindowsManager::Of(this->world()).UnregisterWindow(this);
  }

 protected:
  void OnInitialize(bool visibleOnStart) override {
    UIGroup<T>::OnInitialize(visibleOnStart);
    if (_closeButton) {
      _closePressed = _closeButton->onClick.Connect([this] { WindowsManager::Of(this->world()).HideWindow(this); });
    }
  }

 private:
  engine::ScopedConnection _closePressed;
};

}  // namespace Pylon::UI::Core
