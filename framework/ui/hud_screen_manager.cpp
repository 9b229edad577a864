/*
 * Shows and hides HUD groups so that one registered screen replaces another. Register stores
 * screens by type; ShowScreen and ToggleScreen find one through Lookup and pass it to SwitchTo, so
 * registration has to come first. _registeredScreens shares ownership of the screens while
 * _activeScreen is a bare pointer to one of them, so dropping an entry must also clear that
 * pointer. Groups are reached through handles that read as none after destruction.
 */
#include "framework/ui/hud_screen_manager.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace Pylon::UI::Core {

HUDScreenManager::HUDScreenManager(engine::World& world)
    : _sceneUnloaded(world.scenes().sceneUnloaded.Connect(
          engine::Delegate<void(const engine::Scene&)>::Bind(this, &HUDScreenManager::UnregisterRemovedScreens))) {}

HUDScreenManager& HUDScreenManager::Instance() { return Of(engine::World::Require()); }

HUDScreenManager& HUDScreenManager::Of(engine::World& world) { return world.Statics<HUDScreenManager>(); }

void HUDScreenManager::Register(const std::type_info& type, std::shared_ptr<HUDScreenBase<>> screen,
                                bool visibleOnStart) {
  if (!screen) {
    engine::Log::Error("Won't register null screen");
    return;
  }
  for (const Entry& e : _registeredScreens) {
    if (*e.type == type) {
      engine::Log::Error(fmt::format("Screen {} was already registered", FullName(type)));
      return;
    }
  }
  // Taken before the move below, which leaves `screen` null.
  HUDScreenBase<>* raw = screen.get();
  _registeredScreens.push_back({&type, std::move(screen)});
  if (visibleOnStart) _activeScreen = raw;
  for (std::size_t i = 0; i < raw->UIGroups().size(); ++i) {
    if (IHUDUIGroup* group = raw->LiveGroup(i)) group->Initialize(visibleOnStart);
  }
}

void HUDScreenManager::RegisterHUDScreens(const std::vector<std::shared_ptr<HUDScreenBase<>>>& screens) {
  for (const auto& screen : screens) {
    if (screen) {
      // Binding to the object makes typeid give the screen's dynamic type; typeid on the pointer
      // would give one key for all screens.
      const HUDScreenBase<>& concrete = *screen;
      Register(typeid(concrete), screen, false);
    } else {
      engine::Log::Error("Won't register null screen");
    }
  }
}

HUDScreenBase<>* HUDScreenManager::Lookup(const std::type_info& type) {
  for (const Entry& e : _registeredScreens) {
    if (*e.type == type) return e.screen.get();
  }
  engine::Log::Error(fmt::format("Screen {} was not registered", FullName(type)));
  return nullptr;
}

// Groups shared by both screens stay untouched: going from {A, B} to {B, C} with A and B visible
// shows C, hides A and leaves B alone. Switching to the screen already active only shows its
// hidden groups and forgets the attached ones.
void HUDScreenManager::SwitchTo(HUDScreenBase<>* screen) {
  for (std::size_t i = 0; i < screen->UIGroups().size(); ++i) {
    IHUDUIGroup* group = screen->LiveGroup(i);
    if (group && !group->Visible()) group->Show(nullptr);
  }
  if (_activeScreen) {
    for (std::size_t i = 0; i < _activeScreen->UIGroups().size(); ++i) {
      IHUDUIGroup* group = _activeScreen->LiveGroup(i);
      if (group && group->Visible() && !screen->Contains(group)) group->Hide();
    }
  }
  _currentAttachedUIGroups.clear();
  _activeScreen = screen;
}

void HUDScreenManager::HideActiveScreen() {
  if (_activeScreen) {
    for (std::size_t i = 0; i < _activeScreen->UIGroups().size(); ++i) {
      IHUDUIGroup* group = _activeScreen->LiveGroup(i);
      if (group && group->Visible()) group->Hide();
    }
    _activeScreen = nullptr;
  }
  for (const HudGroupHandle& h : _currentAttachedUIGroups) {
    IHUDUIGroup* group = h.Get();
    if (group && group->Visible()) group->Hide();
  }
  _currentAttachedUIGroups.clear();
}

void HUDScreenManager::AttachUIGroupToCurrentScreen(IHUDUIGroup* group) {
  if (!_activeScreen || !group) return;
  _currentAttachedUIGroups.emplace_back(group);
}

void HUDScreenManager::RemoveAttachedUIGroup(IHUDUIGroup* group) {
  // Compares the pointer as it was given, so the entry is found even when its group is already
  // destroyed; duplicates go too.
  std::erase_if(_currentAttachedUIGroups, [group](const HudGroupHandle& h) { return h.raw() == group; });
}

std::vector<IHUDUIGroup*> HUDScreenManager::attachedGroups() const {
  std::vector<IHUDUIGroup*> groups;
  for (const HudGroupHandle& h : _currentAttachedUIGroups) {
    if (IHUDUIGroup* group = h.Get()) groups.push_back(group);
  }
  return groups;
}

// Runs on each scene unload. One live group is enough to keep a screen; a screen registered
// without groups counts as destroyed and is dropped.
void HUDScreenManager::UnregisterRemovedScreens(const engine::Scene& /*scene*/) {
  std::vector<Entry> kept;
  kept.reserve(_registeredScreens.size());
  for (Entry& e : _registeredScreens) {
    if (e.screen->AllGroupsDestroyed()) {
      // Cleared before the assignment below releases the manager's reference to the screen.
      if (e.screen.get() == _activeScreen) _activeScreen = nullptr;
    } else {
      kept.push_back(std::move(e));
    }
  }
  _registeredScreens = std::move(kept);
  std::erase_if(_currentAttachedUIGroups, [](const HudGroupHandle& h) { return h.Get() == nullptr; });
}

}  // namespace Pylon::UI::Core
