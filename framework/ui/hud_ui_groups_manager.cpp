/*
 * Ties the HUD group registry to one World, whose statics hold the instance and whose screen
 * manager the header's templates reach through world_.
 */
#include "framework/ui/hud_ui_groups_manager.hpp"

#include "engine/world.hpp"

namespace Pylon::UI::Core {

HUDUIGroupsManager::HUDUIGroupsManager(engine::World& world) : UIGroupManager(world), world_(world) {}

HUDUIGroupsManager& HUDUIGroupsManager::Instance() { return Of(engine::World::Require()); }

HUDUIGroupsManager& HUDUIGroupsManager::Of(engine::World& world) { return world.Statics<HUDUIGroupsManager>(); }

void HUDUIGroupsManager::UnregisterHUDGroup(IHUDUIGroup* group) { UnregisterUIGroup(group); }

}  // namespace Pylon::UI::Core
