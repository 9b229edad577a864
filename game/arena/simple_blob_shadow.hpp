// SimpleBlobShadow: the dark disc under a fighter. It keeps the height it had at start and tracks
// the ground position of one bone (the fighter's hips), so it stays under the body through steps,
// pushes and falls. Each fighter detaches its shadow at start and hands it a bone through
// SetFollowBone; the referee walks between the two shadows.
#pragma once

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"

class SimpleBlobShadow : public engine::Component {
 public:
  engine::Ref<engine::Transform> followBone;  // the bone whose ground position the shadow takes
  glm::vec3 initalPosition{0.0f};             // world position at start; its height is kept

  // Remembers the starting position, whose height the shadow keeps.
  void Start() override;
  // After the animators have posed the bones, so the shadow sits under this frame's pose.
  void LateUpdate() override;

  // Tracks `newFollowBone` from the next frame on (null: the shadow stays where it is).
  void SetFollowBone(engine::Transform* newFollowBone);
};
