// PoseSolver: turns a Body into bone rotations on FighterModel's skeleton. The torso takes its
// angles as they are; a two-bone reach bends each arm and leg so the wrist or ankle lands on its
// point, the elbow or knee towards its pole, and the head and feet are then turned to their
// model-space angles whatever their parents do. ClipWriter calls it once per key.
#pragma once

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/arena/fighter_model.hpp"
#include "tools/animation_authoring/body.hpp"

class PoseSolver {
 public:
  static constexpr int kBones = FighterModel::kBoneCount;

  // Where every bone is: the Hips' place in model space and each bone's local rotation.
  struct Pose {
    glm::vec3 hips{0.0f};
    std::array<glm::quat, kBones> rotation;
  };

  // The pose that puts the skeleton into `body`.
  static Pose Solve(const Body& body);

 private:
  struct Frame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  static std::array<Frame, kBones> Forward(const Pose& pose);
  static void Reach(Pose& pose, int upper, glm::vec3 target, glm::vec3 pole);
  static void Orient(Pose& pose, int bone, glm::quat world);
  static glm::vec3 Planted(glm::vec3 ankle, float pitchDegrees);
};
