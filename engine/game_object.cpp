#include "engine/game_object.hpp"

#include <deque>

#include "engine/world.hpp"

namespace engine {

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return World::Require().CreateGameObject(std::move(name), parent);
}

GameObject::GameObject(World& world, std::string name) : Object(world, std::move(name)) {
  transform_ = AddComponent<Transform>();
}

GameObject::~GameObject() {
  // Components go in reverse order, the Transform last, so nothing sees a missing Transform.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
  Component* raw = component.get();
  raw->hooks_ = hooks;
  components_.push_back(std::move(component));
  if (transform_) world().RefreshComponent(raw);  // the Transform itself needs no lifecycle
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  Transform* parent = transform_->parent();
  bool inHierarchy = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (inHierarchy == activeInHierarchy_) return;
  activeInHierarchy_ = inHierarchy;
  world().HierarchyChanged();
  if (inHierarchy) ++world().objectsStamp_;
  if (!inHierarchy) {
    // Deactivation stops the routines of every component, as the object can no longer run them.
    for (auto& c : components_) c->StopAllRoutines();
  }
  for (std::size_t i = 0; i < components_.size(); ++i) world().RefreshComponent(components_[i].get());
  const std::vector<Transform*>& kids = transform_->children();
  if (kids.empty()) return;
  // Copy: a hook may reparent children while we walk them. The copies live in buffers kept per
  // thread and nesting depth (a deque, so deeper levels never move the outer ones), so switching a
  // warm hierarchy on and off allocates nothing.
  thread_local std::deque<std::vector<Transform*>> buffers;
  thread_local std::size_t depth = 0;
  if (buffers.size() <= depth) buffers.emplace_back();
  std::vector<Transform*>& children = buffers[depth];
  children.assign(kids.begin(), kids.end());
  ++depth;
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->gameObject().RefreshActive();
  --depth;
}

int GameObject::sceneHandle() const {
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

}  // namespace engine
