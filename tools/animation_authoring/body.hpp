// Body: a stance described the way one thinks of it — torso angles, and where the wrists and
// ankles are — instead of bone rotations. PoseSolver turns one into a Pose; the clip tables build
// theirs by editing a few named bodies (BodyEdit). Points are model space (metres: +z towards the
// opponent, feet on y = 0); angles are degrees. The defaults are the guard: orthodox stance, left
// foot forward, body turned a little side-on, gloves at the cheekbones.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct Body {
  glm::vec3 hips{0, 0.93f, 0};
  glm::vec3 hipsTurn{0, 18, 0};
  glm::vec3 spine{4, 0, 0};
  glm::vec3 chest{4, 10, 0};
  glm::vec3 neck{0, 0, 0};
  glm::vec3 look{6, 0, 0};        // the head's model-space angles: eyes on the opponent, chin down
  bool headFollows = false;       // true: `look` is the head's local angles instead (falls, lying)
  glm::vec3 wristL{-0.09f, 1.46f, 0.3f}, wristR{0.11f, 1.45f, 0.21f};
  glm::vec3 elbowL{-0.5f, -1, -0.1f}, elbowR{0.5f, -1, -0.1f};  // directions the elbows point to
  glm::vec3 footL{-0.14f, 0.05f, 0.18f}, footR{0.16f, 0.05f, -0.18f};
  glm::vec3 kneeL{-0.1f, 0, 1}, kneeR{0.25f, 0, 1};
  glm::vec2 footAngleL{0, 10}, footAngleR{0, 40};  // model-space pitch (toes down +) and yaw of each foot
};
