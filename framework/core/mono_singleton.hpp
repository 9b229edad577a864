// MonoSingleton<T>: the framework's base for its long-lived single-instance services (the service
// root, the storage module). Instance finds the one that counts; CreateInstance adopts an existing
// one or makes it on a new object; a second instance created while one is recorded removes its own
// object. Callers that may run before creation test HasInstance first, which never searches or logs.
// The recorded instance and its lock are class-wide state, kept per World.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "base/type_name.hpp"
#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace Pylon {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // Set on the scene object: the winning instance keeps its object across scene loads.
  bool _dontDestroyOnLoad = false;

  // The instance that counts; searches the loaded scenes when none is recorded (none, logged, if
  // nothing is found).
  static T* Instance() {
    State& state = GetState();
    if (T* recorded = state.instance.Get()) return recorded;
    std::lock_guard lock(state.lockObject);
    std::vector<T*> found = engine::Objects::FindObjectsOfType<T>();
    if (!found.empty()) {
      state.instance = found.front();
      if (found.size() > 1) {
        engine::Log::Error(fmt::format(
            "[MonoSingleton] Something went really wrong - there should never be more than 1 {}!", Name()));
      }
    } else {
      engine::Log::Error(fmt::format("[MonoSingleton] You are trying to get not created instance of {}", Name()));
    }
    return state.instance.Get();
  }

  // Whether an instance is recorded and not destroyed.
  static bool HasInstance() { return static_cast<bool>(GetState().instance); }

  // The recorded instance; else adopts one from the loaded scenes (logged, it should not be there)
  // or makes one on a new object named after T, kept across scene loads when asked.
  static T* CreateInstance(bool dontDestroyOnLoad) {
    State& state = GetState();
    if (T* recorded = state.instance.Get()) return recorded;
    std::unique_lock lock(state.lockObject);
    std::vector<T*> found = engine::Objects::FindObjectsOfType<T>();
    if (!found.empty()) {
      state.instance = found.front();
      engine::Log::Error(
          fmt::format("[MonoSingleton]: You trying to create instance of {}, but it is already existing!", Name()),
          &found.front()->gameObject());
      if (found.size() > 1) {
        engine::Log::Error(fmt::format(
            "[MonoSingleton]: Something went really wrong - there should never be more than 1 {}!", Name()));
      }
      return state.instance.Get();
    }
    engine::GameObject* go = engine::GameObject::Create(base::ShortTypeName<T>());
    // The new component's creation step records it and runs its Init, which may reach Instance()
    // (the storage module's does); the lock guards only the search, so it is let go first.
    lock.unlock();
    T* created = go->template AddComponent<T>();
    state.instance = created;
    if (dontDestroyOnLoad) engine::Objects::DontDestroyOnLoad(go);
    return state.instance.Get();
  }

  // Creation step: the first instance is recorded and set up; a later one removes its object.
  void Awake() override {
    State& state = GetState();
    if (!state.instance) {
      state.instance = static_cast<T*>(this);
    } else if (state.instance.Get() != static_cast<T*>(this)) {
      engine::Objects::Destroy(&gameObject());
      return;
    }
    T* recorded = state.instance.Get();
    if (recorded->_dontDestroyOnLoad) engine::Objects::DontDestroyOnLoad(&recorded->gameObject());
    static_cast<MonoSingleton*>(recorded)->Init();
  }

  // Destruction step: the recorded instance going away leaves none recorded. Overrides call this.
  void OnDestroy() override {
    State& state = GetState();
    if (state.instance.Get() == static_cast<T*>(this)) state.instance.Reset();
  }

  // After the application quits nothing counts as the instance. Overrides call this.
  void OnApplicationQuit() override { GetState().instance.Reset(); }

 protected:
  // The derived class's one-time set-up, run on the winning instance.
  virtual void Init() {}

 private:
  struct State {
    engine::Ref<T> instance;
    std::mutex lockObject;
  };
  static State& GetState() { return engine::World::Require().Statics<State>(); }
  static std::string Name() { return base::TypeName<T>(); }
};

}  // namespace Pylon
