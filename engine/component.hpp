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

  // Starts `routine` now, owned by this component. Refused with an error line on an inactive object.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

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

 private:
  friend class GameObject;
  friend class World;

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
  int32_t updateIndex_ = -1;
  int32_t lateUpdateIndex_ = -1;
  int32_t guiIndex_ = -1;
};

}  // namespace engine

#include "engine/game_object.hpp"
