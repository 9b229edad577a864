// HUDUIGroupsManager: the registry of HUD groups shown one by one, on top of the active screen's
// groups; a group shown with attachToCurrentScreen goes away with the screen (HUDScreenManager).
// One per World (World::Statics), made on first use of Instance.
#pragma once

#include <optional>
#include <typeinfo>

#include <glm/vec3.hpp>

#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "framework/ui/hud_screen_manager.hpp"
#include "framework/ui/i_hud_ui_group.hpp"
#include "framework/ui/ui_group_manager.hpp"

namespace engine {
class World;
}

namespace Pylon::UI::Core {

class HUDUIGroupsManager : public UIGroupManager {
 public:
  explicit HUDUIGroupsManager(engine::World& world);

  static HUDUIGroupsManager& Instance();
  static HUDUIGroupsManager& Of(engine::World& world);

  template <class T>
  void RegisterGroup(T* group, bool visibleOnStart) {
    RegisterUIGroup<T>(group, visibleOnStart);
  }
  void UnregisterHUDGroup(IHUDUIGroup* group);

  // Shows T's group; when the show started, moves it to the position's first two components and
  // attaches it to the current screen when asked.
  template <class T>
  T* ShowHudUIGroup(UIGroupPropertiesPtr props = nullptr, bool attachToCurrentScreen = false,
                    std::optional<glm::vec3> setNewWindowPosition = std::nullopt) {
    T* group = ShowGroup<T>(std::move(props));
    if (!group) return nullptr;
    if (setNewWindowPosition) {
      if (auto* rect = group->component().gameObject().template GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({setNewWindowPosition->x, setNewWindowPosition->y});
      }
    }
    if (attachToCurrentScreen) HUDScreenManager::Of(world_).AttachUIGroupToCurrentScreen(group);
    return group;
  }
  // Hides T's group and detaches it from the current screen.
  template <class T>
  void HideHudUIGroup() {
    auto* group = dynamic_cast<IHUDUIGroup*>(GetUIGroup(typeid(T)));
    if (!group) return;
    group->Hide();
    HUDScreenManager::Of(world_).RemoveAttachedUIGroup(group);
  }

 private:
  engine::World& world_;
};

}  // namespace Pylon::UI::Core
