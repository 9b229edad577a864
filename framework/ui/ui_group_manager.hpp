// UIGroupManager: the base of the registries that know UI groups by type (windows, HUD groups).
// One group per key type, kept in registration order. A destroyed group leaves at the next scene
// unload (UnregisterRemovedUIObjects), or earlier when it unregisters itself; until then lookups
// pass it over as if it were not registered.
#pragma once

#include <fmt/format.h>

#include <typeinfo>
#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/scenes.hpp"
#include "framework/ui/i_ui_group.hpp"
#include "framework/ui/ui_type_name.hpp"

namespace engine {
class World;
}

namespace Pylon::UI::Core {

class UIGroupManager {
 public:
  virtual ~UIGroupManager() = default;
  UIGroupManager(const UIGroupManager&) = delete;
  UIGroupManager& operator=(const UIGroupManager&) = delete;

  // After a scene unload: forgets every group that has been destroyed (the scene is not consulted).
  void UnregisterRemovedUIObjects(const engine::Scene& scene);

 protected:
  // Subscribes UnregisterRemovedUIObjects to `world`'s scene-unloaded notification.
  explicit UIGroupManager(engine::World& world);

  template <class T>
  void RegisterUIGroup(T* group, bool visibleOnStart) {
    if (Find(typeid(T))) {
      engine::Log::Warning(fmt::format("UIGroup object {}was already registered", FullName<T>()));
      return;
    }
    if (!group) {
      engine::Log::Error("Won't register null object");
      return;
    }
    Add(typeid(T), group);
    group->Initialize(visibleOnStart);
  }
  // Registers under the group's own concrete type.
  void RegisterUIGroupByRef(IUIGroup* group, bool visibleOnStart);
  void UnregisterUIGroup(IUIGroup* group);

  template <class T>
  T* ShowGroup(UIGroupPropertiesPtr props = nullptr) {
    IUIGroup* group = GetUIGroup(typeid(T));
    if (!group) {
      engine::Log::Error(fmt::format("UIGroup object {} was not registered", FullName<T>()));
      return nullptr;
    }
    return group->Show(std::move(props)) ? dynamic_cast<T*>(group) : nullptr;
  }
  bool ShowGroup(IUIGroup* group, UIGroupPropertiesPtr props);
  template <class T>
  bool HideGroup() {
    return HideGroup(GetUIGroup(typeid(T)));
  }
  bool HideGroup(IUIGroup* group);
  // The group registered under `type`; none, with an error line, when there is none.
  IUIGroup* GetUIGroup(const std::type_info& type);
  // The registered groups that are visible, in registration order.
  std::vector<IUIGroup*> GetVisibleGroups() const;
  // The live group registered under `type`, or none; logs nothing.
  IUIGroup* Find(const std::type_info& type) const;
  bool Contains(const IUIGroup* group) const;

 private:
  struct Entry {
    const std::type_info* type;
    IUIGroup* group;
    engine::Ref<engine::Component> alive;  // reads empty once the group is destroyed
  };
  void Add(const std::type_info& type, IUIGroup* group);

  std::vector<Entry> _controlledGroups;
  engine::ScopedConnection _sceneUnloaded;
};

}  // namespace Pylon::UI::Core
