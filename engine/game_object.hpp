// GameObject: a named object in a scene that carries components, always a Transform first. The
// World owns game objects; a game object owns its components and, through its Transform, its
// children (destroying it destroys them). Made with GameObject::Create or World::CreateGameObject.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {

class Transform;
class World;

namespace detail {
// The game object a component under construction belongs to (set by AddComponent).
GameObject*& ConstructingOwner();

template <class T>
constexpr uint8_t HooksOf() {
  uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= 1;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= 2;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) hooks |= 4;
  return hooks;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  // Makes an active game object in the current World's active scene.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  Transform& transform() const { return *transform_; }

  // Adds a component of type T (constructed from args); Awake runs at once on an active object.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    GameObject* previous = std::exchange(detail::ConstructingOwner(), this);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    detail::ConstructingOwner() = previous;
    T* raw = component.get();
    Attach(std::move(component), detail::HooksOf<T>());
    return raw;
  }

  // The first component of type T (or derived from it), or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // The first T on this object or its descendants, depth first; inactive objects only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  // The first T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Activates or deactivates the object; its children follow in the hierarchy.
  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  // The handle of the scene the object's root belongs to.
  int sceneHandle() const;
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Destroy was asked for; the object goes at the end of the frame.
  bool destroying() const { return destroying_; }
  // Being taken apart right now (its OnDisable / OnDestroy hooks are running).
  bool dying() const { return dying_; }

 private:
  friend class World;
  friend class Transform;
  friend class Scenes;

  GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component, uint8_t hooks);
  // Recomputes activeInHierarchy for this object and its descendants and runs the hooks due.
  void RefreshActive();

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int scene_ = 0;  // meaningful on roots; children answer their root's
  std::size_t index_ = 0;  // position in the World's list
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool dying_ = false;  // being destroyed now
};

}  // namespace engine

// Transform and the templates that walk the hierarchy.
#include "engine/transform.hpp"
