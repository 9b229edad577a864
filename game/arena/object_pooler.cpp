/*
 * Scans the name's list from its oldest entry for a free instance and adds one only when the scan
 * fails; instances stay listed while in use, so free means inactive and not being destroyed.
 */
#include "game/arena/object_pooler.hpp"

#include <algorithm>

#include "engine/objects.hpp"

engine::GameObject* ObjectPooler::GetObject(std::string_view name) {
  auto it = pooledObjects.find(std::string(name));
  if (it == pooledObjects.end()) it = pooledObjects.emplace(std::string(name), std::vector<engine::Ref<engine::GameObject>>{}).first;
  auto& list = it->second;
  // Instances go with their scene; a pool that outlived one must not hand those out.
  std::erase_if(list, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  for (const auto& ref : list) {
    // Not null here, as the dead references were erased just above.
    engine::GameObject* go = ref.Get();
    // Until the caller activates it, a returned instance still counts as free and the next call
    // returns it again.
    if (!go->activeInHierarchy() && !go->destroying()) return go;
  }
  engine::GameObject* made = engine::Objects::Instantiate(name);
  if (!made) return nullptr;
  list.emplace_back(made);
  return made;
}

void ObjectPooler::TimeToLive(engine::GameObject* obj, float time) {
  if (!obj) return;
  StartRoutine(DeactivateLater(obj, time));
}

engine::Routine ObjectPooler::DeactivateLater(engine::Ref<engine::GameObject> obj, float time) {
  co_await engine::WaitSeconds{time};
  if (engine::GameObject* go = obj.Get()) go->SetActive(false);
}
