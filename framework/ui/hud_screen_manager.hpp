// HUDScreenManager: switches the head-up display between registered screens. Switching to a screen
// shows those of its groups that are not visible, hides the visible groups of the previous screen
// that the new one does not have, and forgets (without hiding) the groups attached to the previous
// screen. Single HUD groups can be attached to the active screen so they go away with it. One per
// World (World::Statics), made on first use of Instance; screens whose groups are all destroyed
// are forgotten after each scene unload.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/event.hpp"
#include "engine/log.hpp"
#include "engine/scenes.hpp"
#include "framework/ui/hud_group_handle.hpp"
#include "framework/ui/hud_screen_base.hpp"
#include "framework/ui/ui_type_name.hpp"

namespace engine {
class World;
}

namespace Pylon::UI::Core {

class HUDScreenManager {
 public:
  explicit HUDScreenManager(engine::World& world);
  HUDScreenManager(const HUDScreenManager&) = delete;
  HUDScreenManager& operator=(const HUDScreenManager&) = delete;

  static HUDScreenManager& Instance();
  static HUDScreenManager& Of(engine::World& world);

  // Registers `screen` under T (a taken key is an error and nothing happens), makes it active when
  // visible on start, and initialises its groups (which do not enter HUDUIGroupsManager).
  template <class T>
  void RegisterHUDScreen(std::shared_ptr<T> screen, bool visibleOnStart) {
    Register(typeid(T), std::move(screen), visibleOnStart);
  }
  // Registers each screen, not visible on start, under its own concrete type.
  void RegisterHUDScreens(const std::vector<std::shared_ptr<HUDScreenBase<>>>& screens);

  template <class T>
  T* ShowScreen() {
    HUDScreenBase<>* screen = Lookup(typeid(T));
    if (!screen) return nullptr;
    SwitchTo(screen);
    return dynamic_cast<T*>(screen);
  }
  // Switches to T's screen, or hides it when it is the active one (and answers none).
  template <class T>
  T* ToggleScreen() {
    HUDScreenBase<>* screen = Lookup(typeid(T));
    if (!screen) return nullptr;
    if (screen == _activeScreen) {
      HideActiveScreen();
      return nullptr;
    }
    SwitchTo(screen);
    return dynamic_cast<T*>(screen);
  }
  void HideActiveScreen();
  // Only while a screen is active.
  void AttachUIGroupToCurrentScreen(IHUDUIGroup* group);
  void RemoveAttachedUIGroup(IHUDUIGroup* group);
  void UnregisterRemovedScreens(const engine::Scene& scene);

  HUDScreenBase<>* activeScreen() const { return _activeScreen; }
  // The attached groups still alive.
  std::vector<IHUDUIGroup*> attachedGroups() const;

 private:
  struct Entry {
    const std::type_info* type;
    std::shared_ptr<HUDScreenBase<>> screen;
  };
  void Register(const std::type_info& type, std::shared_ptr<HUDScreenBase<>> screen, bool visibleOnStart);
  // The screen registered under `type`; none, with the error line, when there is none.
  HUDScreenBase<>* Lookup(const std::type_info& type);
  void SwitchTo(HUDScreenBase<>* screen);

  HUDScreenBase<>* _activeScreen = nullptr;
  std::vector<Entry> _registeredScreens;
  std::vector<HudGroupHandle> _currentAttachedUIGroups;
  engine::ScopedConnection _sceneUnloaded;
};

}  // namespace Pylon::UI::Core
