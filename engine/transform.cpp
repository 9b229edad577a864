/*
 * Keeps each object's position, rotation and scale relative to its parent and works out the world
 * values from them on demand. Changes write the local values and mark the subtree dirty; a later
 * read brings the ancestors up to date first, then this transform, and the two matrices are
 * rebuilt only when asked for. World position, rotation and scale describe a transform fully
 * unless an uneven parent scale acts on a turned child; such transforms are flagged as skewed and
 * go through the parent's matrices instead.
 */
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
  // A tiny negative angle such as -1e-9 rounds to exactly 360 when 360 is added, which would fall
  // outside [0, 360).
  if (a >= 360.0f) a = 0;
  return a;
}

glm::vec3 SafeDivide(glm::vec3 a, glm::vec3 b) {
  auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

// Skipping a child that is already dirty relies on a rule: everything below a dirty transform is
// dirty too. UpdateWorld keeps it by refreshing the parent before it clears its own flag.
void Transform::MarkSubtreeDirty() {
  dirty_ = true;
  for (Transform* child : children_) {
    if (!child->dirty_) child->MarkSubtreeDirty();
  }
}

void Transform::UpdateWorld() const {
  if (parent_) {
    const Transform& p = parent_->Fresh();
    rotation_ = p.rotation_ * localRotation_;
    scale_ = p.scale_ * localScale_;
    if (p.skewed_) {
      position_ = Apply(p.LocalToWorld(), localPosition_);
      // Skew is inherited: nothing below a skewed transform can go back to plain position,
      // rotation and scale.
      skewed_ = true;
    } else {
      position_ = p.position_ + p.rotation_ * (p.scale_ * localPosition_);
      // An even scale commutes with the turn below it, and an unturned child keeps the axes.
      const bool even = p.scale_.x == p.scale_.y && p.scale_.y == p.scale_.z;
      // With a parent scale of (2, 1, 1) and a child turned 45 degrees about z, the child's axes
      // become (1.41, 0.71) and (-1.41, 0.71). Their dot product is -1.5, so they are no longer
      // perpendicular and no rotation with a scale can describe them.
      skewed_ = !even && localRotation_ != glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
  } else {
    position_ = localPosition_;
    rotation_ = localRotation_;
    scale_ = localScale_;
    skewed_ = false;
  }
  dirty_ = false;
  matrixDirty_ = true;
  inverseDirty_ = true;
}

const glm::mat4x3& Transform::LocalToWorld() const {
  Fresh();
  if (!matrixDirty_) return localToWorld_;
  if (skewed_) {
    // Parent matrix * translate * rotate * scale.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::vec3 x = r[0] * localScale_.x;
    const glm::vec3 y = r[1] * localScale_.y;
    const glm::vec3 z = r[2] * localScale_.z;
    // The parent exists here, since UpdateWorld sets skewed_ only under one. Its translation
    // column is left out of the sums because position_ already includes it.
    const glm::mat4x3& m = parent_->LocalToWorld();
    localToWorld_[0] = m[0] * x.x + m[1] * x.y + m[2] * x.z;
    localToWorld_[1] = m[0] * y.x + m[1] * y.y + m[2] * y.z;
    localToWorld_[2] = m[0] * z.x + m[1] * z.y + m[2] * z.z;
  } else {
    const glm::mat3 r = glm::mat3_cast(rotation_);
    localToWorld_[0] = r[0] * scale_.x;
    localToWorld_[1] = r[1] * scale_.y;
    localToWorld_[2] = r[2] * scale_.z;
  }
  localToWorld_[3] = position_;
  matrixDirty_ = false;
  return localToWorld_;
}

const glm::mat4x3& Transform::WorldToLocal() const {
  Fresh();
  if (!inverseDirty_) return worldToLocal_;
  // Unscale (a zero scale flattens to 0) * unrotate * untranslate: the whole world map's inverse
  // when it is not skewed, else the local one, followed by the parent's.
  const bool whole = !skewed_;
  const glm::vec3 unscale = SafeDivide(glm::vec3(1.0f), whole ? scale_ : localScale_);
  // The transpose of a rotation matrix is its inverse. Multiplying each column by `unscale`
  // component by component scales the rows, which applies the unscaling after the unrotating.
  const glm::mat3 r = glm::transpose(glm::mat3_cast(whole ? rotation_ : localRotation_));
  const glm::vec3 x = r[0] * unscale;
  const glm::vec3 y = r[1] * unscale;
  const glm::vec3 z = r[2] * unscale;
  const glm::vec3 t = whole ? position_ : localPosition_;
  // Moves the origin through the same unrotate and unscale. At position (10, 0, 0) with scale 2
  // the shift is -5, so world x 14 maps to 7 - 5 = 2.
  const glm::vec3 shift = -(x * t.x + y * t.y + z * t.z);
  if (whole) {
    worldToLocal_[0] = x;
    worldToLocal_[1] = y;
    worldToLocal_[2] = z;
    worldToLocal_[3] = shift;
  } else {
    const glm::mat4x3& m = parent_->WorldToLocal();
    // Applies the parent's inverse first, then the local one. Columns 0 to 2 are directions;
    // column 3 is a point, so it alone also needs the local shift.
    for (int c = 0; c < 4; ++c) worldToLocal_[c] = x * m[c].x + y * m[c].y + z * m[c].z;
    worldToLocal_[3] += shift;
  }
  inverseDirty_ = false;
  return worldToLocal_;
}

// Without skew the steps are undone directly and no matrix has to be built. An axis with zero
// scale answers 0.
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  const Transform& t = Fresh();
  if (t.skewed_) return Apply(t.WorldToLocal(), p);
  return SafeDivide(glm::inverse(t.rotation_) * (p - t.position_), t.scale_);
}

void Transform::SetPosition(glm::vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

// Solves parent rotation * local = q for the local part. Normalizing keeps rounding errors from
// building up over repeated calls.
void Transform::SetRotation(glm::quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  MarkDirty();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[std::size_t(index)];
}

// Looks at direct children only and returns the first match in child order.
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

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse a transform as its own parent.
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
  // The world pose and scene have to be read before parent_ changes, because afterwards they would
  // be worked out from the new parent.
  glm::vec3 worldPosition = position();
  glm::quat worldRotation = rotation();
  glm::vec3 worldScale = lossyScale();
  int scene = gameObject().sceneHandle();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  world().HierarchyChanged();
  MarkDirty();
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    gameObject().scene_ = scene;  // a new root stays in the scene it was part of
  }

  // Without this the local values stay as they are and the object moves along with its new parent.
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // World scale is a product per axis, so division undoes it: 6 under a parent of 2 gives 3. An
    // axis on which the parent's scale is zero gets 0.
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    MarkDirty();
  }
  gameObject().RefreshActive();
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
  glm::quat q = FromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    MarkDirty();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  // Normalizing a zero axis would put NaN into the position and rotation.
  if (glm::length(axis) == 0) return;
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Swings the offset from `point`, then turns the object by the same amount. Around the origin,
  // 90 degrees about y takes (1, 0, 0) to (0, 0, -1).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

// Turns the object's +z axis towards the target. `worldUp` need not be unit length but must not be
// zero; a target at the object's own position changes nothing.
void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 direction = target - position();
  if (glm::length(direction) < 1e-6f) return;
  direction = glm::normalize(direction);
  // Looking straight along `up` leaves the roll undefined; pick another up then.
  if (std::abs(glm::dot(direction, glm::normalize(worldUp))) > 0.9999f) worldUp = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(direction, worldUp));
}

glm::mat4 Transform::localToWorldMatrix() const { return glm::mat4(LocalToWorld()); }

glm::quat Transform::FromEuler(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  // Read from the right: a vector is turned about z first, then x, then y. ToEuler takes the
  // matrix apart on the same order, so the two must change together.
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(glm::quat q) {
  // Rotation matrix of Ry * Rx * Rz; glm indexes [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can leave the entry just past 1, where asin gives NaN.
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
  // Angles come back in [0, 360), so a pitch of -30 reads as 330.
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
