// CamShake: shakes the main camera on heavy blows by moving it along its local axes over three
// authored curves, then puts it back where it rests. It sits on the main camera itself; the
// fighter animation's shake event looks it up there and calls Shake.
#pragma once

#include <glm/vec3.hpp>

#include "engine/animation_curve.hpp"
#include "engine/component.hpp"
#include "engine/routine.hpp"

class CamShake : public engine::Component {
 public:
  engine::AnimationCurve camShakeX;  // local x offset (world units per unit of intensity) over t
  engine::AnimationCurve camShakeY;
  engine::AnimationCurve camShakeZ;
  float multiplier = 1.0f;   // scales every shake
  bool randomize = false;    // each axis gets a random sign per shake
  float time = 0.5f;         // length parameter: curves are sampled over [0, time), the shake lasts
                             // time x time game seconds
  glm::vec3 initalLocalPos{0.0f};  // rest position, captured when a shake starts

  // Starts one shake of strength `intensity` (1 is the curves as drawn). A shake started while
  // another runs first puts the camera back at rest, so shakes never drift it.
  void Shake(float intensity);
  // A shake of the blow that lands a knock-down or a finisher. Its signs come from the shake that
  // the move's own clip started a moment before (or none), not from a new draw, so a seeded
  // match draws the same numbers with it as without it.
  void HeavyShake(float intensity);
  // True while a shake moves the camera.
  bool shaking() const { return running_.running(); }

 private:
  void Begin(float intensity, bool draw);
  engine::Routine ShakeRoutine(float intensity, bool draw);

  engine::RoutineHandle running_;
  glm::vec3 signs_{1.0f};  // the last shake's signs
};
