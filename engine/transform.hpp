// Transform: position, rotation and scale of a game object, relative to its parent, and the
// hierarchy of parents and children. y is up, x right, z forward (left-handed); angles are in
// degrees and Euler angles come back in [0, 360), applied in the order z, then x, then y.
//
// The world pose is cached: each transform keeps its world position, rotation and scale, filled
// from its parent's cached pose when read after a change, and builds its local-to-world matrix
// and the inverse only when asked for them. Any change of the local values or of the parent marks
// the transform and its descendants stale; a stale transform's descendants are always stale, so
// marking a subtree that is already stale costs one test.
//
// While every ancestor scales evenly (or the stretched one's children are not turned), the world
// pose is exactly translate * rotate * scale and points go through it directly; under a
// non-uniform scale with a turn below it the world map skews, and points go through the
// local-to-world matrix, which reproduces the nested transforms exactly.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/component.hpp"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    MarkDirty();
  }
  glm::quat localRotation() const { return localRotation_; }
  // The rotation is normalised on the way in.
  void SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
  }
  // Both at once, as SetLocalPosition then SetLocalRotation (the rotation is normalised), for
  // code that poses many bones a frame.
  void SetLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
  }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    MarkDirty();
  }
  glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = FromEuler(degrees);
    MarkDirty();
  }

  glm::vec3 position() const { return Fresh().position_; }
  void SetPosition(glm::vec3 p);
  glm::quat rotation() const { return Fresh().rotation_; }
  void SetRotation(glm::quat q);
  glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }
  // The world scale, ignoring any skew a rotated parent adds.
  glm::vec3 lossyScale() const { return Fresh().scale_; }

  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const;
  // The first direct child with this name, or null.
  Transform* Find(std::string_view name) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Moves under `parent` (null: to the scene root). With worldPositionStays the world pose is kept,
  // otherwise the local values are. Parenting under oneself or a descendant is refused.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // Moves by `delta`, along the object's own axes (Self) or the world's.
  void Translate(glm::vec3 delta, Space relativeTo = Space::Self);
  // Rotates by Euler angles in degrees, about the object's own axes (Self) or the world's.
  void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);
  // Rotates by `degrees` about `axis` through the world point `point`; position and rotation change.
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  // Turns the forward axis towards `target`.
  void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

  glm::vec3 TransformPoint(glm::vec3 p) const {
    const Transform& t = Fresh();
    return t.skewed_ ? Apply(t.LocalToWorld(), p) : t.position_ + t.rotation_ * (t.scale_ * p);
  }
  // A zero scale on the way flattens that axis to 0 rather than dividing by it.
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;
  glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }
  glm::mat4 localToWorldMatrix() const;

  // Euler angles (degrees, in [0, 360)) of a rotation, and back; order z, x, y.
  static glm::vec3 ToEuler(glm::quat q);
  static glm::quat FromEuler(glm::vec3 degrees);

 protected:
  bool boundToObject() const override { return true; }

 private:
  friend class GameObject;
  friend class World;

  static glm::vec3 Apply(const glm::mat4x3& m, glm::vec3 p) { return m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]; }

  // Marks this transform and its descendants stale; a stale one's descendants are already stale.
  void MarkDirty() {
    if (!dirty_) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  // This transform with its world pose up to date.
  const Transform& Fresh() const {
    if (dirty_) UpdateWorld();
    return *this;
  }
  void UpdateWorld() const;
  const glm::mat4x3& LocalToWorld() const;
  const glm::mat4x3& WorldToLocal() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // The cached world pose, valid while !dirty_; the matrices only while their own flag is clear too.
  // skewed_: the world map is not translate * rotate * scale of position_, rotation_ and scale_.
  mutable glm::vec3 position_{0.0f};
  mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 scale_{1.0f};
  mutable glm::mat4x3 localToWorld_{1.0f};
  mutable glm::mat4x3 worldToLocal_{1.0f};
  mutable bool dirty_ = true;
  mutable bool skewed_ = false;
  mutable bool matrixDirty_ = true;
  mutable bool inverseDirty_ = true;
};

}  // namespace engine
namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
