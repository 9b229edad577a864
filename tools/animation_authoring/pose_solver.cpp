#include "tools/animation_authoring/pose_solver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/transform.hpp"

namespace {

using glm::quat;
using glm::vec3;
using M = FighterModel;

const quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

quat Euler(vec3 degrees) { return engine::Transform::FromEuler(degrees); }

// The smallest rotation taking unit vector `from` onto unit vector `to`.
quat FromTo(vec3 from, vec3 to) {
  const float d = glm::dot(from, to);
  if (d < -0.99999f) {
    vec3 axis = glm::cross(vec3(1, 0, 0), from);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(vec3(0, 0, 1), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const vec3 c = glm::cross(from, to);
  return glm::normalize(quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

PoseSolver::Pose PoseSolver::Solve(const Body& body) {
  Pose pose;
  pose.rotation.fill(kIdentity);
  pose.hips = body.hips;
  pose.rotation[M::Hips] = Euler(body.hipsTurn);
  pose.rotation[M::Spine] = Euler(body.spine);
  pose.rotation[M::Chest] = Euler(body.chest);
  pose.rotation[M::Neck] = Euler(body.neck);
  if (body.headFollows) {
    pose.rotation[M::Head] = Euler(body.look);
  } else {
    Orient(pose, M::Head, Euler(body.look));
  }
  Reach(pose, M::UpperArmL, body.wristL, body.elbowL);
  Reach(pose, M::UpperArmR, body.wristR, body.elbowR);
  Reach(pose, M::UpperLegL, Planted(body.footL, body.footAngleL.x), body.kneeL);
  Reach(pose, M::UpperLegR, Planted(body.footR, body.footAngleR.x), body.kneeR);
  Orient(pose, M::FootL, Euler(vec3(body.footAngleL.x, body.footAngleL.y, 0)));
  Orient(pose, M::FootR, Euler(vec3(body.footAngleR.x, body.footAngleR.y, 0)));
  return pose;
}

// Model-space frames of every bone (forward kinematics; parents come first in the table).
std::array<PoseSolver::Frame, PoseSolver::kBones> PoseSolver::Forward(const Pose& pose) {
  std::array<Frame, kBones> f;
  const auto& bones = M::Skeleton();
  for (int b = 0; b < kBones; ++b) {
    const int p = bones[b].parent;
    if (p < 0) {
      f[b].position = pose.hips;
      f[b].rotation = pose.rotation[b];
    } else {
      f[b].position = f[p].position + f[p].rotation * bones[b].localPosition;
      f[b].rotation = f[p].rotation * pose.rotation[b];
    }
  }
  return f;
}

// Bends the limb starting at `upper` (upper bone, lower bone, end bone) so the end bone's origin
// reaches `target`, the middle joint pointing towards `pole`. Out of reach: the limb points at
// the target, straight.
void PoseSolver::Reach(Pose& pose, int upper, vec3 target, vec3 pole) {
  const auto& bones = M::Skeleton();
  const auto frames = Forward(pose);
  const float l1 = glm::length(bones[upper + 1].localPosition);
  const float l2 = glm::length(bones[upper + 2].localPosition);
  const vec3 start = frames[upper].position;
  vec3 toTarget = target - start;
  float d = glm::length(toTarget);
  const vec3 u = d > 1e-5f ? toTarget / d : vec3(0, -1, 0);
  d = std::clamp(d, std::abs(l1 - l2) + 1e-3f, l1 + l2 - 1e-4f);
  const float a = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
  const float h = std::sqrt(std::max(0.0f, l1 * l1 - a * a));
  vec3 v = pole - glm::dot(pole, u) * u;
  if (glm::length(v) < 1e-4f) v = glm::cross(u, vec3(1, 0, 0));
  v = glm::normalize(v);
  const vec3 joint = start + a * u + h * v;
  const vec3 end = start + d * u;
  const quat parent = frames[bones[upper].parent].rotation;
  const quat q1 = FromTo(vec3(0, -1, 0), glm::normalize(glm::inverse(parent) * (joint - start)));
  pose.rotation[upper] = q1;
  pose.rotation[upper + 1] = FromTo(vec3(0, -1, 0), glm::normalize(glm::inverse(parent * q1) * (end - joint)));
}

// Turns `bone` so its model-space rotation is `world` whatever its parents do.
void PoseSolver::Orient(Pose& pose, int bone, quat world) {
  const auto frames = Forward(pose);
  pose.rotation[bone] = glm::inverse(frames[M::Skeleton()[bone].parent].rotation) * world;
}

// A foot on the floor that tips (heel up, or toes up) would sink its toe or heel into the canvas;
// raise the ankle so the lowest corner of the sole stays at floor level. Feet in the air keep
// their target.
vec3 PoseSolver::Planted(vec3 ankle, float pitchDegrees) {
  constexpr float kSole = 0.05f, kToe = 0.175f, kHeel = 0.075f;  // metres from the ankle, see FighterModel
  if (ankle.y > kSole + 0.02f) return ankle;
  const float p = glm::radians(pitchDegrees);
  const float toe = -kSole * std::cos(p) - kToe * std::sin(p);
  const float heel = -kSole * std::cos(p) + kHeel * std::sin(p);
  ankle.y += std::max(0.0f, -kSole - std::min(toe, heel));
  return ankle;
}
