// PrefabRegistry: the prefabs of one World — builders registered by name that make a ready object
// tree. Instantiate runs the builder so that Awake comes after the builder has wired the fields,
// as for scenes. Game code uses the Resources and Objects facades.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class GameObject;
class World;

class PrefabRegistry {
 public:
  using Builder = std::function<GameObject*(World&)>;

  explicit PrefabRegistry(World& world) : world_(world) {}

  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const;
  // A new copy of the prefab `name` (under `parent` when given), or null with an error line.
  GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);

 private:
  World& world_;
  std::unordered_map<std::string, Builder> builders_;
};

// The facade over the current World's prefabs.
class Resources {
 public:
  static void Register(std::string name, PrefabRegistry::Builder builder);
  static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
};

}  // namespace engine
