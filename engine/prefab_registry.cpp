/*
 * Stores builders by name and runs them inside World::Build to make object trees, with Resources
 * passing each call on to the current World's registry.
 */
#include "engine/prefab_registry.hpp"

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

void PrefabRegistry::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool PrefabRegistry::Has(std::string_view name) const { return builders_.count(std::string(name)) != 0; }

GameObject* PrefabRegistry::Instantiate(std::string_view name, GameObject* parent) {
  auto it = builders_.find(std::string(name));
  if (it == builders_.end()) {
    Log::Error("Resources: there is no prefab named '" + std::string(name) + "'");
    return nullptr;
  }
  // Copied, so the running builder survives even if it registers prefabs and replaces its own
  // entry.
  Builder builder = it->second;
  return world_.Build([&]() -> GameObject* {
    GameObject* root = builder(world_);
    // Done inside the callback, so the parent is set before Build receives the root.
    if (root && parent) root->transform().SetParent(&parent->transform(), false);
    return root;
  });
}

void Resources::Register(std::string name, PrefabRegistry::Builder builder) {
  World::Require().prefabs().Register(std::move(name), std::move(builder));
}

GameObject* Resources::Instantiate(std::string_view name, GameObject* parent) {
  return World::Require().prefabs().Instantiate(name, parent);
}

}  // namespace engine
