// ViewAnchor: keeps an object that hangs in front of its camera (the power gauge) at the same place
// and size on screen whatever the camera's field of view. The ring camera widens and narrows its
// view to frame the fighters; an object at a fixed distance would grow, shrink and slide off the
// bottom edge with it. Each frame the anchor moves the object along the view axis so that the view's
// height at the object stays what it is at `referenceFieldOfView`. The duel builder puts it on the
// gauge's root, a child of the camera's object.
#pragma once

#include "engine/camera.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

class ViewAnchor : public engine::Component {
 public:
  using Component::Component;

  float referenceFieldOfView = 50.0f;  // vertical degrees the object's layout was made for
  float referenceDistance = 2.0f;      // its distance from the camera at that field of view

  void Start() override { Place(); }
  void LateUpdate() override { Place(); }

  // The distance that shows the object as at the reference, for a vertical field of view in degrees.
  float DistanceFor(float fieldOfView) const;

 private:
  void Place();

  // The parent's camera as found last, and the parent it was found on.
  const engine::Transform* cameraParent_ = nullptr;
  engine::Ref<const engine::Camera> camera_;
  // The distance worked out last, and the field of view and reference it was worked out for.
  float lastFieldOfView_ = 0, lastReferenceFieldOfView_ = 0, lastReferenceDistance_ = 0, lastDistance_ = 0;
  bool haveDistance_ = false;
};
