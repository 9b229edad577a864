// Component: the base of every behaviour attached to a GameObject. The World calls its lifecycle
// hooks, following these rules:
//   - Awake once, when the component exists on an object active in the hierarchy (inside
//     AddComponent, or when a scene or prefab builder returns, or at the object's first activation);
//   - OnEnable / OnDisable whenever "enabled and active in the hierarchy" turns on / off;
//   - Start once, at the start of the frame after it was first enabled, after every Awake of the
//     same scene load and before its first Update;
//   - Update, LateUpdate and OnGUI every frame while enabled, once started;
//   - OnDestroy once, at destruction, for components that were awoken.
// The per-frame hooks cost nothing for types that do not override them: a component joins the
// Update list only if its type declares Update. Hooks a subclass overrides must be public.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/routine.hpp"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  // A component is known by its game object's name.
  std::string name() const override;

  bool enabled() const { return enabled_; }
  // Enables or disables the component (OnEnable / OnDisable follow when the object is active).
  void SetEnabled(bool enabled);
  // Enabled, awoken and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledCalled_; }
  // True for a component that counts as something to press (EventSystem::IsPressTargetAt), as a
  // Button does: a tap on it is meant for the interface.
  bool pressTarget() const { return pressTarget_; }

  // Starts `routine` now, owned by this component. Refused with an error line on an inactive object.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Calls `action` once, after `seconds` of game time: the wait stretches in slow motion and
  // holds while the time scale is 0. The wait is a routine of this component, so it is dropped,
  // uncalled, when the object is destroyed or deactivated (a scene's delays end with the scene),
  // and it runs in start order with every other routine. The callable is kept in the routine's
  // pooled frame: a warm pool makes the call allocate nothing beyond what `action` itself holds.
  // An empty std::function is never called.
  template <class F>
  RoutineHandle Delay(float seconds, F action) {
    return StartRoutine(DelayRoutine(seconds, std::move(action)));
  }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  // Components are made only by GameObject::AddComponent.
  Component();
  // True for components the others on their object keep pointers to (Transform, RectTransform):
  // they go only with their game object.
  virtual bool boundToObject() const { return false; }
  // Marks (or unmarks) this component as a press target.
  void SetPressTarget(bool target) { pressTarget_ = target; }

 private:
  friend class GameObject;
  friend class World;

  template <class F>
  static bool EmptyAction(const F&) {
    return false;
  }
  template <class Sig>
  static bool EmptyAction(const std::function<Sig>& action) {
    return !action;
  }
  template <class F>
  static Routine DelayRoutine(float seconds, F action) {
    co_await WaitSeconds{seconds};
    if (!EmptyAction(action)) action();
  }

  enum Hooks : uint8_t { kUpdate = 1, kLateUpdate = 2, kGui = 4 };

  GameObject* gameObject_;
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool started_ = false;
  bool destroying_ = false;     // Destroy was asked for; runs at the end of the frame
  bool destroyed_ = false;      // being destroyed now, or OnDestroy ran
  bool awaitingAwake_ = false;  // queued until the builder it was made in returns
  bool pressTarget_ = false;
  int32_t updateIndex_ = -1;
  int32_t lateUpdateIndex_ = -1;
  int32_t guiIndex_ = -1;
};

}  // namespace engine

#include "engine/game_object.hpp"
