#include "engine/transform.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a = 0;
  return a;
}

glm::vec3 SafeDivide(glm::vec3 a, glm::vec3 b) {
  auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

glm::vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(glm::vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(glm::quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[std::size_t(index)];
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->gameObject().name() == name) return child;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent refused: '" + parent->gameObject().name() + "' is '" + gameObject().name() +
                   "' or one of its children",
               this);
    return;
  }
  glm::vec3 worldPosition = position();
  glm::quat worldRotation = rotation();
  glm::vec3 worldScale = lossyScale();
  int scene = gameObject().sceneHandle();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    gameObject().scene_ = scene;  // a new root stays in the scene it was part of
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  gameObject().RefreshActive();
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
  glm::quat q = FromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  if (glm::length(axis) == 0) return;
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 direction = target - position();
  if (glm::length(direction) < 1e-6f) return;
  direction = glm::normalize(direction);
  // Looking straight along `up` leaves the roll undefined; pick another up then.
  if (std::abs(glm::dot(direction, glm::normalize(worldUp))) > 0.9999f) worldUp = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(direction, worldUp));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
  glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::quat Transform::FromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(glm::quat q) {
  // Rotation matrix of Ry * Rx * Rz; glm indexes [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll are one; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
