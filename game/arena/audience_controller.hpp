// AudienceController: one spectator of the crowd around the ring. At start it picks a random
// cheer ("Number" 0 to 4), a random playback speed and one of its looks; each frame it faces the
// ring and, whenever its cheer has carried it out of the "Idle" clip, picks the next cheer. The
// scene builder makes one per spectator and wires its fields.
//
// A spectator nobody draws is not posed: its animator culls the pose (the cheers and their
// timing go on), and while it is culled the spectator does not turn to the ring either.
//
// So that a row of spectators built from one model does not move as copies, each also starts its
// clip at a point of its own and shows its look a little taller or shorter, broader or slimmer.
// Those numbers come from a generator seeded by the spectator's own speed and id, so they add no
// draws to the World's shared stream; the cheers are still drawn from it, and since a spectator
// now leaves "Idle" at a moment of its own, when those draws happen moves with it.
#pragma once

#include <vector>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"

class AudienceController : public engine::Component {
 public:
  engine::Ref<engine::Transform> audienceTarget;  // the point the spectator faces
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::GameObject>> meshs;  // alternative looks, one shown at a time

  static constexpr int kCheerCount = 5;        // "Number" runs from 0 to kCheerCount - 1
  static constexpr float kMinSpeed = 0.75f;    // animation speed range, both ends included
  static constexpr float kMaxSpeed = 1.25f;
  static constexpr float kHeightSpread = 0.07f;  // the shown look's height: 1 ± this
  static constexpr float kBuildSpread = 0.06f;   // its width and depth: 1 ± this

  // Picks a cheer, a playback speed and a look.
  void Start() override;
  // Faces the target unless the animator is culled; picks the next cheer while out of "Idle".
  void Update() override;

 private:
  // Sets "Number" to a new random cheer.
  void PickCheer();
  // Turns to the target, unless nothing the turn depends on moved since the last one.
  void Face();

  engine::Animator::ParameterHandle number_;  // "Number", found again when the controller changes
  bool faced_ = false;  // the fields below hold the last turn
  glm::vec3 facedAt_{0.0f};
  glm::vec3 facedFrom_{0.0f};
  glm::quat facedStand_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat facedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
