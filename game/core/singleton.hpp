// Singleton<T>: the game's single-instance base for scene components (GameManager, LevelManager,
// the duels, the managers of the store and upgrades...). Instance finds the active T in the loaded
// scenes or makes one on a new object that survives scene loads; Existing only finds. The recorded
// instance, its lock and the quitting flag are class-wide state, kept per World.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "base/type_name.hpp"
#include "engine/objects.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

template <class T>
class Singleton : public engine::Component {
 public:
  // The single instance, found or made on first use; none while the application quits.
  static T* Instance() {
    State& state = GetState();
    if (state.applicationIsQuitting) return nullptr;
    std::lock_guard lock(state.lock);
    if (!state.instance) {
      state.instance = engine::Objects::FindObjectOfType<T>();
      if (!state.instance) {
        engine::GameObject* go = engine::GameObject::Create("(singleton) " + base::TypeName<T>());
        state.instance = go->AddComponent<T>();
        engine::Objects::DontDestroyOnLoad(go);
      }
      state.foundNone = false;
    }
    return state.instance.Get();
  }

  // The instance if there is one, found (and then remembered) but never made: for callers that
  // must not grow a stray instance in a World without one, and for per-frame callers, which would
  // otherwise search every object each time. A search that found none is not repeated until the
  // World's objects stamp moves (an object or component made, an object activated). None while
  // the application quits.
  static T* Existing() {
    engine::World& world = engine::World::Require();
    State& state = world.FrequentStatics<State>();
    if (state.applicationIsQuitting) return nullptr;
    std::lock_guard lock(state.lock);
    if (!state.instance) {
      const uint64_t stamp = world.objectsStamp();
      if (state.foundNone && state.searchedAt == stamp) return nullptr;
      state.instance = engine::Objects::FindObjectOfType<T>();
      state.foundNone = !state.instance;
      state.searchedAt = stamp;
    }
    return state.instance.Get();
  }

  // True once the application began quitting (set by the quit handler below).
  static bool applicationIsQuitting() { return GetState().applicationIsQuitting; }

  // Marks the type as quitting; a subclass that declares its own quit handler replaces this one.
  void OnApplicationQuit() override { GetState().applicationIsQuitting = true; }

 private:
  struct State {
    engine::Ref<T> instance;
    std::mutex lock;
    bool applicationIsQuitting = false;
    // The last search found no instance, at this objects stamp.
    bool foundNone = false;
    uint64_t searchedAt = 0;
  };
  // Per-frame callers (the tap prompt, the duels) ask often: no search of the statics table.
  static State& GetState() { return engine::World::Require().FrequentStatics<State>(); }
};
