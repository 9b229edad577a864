#include "game/scenes/view_anchor.hpp"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/transform.hpp"

float ViewAnchor::DistanceFor(float fieldOfView) const {
  // A field of view outside what a camera can have keeps the reference distance.
  if (!(fieldOfView > 1.0f && fieldOfView < 179.0f)) return referenceDistance;
  return referenceDistance * std::tan(glm::radians(referenceFieldOfView) * 0.5f) /
         std::tan(glm::radians(fieldOfView) * 0.5f);
}

void ViewAnchor::Place() {
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  const engine::Camera* camera = parent == cameraParent_ ? camera_.Get() : nullptr;
  if (!camera) {
    camera = parent->gameObject().GetComponent<engine::Camera>();
    if (!camera) return;
    cameraParent_ = parent;
    camera_ = camera;
  }
  // The view's half height at distance z is z × tan(fov / 2). The distance chosen keeps that
  // product as at the reference, so the offsets and the size, unchanged, fill the same share of
  // the screen.
  const float fieldOfView = camera->fieldOfView;
  if (!haveDistance_ || fieldOfView != lastFieldOfView_ || referenceFieldOfView != lastReferenceFieldOfView_ ||
      referenceDistance != lastReferenceDistance_) {
    lastDistance_ = DistanceFor(fieldOfView);
    lastFieldOfView_ = fieldOfView;
    lastReferenceFieldOfView_ = referenceFieldOfView;
    lastReferenceDistance_ = referenceDistance;
    haveDistance_ = true;
  }
  glm::vec3 local = transform().localPosition();
  // Already there: setting it again would only send the object and its children to be worked out anew.
  if (local.z == lastDistance_) return;
  local.z = lastDistance_;
  transform().SetLocalPosition(local);
}
