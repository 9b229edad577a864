// RefreeMovement: the referee, who shuffles sideways along the ring to stay between the fighters.
// Each frame he faces the ring at a fixed angle and, when he is further than `distance` from his
// desired spot, steps towards it with the walk flag "Right" or "Left" set on his animator. The
// desired x is the sum of the two blob shadows' x — with the fighters either side of the ring
// centre that keeps him near the middle, drifting towards whoever is pushed back. He keeps to his
// line upstage of the fighters (his z never changes), so nobody walks through him. He is hidden
// when the camera turns around the ring ("Rotate Camera" at 1), as he would block the view. The
// scene builder makes one and wires its fields.
#pragma once

#include <glm/vec3.hpp>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"

class RefreeMovement : public engine::Component {
 public:
  engine::Ref<engine::Transform> playerShadow;
  engine::Ref<engine::Transform> botShadow;
  engine::Ref<engine::Animator> animator;
  glm::vec3 desiredPosition{0.0f};  // world units; recomputed every frame
  glm::vec3 offset{0.0f};           // world units added to the desired spot; rests only with y, z 0
  // World units: the dead zone around the desired spot. Wide enough that the half metre a walk-up
  // moves the sum of the shadows does not send him across behind the blows of every combo.
  float distance = 0.9f;
  engine::Ref<engine::GameObject> mesh;  // the visible model

  static constexpr float kYaw = -140.0f;        // degrees the referee always faces
  static constexpr float kStepSeconds = 1.25f;  // game seconds to walk one world unit

  // Shows the model unless the camera turns around the ring; his animator skips the pose while
  // nobody draws him.
  void Start() override;
  // Faces the ring and steps towards the desired spot, or stands inside the dead zone.
  void Update() override;

 private:
  // The walk flags of the animator's controller, found again when the controller changes.
  void FindWalkFlags(engine::Animator& anim);
  engine::Animator::ParameterHandle right_, left_;
};
