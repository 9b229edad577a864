/*
 * Binds a component to its owner at construction, and passes enabling and routines on to its
 * World.
 */
#include "engine/component.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
// Aborts rather than returning null, since the base constructor needs an owner to reach the World.
GameObject& OwnerForConstruction() {
  GameObject* owner = detail::ConstructingOwner();
  if (!owner) {
    std::fprintf(stderr, "fatal: a Component was constructed outside GameObject::AddComponent\n");
    std::abort();
  }
  return *owner;
}
}  // namespace

// Returns a reference so that the code adding a component can set the slot before the constructor
// reads it; each thread has its own.
GameObject*& detail::ConstructingOwner() {
  thread_local GameObject* owner = nullptr;
  return owner;
}

Component::Component() : Object(OwnerForConstruction().world()), gameObject_(&OwnerForConstruction()) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

std::string Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the calls below, because RefreshComponent is handed only the component.
  enabled_ = enabled;
  world().HierarchyChanged();
  world().RefreshComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // A refused start returns an empty handle.
  if (!gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Routine '" + name() + "' could not be started because the game object is inactive", this);
    return {};
  }
  return world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { world().routines().StopAll(this); }

}  // namespace engine
