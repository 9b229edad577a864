// ObjectPooler: recycles the short-lived objects of a match — hit and block effects, "DustFx",
// the attack strip's "B_AttackItem" — instead of making one per use. GetObject hands out an
// inactive instance of the named prefab, or a new one when all are in use; deactivating an
// instance (directly or through TimeToLive) returns it. The fighters and the attack strip call it
// through Singleton<ObjectPooler>::Instance(). Prefabs are registered by name with
// engine::Resources by the scene builder.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "game/core/singleton.hpp"

class ObjectPooler : public Singleton<ObjectPooler> {
 public:
  // Prefab name -> every instance made from it, in creation order.
  std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> pooledObjects;

  // An instance of the prefab `name` that is not active in the scene, made when every instance is
  // in use; the caller positions and activates it. Null (with the registry's error line) when no
  // prefab of that name exists.
  engine::GameObject* GetObject(std::string_view name);
  // Deactivates `obj` after `time` seconds of game time, which hands it back to the pool.
  void TimeToLive(engine::GameObject* obj, float time);

 private:
  engine::Routine DeactivateLater(engine::Ref<engine::GameObject> obj, float time);
};
