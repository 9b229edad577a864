// Objects: finding, making and destroying objects in the current World, named as game code
// expects. Destroy takes effect at the end of the frame; DestroyImmediate at once.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/world.hpp"

namespace engine {

class Objects {
 public:
  // The first T on an object active in the hierarchy (any object with includeInactive), or null.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : World::Require().gameObjects()) {
      if (go->dying() || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Every T on objects active in the hierarchy (or on all objects with includeInactive).
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (GameObject* go : World::Require().gameObjects()) {
      if (go->dying() || (!includeInactive && !go->activeInHierarchy())) continue;
      go->GetComponents<T>(found);
    }
    return found;
  }

  // A new copy of the prefab `name`, or null with an error line.
  static GameObject* Instantiate(std::string_view prefab, GameObject* parent = nullptr) {
    return World::Require().prefabs().Instantiate(prefab, parent);
  }
  // A new copy of the prefab placed at a world position and rotation.
  static GameObject* Instantiate(std::string_view prefab, glm::vec3 position, glm::quat rotation,
                                 GameObject* parent = nullptr) {
    GameObject* go = Instantiate(prefab, parent);
    if (go) {
      go->transform().SetPosition(position);
      go->transform().SetRotation(rotation);
    }
    return go;
  }
  static void Destroy(Object* object) { World::Require().Destroy(object); }
  static void DestroyImmediate(Object* object) { World::Require().DestroyImmediate(object); }
  static void DontDestroyOnLoad(Object* object) { World::Require().DontDestroyOnLoad(object); }
};

}  // namespace engine
