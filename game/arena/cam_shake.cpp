#include "game/arena/cam_shake.hpp"

#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"

void CamShake::Shake(float intensity) { Begin(intensity, true); }

void CamShake::HeavyShake(float intensity) { Begin(intensity, false); }

void CamShake::Begin(float intensity, bool draw) {
  if (running_.running()) {
    // Capturing the rest position mid-shake would make the offset of this frame permanent.
    running_.Stop();
    transform().SetLocalPosition(initalLocalPos);
  }
  running_ = StartRoutine(ShakeRoutine(intensity, draw));
}

engine::Routine CamShake::ShakeRoutine(float intensity, bool draw) {
  initalLocalPos = transform().localPosition();
  // Drawn on every shake, randomize or not, so a seeded match draws the same numbers either way.
  if (draw) {
    for (int axis = 0; axis < 3; ++axis) signs_[axis] = engine::PresentationRandom::Get().Range(0, 2) == 0 ? -1.0f : 1.0f;
  }
  const glm::vec3 signs = randomize ? signs_ : glm::vec3(1.0f);
  const float scale = intensity * multiplier;
  float t = 0;
  while (t < time) {
    glm::vec3 offset(camShakeX.Evaluate(t), camShakeY.Evaluate(t), camShakeZ.Evaluate(t));
    transform().SetLocalPosition(initalLocalPos + offset * scale * signs);
    t += engine::Time::deltaTime() / time;
    co_await engine::NextFrame{};
  }
  transform().SetLocalPosition(initalLocalPos);
}
