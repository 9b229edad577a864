/*
 * Keeps UI groups in a list keyed by type and answers lookups by scanning it, treating an entry
 * whose alive reference reads empty as absent. Registration looks for a live group under the key,
 * then adds the entry, then initializes the group, so the group can already be found while it
 * initializes. A scene unload triggers the sweep that drops dead entries; until then lookups skip
 * them.
 */
#include "framework/ui/ui_group_manager.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace Pylon::UI::Core {

UIGroupManager::UIGroupManager(engine::World& world)
    : _sceneUnloaded(world.scenes().sceneUnloaded.Connect(
          engine::Delegate<void(const engine::Scene&)>::Bind(this, &UIGroupManager::UnregisterRemovedUIObjects))) {}

// Stores the address of `type`, not a copy; this works because a type_info object lives until the
// program ends.
void UIGroupManager::Add(const std::type_info& type, IUIGroup* group) {
  // A dead entry under the same key makes room for the new group.
  std::erase_if(_controlledGroups, [&type](const Entry& e) { return *e.type == type; });
  _controlledGroups.push_back({&type, group, engine::Ref<engine::Component>(&group->component())});
}

void UIGroupManager::RegisterUIGroupByRef(IUIGroup* group, bool visibleOnStart) {
  if (!group) {
    engine::Log::Error("Won't register null object");
    return;
  }
  const engine::Component& component = group->component();
  // typeid on a reference to a polymorphic class gives the type of the actual object, so the key
  // is the concrete component type even though the caller passes an IUIGroup*.
  const std::type_info& type = typeid(component);
  if (Find(type)) {
    engine::Log::Warning(fmt::format("UIGroup object {}was already registered", FullName(type)));
    return;
  }
  Add(type, group);
  group->Initialize(visibleOnStart);
}

void UIGroupManager::UnregisterUIGroup(IUIGroup* group) {
  if (!group) return;
  // Compares addresses only and never dereferences `group`.
  std::erase_if(_controlledGroups, [group](const Entry& e) { return e.group == group; });
}

bool UIGroupManager::ShowGroup(IUIGroup* group, UIGroupPropertiesPtr props) {
  return group ? group->Show(std::move(props)) : false;
}

bool UIGroupManager::HideGroup(IUIGroup* group) { return group ? group->Hide() : false; }

IUIGroup* UIGroupManager::Find(const std::type_info& type) const {
  for (const Entry& e : _controlledGroups) {
    if (*e.type == type && e.alive) return e.group;
  }
  return nullptr;
}

bool UIGroupManager::Contains(const IUIGroup* group) const {
  return std::any_of(_controlledGroups.begin(), _controlledGroups.end(),
                     [group](const Entry& e) { return e.group == group && e.alive; });
}

IUIGroup* UIGroupManager::GetUIGroup(const std::type_info& type) {
  IUIGroup* group = Find(type);
  if (!group) engine::Log::Error(FullName(type) + " was not registered");
  return group;
}

std::vector<IUIGroup*> UIGroupManager::GetVisibleGroups() const {
  std::vector<IUIGroup*> visible;
  for (const Entry& e : _controlledGroups) {
    // The alive test has to come first, because e.group dangles once the group is destroyed.
    if (e.alive && e.group->Visible()) visible.push_back(e.group);
  }
  return visible;
}

void UIGroupManager::UnregisterRemovedUIObjects(const engine::Scene& /*scene*/) {
  std::vector<Entry> kept;
  kept.reserve(_controlledGroups.size());
  for (const Entry& e : _controlledGroups) {
    if (e.alive) kept.push_back(e);
  }
  _controlledGroups = std::move(kept);
}

}  // namespace Pylon::UI::Core
