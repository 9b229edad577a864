#include "tools/animation_authoring/fighter_animation_authoring.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <iostream>
#include <sstream>
#include <utility>

#include "engine/file_system.hpp"
#include "engine/transform.hpp"
#include "game/arena/fighter_model.hpp"

namespace {

using nlohmann::json;
using glm::quat;
using glm::vec2;
using glm::vec3;
using M = FighterModel;

constexpr int kBones = FighterModel::kBoneCount;
const quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// ---- Poses ------------------------------------------------------------------------------------

// Where every bone is: the Hips' place in model space and each bone's local rotation.
struct Pose {
  vec3 hips{0.0f};
  std::array<quat, kBones> rotation;
};

struct Frame {
  vec3 position{0.0f};
  quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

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

// Model-space frames of every bone (forward kinematics; parents come first in the table).
std::array<Frame, kBones> Solve(const Pose& pose) {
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
void Reach(Pose& pose, int upper, vec3 target, vec3 pole) {
  const auto& bones = M::Skeleton();
  const auto frames = Solve(pose);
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
void Orient(Pose& pose, int bone, quat world) {
  const auto frames = Solve(pose);
  pose.rotation[bone] = glm::inverse(frames[M::Skeleton()[bone].parent].rotation) * world;
}

// A body described the way one thinks of a stance: torso angles, and where the wrists and ankles
// are. Points are model space (metres); angles are degrees. The defaults are the guard: orthodox
// stance, left foot forward, body turned a little side-on, gloves at the cheekbones.
struct Body {
  vec3 hips{0, 0.93f, 0};
  vec3 hipsTurn{0, 18, 0};
  vec3 spine{4, 0, 0};
  vec3 chest{4, 10, 0};
  vec3 neck{0, 0, 0};
  vec3 look{6, 0, 0};         // the head's model-space angles: eyes on the opponent, chin down
  bool headFollows = false;   // true: `look` is the head's local angles instead (falls, lying)
  vec3 wristL{-0.09f, 1.46f, 0.3f}, wristR{0.11f, 1.45f, 0.21f};
  vec3 elbowL{-0.5f, -1, -0.1f}, elbowR{0.5f, -1, -0.1f};  // directions the elbows point to
  vec3 footL{-0.14f, 0.05f, 0.18f}, footR{0.16f, 0.05f, -0.18f};
  vec3 kneeL{-0.1f, 0, 1}, kneeR{0.25f, 0, 1};
  vec2 footAngleL{0, 10}, footAngleR{0, 40};  // model-space pitch (toes down +) and yaw of each foot
};

// A foot on the floor that tips (heel up, or toes up) would sink its toe or heel into the canvas;
// raise the ankle so the lowest corner of the sole stays at floor level. Feet in the air keep
// their target.
vec3 Planted(vec3 ankle, float pitchDegrees) {
  constexpr float kSole = 0.05f, kToe = 0.175f, kHeel = 0.075f;  // metres from the ankle, see FighterModel
  if (ankle.y > kSole + 0.02f) return ankle;
  const float p = glm::radians(pitchDegrees);
  const float toe = -kSole * std::cos(p) - kToe * std::sin(p);
  const float heel = -kSole * std::cos(p) + kHeel * std::sin(p);
  ankle.y += std::max(0.0f, -kSole - std::min(toe, heel));
  return ankle;
}

Pose Make(const Body& body) {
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

// ---- Clips ------------------------------------------------------------------------------------

struct Key {
  float time;  // seconds
  Body body;
};

double Round4(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0.0" in the file
}

json Event(float time, const char* function) { return {{"time", Round4(time)}, {"functionName", function}}; }
json Event(float time, const char* function, float value) {
  json e = Event(time, function);
  e["floatParameter"] = Round4(value);
  return e;
}
json Event(float time, const char* function, const char* sound) {
  json e = Event(time, function);
  e["stringParameter"] = sound;
  return e;
}

// The rush of a glove or a shin through the air, just before it lands.
json Swing(float time) { return Event(time, "PlaySFX", "Whoosh"); }

json Curve(const std::vector<float>& times, const std::vector<float>& values) {
  json points = json::array();
  for (std::size_t i = 0; i < times.size(); ++i) points.push_back({Round4(times[i]), Round4(values[i])});
  return points;
}

// One clip. Every bone that leaves its rest pose is keyed on all four quaternion axes at every
// key time (the animator samples such bones with one search), the Hips' position likewise.
json Clip(const std::string& name, float length, bool loop, const std::vector<Key>& keys,
          const std::vector<json>& events = {}) {
  std::vector<Pose> poses;
  std::vector<float> times;
  for (const Key& k : keys) {
    poses.push_back(Make(k.body));
    times.push_back(k.time);
  }
  json bones = json::array();
  const auto& skeleton = M::Skeleton();
  for (int b = 0; b < kBones; ++b) {
    bool rotates = false;
    bool moves = false;
    for (const Pose& p : poses) {
      rotates |= std::abs(std::abs(glm::dot(p.rotation[b], kIdentity)) - 1.0f) > 1e-6f;
      if (b == M::Hips) moves |= glm::length(p.hips - skeleton[b].localPosition) > 1e-5f;
    }
    if (!rotates && !moves) continue;
    json bone = {{"path", M::BonePath(b)}};
    if (moves) {
      std::vector<float> x, y, z;
      for (const Pose& p : poses) {
        x.push_back(p.hips.x);
        y.push_back(p.hips.y);
        z.push_back(p.hips.z);
      }
      bone["position"] = {{"x", Curve(times, x)}, {"y", Curve(times, y)}, {"z", Curve(times, z)}};
    }
    if (rotates) {
      std::vector<float> x, y, z, w;
      quat previous = poses.front().rotation[b];
      for (const Pose& p : poses) {
        // q and -q are the same rotation; keep neighbours in one hemisphere so the curves take
        // the short way between them.
        quat q = p.rotation[b];
        if (glm::dot(q, previous) < 0) q = -q;
        previous = q;
        x.push_back(q.x);
        y.push_back(q.y);
        z.push_back(q.z);
        w.push_back(q.w);
      }
      bone["quaternion"] = {{"x", Curve(times, x)}, {"y", Curve(times, y)}, {"z", Curve(times, z)}, {"w", Curve(times, w)}};
    }
    bones.push_back(std::move(bone));
  }
  return {{"name", name},       {"length", Round4(length)}, {"loop", loop}, {"interpolation", "hermite"},
          {"bones", bones},     {"events", json(events)}};
}

// The same keys played backwards (walking back is walking forward in reverse).
std::vector<Key> Reversed(std::vector<Key> keys, float length) {
  for (Key& k : keys) k.time = length - k.time;
  std::reverse(keys.begin(), keys.end());
  return keys;
}

// ---- Controller pieces ------------------------------------------------------------------------

json Param(const char* name, const char* type) { return {{"name", name}, {"type", type}}; }

json If(const char* parameter) { return {{"mode", "if"}, {"parameter", parameter}}; }
json IfNot(const char* parameter) { return {{"mode", "ifNot"}, {"parameter", parameter}}; }
json Compare(const char* mode, const char* parameter, float threshold) {
  return {{"mode", mode}, {"parameter", parameter}, {"threshold", threshold}};
}

// A transition on conditions alone.
json When(const char* from, const char* to, const std::vector<json>& conditions, float fade) {
  json t = {{"from", from}, {"to", to}, {"conditions", json(conditions)}, {"duration", Round4(fade)}};
  // A trigger fired while its state already plays restarts it; refusing would leave the trigger
  // set and replay the state late, after the fighter went back to idle.
  if (std::string_view(from) == "any state") t["canTransitionToSelf"] = true;
  return t;
}
// A transition once the source state reached `exitTime` (normalized), plus any conditions.
json After(const char* from, const char* to, float exitTime, float fade, const std::vector<json>& conditions = {}) {
  return {{"from", from},          {"to", to},           {"conditions", json(conditions)},
          {"hasExitTime", true},   {"exitTime", Round4(exitTime)}, {"duration", Round4(fade)}};
}

json State(const std::string& name, bool loop) { return {{"name", name}, {"clip", name}, {"loop", loop}}; }

// ---- The fighter's poses ----------------------------------------------------------------------

Body Guard() { return Body{}; }

// The guard, bobbing down by `drop` metres (idle bounce, crouches).
Body Guard(float drop) {
  Body b;
  b.hips.y -= drop;
  b.wristL.y -= drop * 0.6f;
  b.wristR.y -= drop * 0.6f;
  return b;
}

// Lying on the back after a fall, feet towards the opponent; `lift` raises the body off the
// canvas (the bounce).
Body Lying(float lift = 0, float hipsZ = -0.25f) {
  Body b;
  b.hips = {0, 0.13f + lift, hipsZ};
  b.hipsTurn = {-88 + lift * 60, 0, 0};
  b.spine = {0, 0, 0};
  b.chest = {0, 0, 0};
  b.headFollows = true;
  b.look = {10, 0, 0};
  b.wristL = {-0.62f, 0.13f + lift, hipsZ - 0.45f};
  b.wristR = {0.62f, 0.13f + lift, hipsZ - 0.4f};
  b.elbowL = {-0.3f, 1, 0};
  b.elbowR = {0.3f, 1, 0};
  b.footL = {-0.17f, 0.07f + lift * 1.5f, hipsZ + 0.86f};
  b.footR = {0.16f, 0.07f + lift * 1.5f, hipsZ + 0.84f};
  b.kneeL = b.kneeR = {0, 1, 0};
  b.footAngleL = {-80, -10};
  b.footAngleR = {-80, 15};
  return b;
}

json FighterClips() {
  json clips = json::array();
  const Body g = Guard();

  clips.push_back(Clip("Ready", 1.0f, true, {{0, g}}));

  {
    Body down = Guard(0.03f);
    down.wristL += vec3(0.01f, 0, -0.01f);
    down.wristR += vec3(-0.01f, 0, 0.01f);
    clips.push_back(Clip("Idle", 0.8f, true, {{0, g}, {0.4f, down}, {0.8f, g}}));
  }

  {
    // A quick shuffle: each foot plants, slides back under the body while the root moves on
    // (1.5 m/s, 0.6 m per cycle), then swings forward again.
    std::vector<Key> keys;
    const float cycle = 0.4f;
    const float slide = 0.3f;  // metres a planted foot travels in half a cycle
    for (int i = 0; i <= 4; ++i) {
      const float t = cycle * i / 4;
      const float phase = float(i) / 4;  // 0..1
      Body b = Guard(i % 2 == 1 ? 0.03f : 0.015f);
      auto foot = [&](float ph, float centre) {
        // ph 0..0.5 planted (front to back), 0.5..1 swinging (back to front, lifted).
        if (ph <= 0.5f) return vec3(0, 0.05f, centre + slide / 2 - slide * (ph / 0.5f));
        const float s = (ph - 0.5f) / 0.5f;
        return vec3(0, 0.05f + 0.08f * std::sin(s * glm::pi<float>()), centre - slide / 2 + slide * s);
      };
      b.footL = foot(phase, 0.18f) + vec3(-0.14f, 0, 0);
      b.footR = foot(std::fmod(phase + 0.5f, 1.0f), -0.18f) + vec3(0.16f, 0, 0);
      keys.push_back({t, b});
    }
    clips.push_back(Clip("WalkForward", cycle, true, keys));
    clips.push_back(Clip("WalkBack", cycle, true, Reversed(keys, cycle)));
  }

  {
    // Punch1: the right straight. The hips and shoulders turn through, the lead foot steps in and
    // the right glove travels to the opponent's chin.
    Body load = Guard(0.02f);
    load.chest.y = 16;
    load.wristR = {0.13f, 1.38f, 0.16f};
    Body hit = g;
    hit.hips = {0, 0.92f, 0.1f};
    hit.hipsTurn = {0, -8, 0};
    hit.spine = {8, -12, 0};
    hit.chest = {4, -22, 0};
    hit.wristR = {0.02f, 1.5f, 0.86f};
    hit.elbowR = {0.4f, -1, 0};
    hit.wristL = {-0.07f, 1.44f, 0.3f};
    hit.footL.z += 0.1f;
    hit.footR.z += 0.04f;
    hit.footAngleR = {22, 10};
    Body hold = hit;
    hold.wristR = {0.03f, 1.49f, 0.8f};
    clips.push_back(Clip("Punch1", 0.55f, false, {{0, g}, {0.1f, load}, {0.24f, hit}, {0.32f, hold}, {0.55f, g}},
                         {Event(0.1f, "AddForce", 0.5f), Swing(0.13f), Event(0.24f, "Check4Hit")}));
  }

  {
    // Punch2: the left hook. The elbow comes up level, the glove sweeps across to the jaw.
    Body load = Guard(0.03f);
    load.hipsTurn.y = 8;
    load.chest.y = 2;
    load.wristL = {-0.3f, 1.4f, 0.22f};
    load.elbowL = {-1, 0.1f, -0.3f};
    Body swing = g;
    swing.hipsTurn.y = 30;
    swing.chest.y = 20;
    swing.wristL = {-0.24f, 1.5f, 0.52f};
    swing.elbowL = {-1, 0.3f, 0};
    Body hit = g;
    hit.hips.z = 0.05f;
    hit.hipsTurn.y = 38;
    hit.chest = {6, 30, -4};
    hit.wristL = {0.04f, 1.5f, 0.7f};
    hit.elbowL = {-0.8f, 0.3f, 0.2f};
    hit.footL.z += 0.05f;
    hit.footAngleL = {10, 40};
    Body follow = hit;
    follow.chest.y = 36;
    follow.wristL = {0.17f, 1.47f, 0.56f};
    clips.push_back(Clip("Punch2", 0.6f, false,
                         {{0, g}, {0.11f, load}, {0.19f, swing}, {0.27f, hit}, {0.36f, follow}, {0.6f, g}},
                         {Swing(0.15f), Event(0.27f, "Check4Hit")}));
  }

  {
    // Punch3: the right uppercut that finishes the chain: dip, load low, drive up through the
    // legs with a step in.
    Body load = Guard(0.09f);
    load.hipsTurn.y = 30;
    load.spine = {12, 10, -6};
    load.chest = {8, 18, -6};
    load.wristR = {0.17f, 1.05f, 0.16f};
    load.elbowR = {0.3f, -1, -0.4f};
    Body hit = g;
    hit.hips = {0, 0.96f, 0.16f};
    hit.hipsTurn = {0, -12, 0};
    hit.spine = {2, -14, 4};
    hit.chest = {-4, -24, 4};
    hit.look = {-4, 0, 0};
    hit.wristR = {0.02f, 1.62f, 0.74f};
    hit.elbowR = {0.2f, -1, 0.5f};
    hit.wristL = {-0.08f, 1.45f, 0.3f};
    hit.footL.z += 0.14f;
    hit.footR.z += 0.08f;
    hit.footAngleR = {28, 5};
    Body hold = hit;
    hold.wristR = {0.03f, 1.66f, 0.68f};
    clips.push_back(Clip("Punch3", 0.8f, false, {{0, g}, {0.16f, load}, {0.36f, hit}, {0.46f, hold}, {0.8f, g}},
                         {Event(0.14f, "AddForce", 1.0f), Swing(0.22f), Event(0.36f, "Check4Hit"), Event(0.36f, "CamShake", 0.5f)}));
  }

  {
    // Kick1: the right front kick to the body; the knee comes up first, then the sole drives out.
    Body chamber = g;
    chamber.hipsTurn.y = 6;
    chamber.spine.x = -4;
    chamber.footR = {0.1f, 0.58f, 0.2f};
    chamber.kneeR = {0, 1, 1};
    chamber.footAngleR = {30, 0};
    Body hit = chamber;
    hit.hips.z = 0.05f;
    hit.spine.x = -14;
    hit.chest.x = -4;
    hit.wristL = {-0.1f, 1.42f, 0.24f};
    hit.wristR = {0.12f, 1.38f, 0.18f};
    hit.footR = {0.08f, 1.05f, 0.86f};
    hit.footAngleR = {-55, 0};
    Body back = chamber;
    back.footR = {0.1f, 0.6f, 0.3f};
    clips.push_back(Clip("Kick1", 0.65f, false, {{0, g}, {0.13f, chamber}, {0.3f, hit}, {0.4f, back}, {0.65f, g}},
                         {Swing(0.17f), Event(0.3f, "Check4Hit")}));
  }

  {
    // Kick2: the left roundhouse to the head. The hips turn over, the body leans away and the
    // shin swings round through the target.
    Body chamber = g;
    chamber.hipsTurn = {0, 55, -12};
    chamber.spine = {0, 0, -8};
    chamber.chest = {2, 0, -6};
    chamber.footL = {-0.38f, 0.72f, 0.2f};
    chamber.kneeL = {-0.4f, 1, 0.6f};
    chamber.footAngleL = {40, 60};
    chamber.footR = {0.14f, 0.05f, -0.12f};
    chamber.footAngleR = {0, 100};
    chamber.wristL = {-0.3f, 1.2f, 0.0f};
    Body hit = chamber;
    hit.hipsTurn = {0, 72, -20};
    hit.spine = {0, -6, -16};
    hit.chest = {0, -10, -8};
    hit.footL = {0.06f, 1.45f, 0.8f};
    hit.kneeL = {-0.3f, 1, 0.2f};
    hit.footAngleL = {40, 80};
    hit.wristL = {-0.36f, 1.0f, -0.2f};
    hit.wristR = {0.04f, 1.45f, 0.24f};
    Body follow = hit;
    follow.footL = {0.3f, 1.2f, 0.5f};
    Body recover = chamber;
    recover.footL = {-0.25f, 0.45f, 0.12f};
    clips.push_back(Clip("Kick2", 0.75f, false,
                         {{0, g}, {0.14f, chamber}, {0.34f, hit}, {0.44f, follow}, {0.58f, recover}, {0.75f, g}},
                         {Swing(0.2f), Event(0.34f, "Check4Hit"), Event(0.34f, "CamShake", 0.5f)}));
  }

  {
    // Kick3: the right high roundhouse with a step in, the heaviest kick.
    Body step = g;
    step.hips = {0, 0.91f, 0.1f};
    step.footL = {-0.12f, 0.05f, 0.32f};
    step.footAngleL = {0, -30};
    Body chamber = step;
    chamber.hips = {0, 0.93f, 0.15f};
    chamber.hipsTurn = {0, -55, 12};
    chamber.spine = {0, 0, 8};
    chamber.chest = {2, -6, 6};
    chamber.footR = {0.36f, 0.75f, 0.25f};
    chamber.kneeR = {0.4f, 1, 0.6f};
    chamber.footAngleR = {40, -60};
    chamber.footAngleL = {0, -70};
    chamber.wristR = {0.32f, 1.2f, 0.0f};
    Body hit = chamber;
    hit.hipsTurn = {0, -75, 20};
    hit.spine = {0, 6, 16};
    hit.chest = {0, 8, 8};
    hit.footR = {-0.06f, 1.52f, 0.95f};
    hit.kneeR = {0.3f, 1, 0.2f};
    hit.footAngleR = {40, -80};
    hit.wristR = {0.38f, 1.0f, -0.1f};
    hit.wristL = {-0.06f, 1.45f, 0.3f};
    Body follow = hit;
    follow.footR = {-0.3f, 1.25f, 0.6f};
    Body recover = chamber;
    recover.footR = {0.25f, 0.45f, 0.1f};
    clips.push_back(Clip("Kick3", 0.85f, false,
                         {{0, g}, {0.12f, step}, {0.22f, chamber}, {0.4f, hit}, {0.5f, follow}, {0.65f, recover}, {0.85f, g}},
                         {Event(0.12f, "AddForce", 0.8f), Swing(0.26f), Event(0.4f, "Check4Hit"), Event(0.4f, "CamShake", 0.7f)}));
  }

  {
    // JumpKick: the flight itself is the fighter's own jump (it rises 1 m in 0.2 s and falls at
    // 3 m/s), which also calls the impact 0.15 s after the top. So the clip carries no impact of
    // its own — it would land the kick twice — only the shake and the dust of the landing.
    Body crouch = Guard(0.11f);
    crouch.wristL = {-0.2f, 1.15f, 0.1f};
    crouch.wristR = {0.2f, 1.15f, 0.05f};
    Body tuck = g;
    tuck.footL = {-0.12f, 0.45f, 0.1f};
    tuck.footR = {0.12f, 0.52f, 0.25f};
    tuck.kneeL = tuck.kneeR = {0, 1, 1};
    tuck.footAngleL = tuck.footAngleR = {30, 0};
    Body kick = tuck;
    kick.spine.x = -14;
    kick.chest.x = -8;
    kick.footR = {0.05f, 0.98f, 0.92f};
    kick.footAngleR = {-50, 0};
    kick.footL = {-0.12f, 0.48f, -0.05f};
    kick.kneeL = {0, 0, 1};
    Body hold = kick;
    hold.footR = {0.05f, 0.92f, 0.86f};
    Body reachDown = g;
    reachDown.footL = {-0.14f, 0.07f, 0.2f};
    reachDown.footR = {0.16f, 0.07f, -0.14f};
    Body land = Guard(0.1f);
    clips.push_back(Clip("JumpKick", 0.75f, false,
                         {{0, g}, {0.06f, crouch}, {0.2f, tuck}, {0.35f, kick}, {0.43f, hold}, {0.55f, reachDown},
                          {0.62f, land}, {0.75f, g}},
                         {Swing(0.24f), Event(0.35f, "CamShake", 0.8f), Event(0.56f, "ShowDustEffectLand")}));
  }

  {
    // GroundPunch: drop to a knee and hammer the opponent lying in front.
    Body dip = g;
    dip.hips = {0, 0.72f, 0.1f};
    dip.spine = {25, 0, 0};
    dip.chest = {15, 10, 0};
    dip.footL = {-0.15f, 0.05f, 0.42f};
    dip.footR = {0.16f, 0.07f, -0.4f};
    dip.footAngleR = {55, 20};
    dip.wristR = {0.25f, 1.25f, 0.2f};
    dip.elbowR = {0.6f, 0.3f, -0.5f};
    Body hit = dip;
    hit.hips = {0, 0.6f, 0.15f};
    hit.spine = {35, -10, 0};
    hit.chest = {20, -15, 0};
    hit.look = {40, 0, 0};
    hit.wristR = {0.04f, 0.32f, 0.8f};
    hit.elbowR = {0.3f, -0.2f, -1};
    hit.wristL = {-0.15f, 0.95f, 0.45f};
    Body hold = hit;
    hold.wristR = {0.05f, 0.36f, 0.76f};
    clips.push_back(Clip("GroundPunch", 0.8f, false, {{0, g}, {0.18f, dip}, {0.36f, hit}, {0.46f, hold}, {0.8f, g}},
                         {Event(0.16f, "AddForce", 0.5f), Swing(0.24f), Event(0.36f, "Check4Hit")}));
  }

  {
    // GroundKick: a stomp on the opponent lying in front.
    Body raise = g;
    raise.spine.x = -4;
    raise.footR = {0.08f, 0.6f, 0.45f};
    raise.kneeR = {0, 1, 1};
    raise.footAngleR = {0, 0};
    Body hit = raise;
    hit.hips.y = 0.9f;
    hit.spine.x = 10;
    hit.look = {35, 0, 0};
    hit.footR = {0.05f, 0.2f, 0.74f};
    hit.footAngleR = {10, 0};
    Body hold = hit;
    clips.push_back(Clip("GroundKick", 0.7f, false, {{0, g}, {0.15f, raise}, {0.32f, hit}, {0.42f, hold}, {0.7f, g}},
                         {Swing(0.2f), Event(0.32f, "Check4Hit")}));
  }

  {
    // Jump and its landing: the fighter's own jump moves the root; the landing waits for
    // "Grounded".
    Body crouch = Guard(0.11f);
    Body tuck = g;
    tuck.footL = {-0.14f, 0.45f, 0.12f};
    tuck.footR = {0.14f, 0.45f, 0.0f};
    tuck.kneeL = tuck.kneeR = {0, 1, 1};
    tuck.wristL.y += 0.1f;
    tuck.wristR.y += 0.1f;
    Body reachDown = g;
    reachDown.footL = {-0.14f, 0.08f, 0.16f};
    reachDown.footR = {0.16f, 0.08f, -0.12f};
    clips.push_back(Clip("Jump", 0.55f, false, {{0, g}, {0.06f, crouch}, {0.2f, tuck}, {0.45f, reachDown}, {0.55f, reachDown}}));
    clips.push_back(Clip("JumpLand", 0.35f, false, {{0, reachDown}, {0.08f, Guard(0.1f)}, {0.35f, g}},
                         {Event(0.01f, "ShowDustEffectLand")}));
  }

  {
    // The knock-down in three phases, matching the fighter's flight: launched up and back,
    // falling back towards the canvas, and the landing on the back (where it stays until told to
    // get up).
    Body snap = g;
    snap.hips.z = -0.05f;
    snap.hipsTurn = {-12, 0, 0};
    snap.spine = {-15, 0, 0};
    snap.chest = {-15, 0, 0};
    snap.look = {-35, 0, 0};
    snap.headFollows = true;
    snap.wristL = {-0.45f, 1.5f, -0.05f};
    snap.wristR = {0.45f, 1.55f, -0.1f};
    snap.elbowL = {-1, 0, 0};
    snap.elbowR = {1, 0, 0};
    snap.footL = {-0.12f, 0.18f, 0.35f};
    snap.footR = {0.12f, 0.22f, 0.28f};
    snap.footAngleL = snap.footAngleR = {-10, 0};
    Body airborne = snap;
    airborne.hips = {0, 0.9f, -0.1f};
    airborne.hipsTurn = {-35, 0, 0};
    airborne.spine = {-15, 0, 0};
    airborne.chest = {-10, 0, 0};
    airborne.look = {-15, 0, 0};
    airborne.wristL = {-0.5f, 1.3f, -0.55f};
    airborne.wristR = {0.5f, 1.35f, -0.5f};
    airborne.footL = {-0.13f, 0.35f, 0.58f};
    airborne.footR = {0.13f, 0.3f, 0.52f};
    airborne.kneeL = airborne.kneeR = {0, 1, 0.5f};
    airborne.footAngleL = airborne.footAngleR = {-40, 0};
    clips.push_back(Clip("KnockDown_Up", 0.25f, false, {{0, g}, {0.08f, snap}, {0.25f, airborne}}));

    Body falling = airborne;
    falling.hips = {0, 0.5f, -0.2f};
    falling.hipsTurn = {-68, 0, 0};
    falling.spine = {-5, 0, 0};
    falling.chest = {-5, 0, 0};
    falling.look = {15, 0, 0};
    falling.wristL = {-0.55f, 0.6f, -0.8f};
    falling.wristR = {0.55f, 0.65f, -0.75f};
    falling.footL = {-0.15f, 0.3f, 0.6f};
    falling.footR = {0.14f, 0.25f, 0.58f};
    falling.footAngleL = falling.footAngleR = {-70, 0};
    clips.push_back(Clip("KnockDown_Down", 0.35f, false, {{0, airborne}, {0.35f, falling}}));

    clips.push_back(Clip("KnockDown_End", 0.5f, false,
                         {{0, Lying()}, {0.1f, Lying(0.05f)}, {0.25f, Lying()}, {0.5f, Lying()}},
                         {Event(0.02f, "ShowDustEffectLand")}));

    // Getting up: sit up, rock forward onto the feet, rise into the guard (about 1.2 s; the fighter waits
    // 1.3 s before it moves again).
    Body sit = Lying();
    sit.hips = {0, 0.16f, -0.25f};
    sit.hipsTurn = {-25, 0, 0};
    sit.spine = {20, 0, 0};
    sit.chest = {12, 0, 0};
    sit.look = {5, 0, 0};
    sit.headFollows = false;
    sit.wristL = {-0.34f, 0.2f, -0.32f};
    sit.wristR = {0.34f, 0.2f, -0.32f};
    sit.elbowL = {-1, 0.3f, -0.5f};
    sit.elbowR = {1, 0.3f, -0.5f};
    sit.footL = {-0.16f, 0.05f, 0.3f};
    sit.footR = {0.16f, 0.05f, 0.25f};
    sit.kneeL = sit.kneeR = {0, 1, 0.4f};
    sit.footAngleL = {0, -5};
    sit.footAngleR = {0, 10};
    // Rocking forward onto both feet into a squat keeps the knees up and the feet on the canvas
    // all the way from sitting to standing.
    Body rock = sit;
    rock.hips = {0, 0.28f, -0.08f};
    rock.hipsTurn = {5, 0, 0};
    rock.spine = {35, 0, 0};
    rock.chest = {15, 0, 0};
    rock.look = {10, 0, 0};
    rock.wristL = {-0.2f, 0.75f, 0.4f};
    rock.wristR = {0.2f, 0.75f, 0.38f};
    rock.elbowL = {-1, -1, 0};
    rock.elbowR = {1, -1, 0};
    rock.footL = {-0.15f, 0.05f, 0.22f};
    rock.footR = {0.16f, 0.05f, 0.16f};
    rock.kneeL = rock.kneeR = {0, 1, 1};
    Body squat = rock;
    squat.hips = {0, 0.55f, 0.0f};
    squat.hipsTurn = {10, 10, 0};
    squat.spine = {25, 0, 0};
    squat.chest = {8, 5, 0};
    squat.wristL = {-0.15f, 0.95f, 0.35f};
    squat.wristR = {0.15f, 0.95f, 0.3f};
    squat.footR = {0.16f, 0.05f, -0.04f};
    squat.footAngleR = {0, 25};
    Body rise = g;
    rise.hips.y = 0.8f;
    rise.spine.x = 18;
    rise.wristL = {-0.15f, 1.15f, 0.3f};
    rise.wristR = {0.15f, 1.15f, 0.25f};
    clips.push_back(Clip("StandUp", 1.2f, false,
                         {{0, Lying()}, {0.12f, Lying()}, {0.36f, sit}, {0.55f, rock}, {0.75f, squat}, {0.95f, rise}, {1.2f, g}}));
  }

  {
    // Defend: the shell — chin down, gloves together in front of the face, a small recoil.
    Body shell = Guard(0.04f);
    shell.spine.x = 12;
    shell.chest = {8, 4, 0};
    shell.look = {22, 0, 0};
    shell.wristL = {-0.07f, 1.45f, 0.22f};
    shell.wristR = {0.07f, 1.45f, 0.22f};
    shell.elbowL = {-0.2f, -1, 0.2f};
    shell.elbowR = {0.2f, -1, 0.2f};
    Body recoil = shell;
    recoil.hips.z = -0.06f;
    recoil.wristL.z -= 0.04f;
    recoil.wristR.z -= 0.04f;
    clips.push_back(Clip("Defend", 0.45f, false, {{0, g}, {0.05f, shell}, {0.12f, recoil}, {0.3f, shell}, {0.45f, g}}));
  }

  {
    // Hit1: a shot to the head snaps it back and to the side. Hit2: a body shot folds the fighter.
    Body snap = g;
    snap.hips.z = -0.06f;
    snap.spine = {-8, 0, 0};
    snap.chest = {-8, 18, 4};
    snap.look = {-28, -22, 12};
    snap.wristL = {-0.22f, 1.32f, 0.18f};
    snap.wristR = {0.26f, 1.3f, 0.12f};
    Body settle = snap;
    settle.look = {-8, -8, 4};
    settle.chest = {0, 12, 0};
    clips.push_back(Clip("Hit1", 0.45f, false, {{0, g}, {0.07f, snap}, {0.2f, settle}, {0.45f, g}}));

    Body fold = Guard(0.06f);
    fold.hips.z = -0.08f;
    fold.spine = {26, 0, 0};
    fold.chest = {12, 6, 0};
    fold.look = {25, 0, 0};
    fold.wristL = {-0.1f, 1.05f, 0.22f};
    fold.wristR = {0.12f, 1.05f, 0.2f};
    Body hold = fold;
    hold.spine.x = 20;
    clips.push_back(Clip("Hit2", 0.5f, false, {{0, g}, {0.08f, fold}, {0.25f, hold}, {0.5f, g}}));
  }

  {
    // Death: a stagger back, the knees go, and a long fall onto the back that stays down.
    Body snap = g;
    snap.hips.z = -0.06f;
    snap.spine = {-12, 0, 0};
    snap.chest = {-10, 10, 0};
    snap.look = {-35, -15, 0};
    snap.wristL = {-0.3f, 1.3f, 0.1f};
    snap.wristR = {0.3f, 1.3f, 0.05f};
    Body stagger = g;
    stagger.hips = {0, 0.78f, -0.15f};
    stagger.hipsTurn = {-15, 0, 0};
    stagger.spine = {-5, 0, 0};
    stagger.chest = {-5, 0, 0};
    stagger.look = {-20, 10, 0};
    stagger.wristL = {-0.35f, 0.9f, -0.05f};
    stagger.wristR = {0.35f, 0.9f, -0.05f};
    stagger.footL = {-0.14f, 0.05f, 0.1f};
    stagger.footR = {0.16f, 0.05f, -0.05f};
    Body falling = stagger;
    falling.hips = {0, 0.45f, -0.35f};
    falling.hipsTurn = {-58, 0, 0};
    falling.look = {0, 0, 0};
    falling.headFollows = true;
    falling.wristL = {-0.55f, 0.55f, -0.9f};
    falling.wristR = {0.55f, 0.6f, -0.85f};
    falling.footL = {-0.15f, 0.1f, 0.35f};
    falling.footR = {0.15f, 0.15f, 0.3f};
    falling.kneeL = falling.kneeR = {0, 1, 0.5f};
    falling.footAngleL = falling.footAngleR = {-50, 0};
    Body still = Lying(0, -0.45f);
    still.look = {10, 40, 0};
    clips.push_back(Clip("Death", 1.3f, false,
                         {{0, g}, {0.1f, snap}, {0.38f, stagger}, {0.62f, falling}, {0.8f, Lying(0, -0.45f)},
                          {0.92f, Lying(0.05f, -0.45f)}, {1.05f, Lying(0, -0.45f)}, {1.3f, still}},
                         {Event(0.05f, "PlaySFX", "KnockDownVoice"), Event(0.8f, "PlaySFX", "Drop"),
                          Event(0.8f, "ShowDustEffectLand")}));
  }

  {
    // The victory dances, all looping.
    Body square = g;
    square.hipsTurn = {0, 0, 0};
    square.chest = {0, 0, 0};
    square.look = {-12, 0, 0};
    square.footL = {-0.16f, 0.05f, 0.06f};
    square.footR = {0.16f, 0.05f, -0.04f};
    square.footAngleL = {0, -10};
    square.footAngleR = {0, 10};
    square.kneeL = {-0.2f, 0, 1};
    square.kneeR = {0.2f, 0, 1};

    // Dance0: both gloves thrown up, bouncing on the toes.
    Body up = square;
    up.hips.y = 0.96f;
    up.wristL = {-0.32f, 2.08f, 0.08f};
    up.wristR = {0.32f, 2.08f, 0.08f};
    up.elbowL = {-1, 0, 0};
    up.elbowR = {1, 0, 0};
    Body down = up;
    down.hips.y = 0.9f;
    down.wristL = {-0.36f, 1.9f, 0.12f};
    down.wristR = {0.36f, 1.9f, 0.12f};
    clips.push_back(Clip("Dance0", 1.0f, true, {{0, up}, {0.25f, down}, {0.5f, up}, {0.75f, down}, {1.0f, up}}));

    // Dance1: one glove pumping at a time, the hips swaying with it.
    Body leftUp = square;
    leftUp.hips.x = -0.04f;
    leftUp.chest.z = 6;
    leftUp.wristL = {-0.26f, 2.05f, 0.12f};
    leftUp.elbowL = {-1, 0, 0};
    leftUp.wristR = {0.24f, 1.2f, 0.22f};
    Body rightUp = square;
    rightUp.hips.x = 0.04f;
    rightUp.chest.z = -6;
    rightUp.wristR = {0.26f, 2.05f, 0.12f};
    rightUp.elbowR = {1, 0, 0};
    rightUp.wristL = {-0.24f, 1.2f, 0.22f};
    Body middle = square;
    middle.hips.y = 0.9f;
    middle.wristL = {-0.25f, 1.55f, 0.2f};
    middle.wristR = {0.25f, 1.55f, 0.2f};
    clips.push_back(Clip("Dance1", 1.2f, true, {{0, leftUp}, {0.3f, middle}, {0.6f, rightUp}, {0.9f, middle}, {1.2f, leftUp}}));

    // Dance2: the shuffle — gloves low, the feet switching fast.
    Body a = g;
    a.wristL = {-0.24f, 1.15f, 0.28f};
    a.wristR = {0.24f, 1.15f, 0.26f};
    a.look = {0, -10, 0};
    a.footL = {-0.15f, 0.05f, 0.16f};
    a.footR = {0.16f, 0.05f, -0.14f};
    Body lift = a;
    lift.hips.y = 0.95f;
    lift.footL = {-0.15f, 0.12f, 0.0f};
    lift.footR = {0.16f, 0.12f, 0.02f};
    lift.look = {0, 0, 0};
    Body b = a;
    b.footL = {-0.15f, 0.05f, -0.14f};
    b.footR = {0.16f, 0.05f, 0.16f};
    b.look = {0, 10, 0};
    clips.push_back(Clip("Dance2", 0.8f, true, {{0, a}, {0.2f, lift}, {0.4f, b}, {0.6f, lift}, {0.8f, a}}));

    // Dance3: flexing for the crowd — double biceps, a turn each way, a crunch in the middle.
    Body flex = square;
    flex.chest.x = -6;
    flex.wristL = {-0.36f, 1.76f, 0.06f};
    flex.wristR = {0.36f, 1.76f, 0.06f};
    flex.elbowL = {-1, 0, 0};
    flex.elbowR = {1, 0, 0};
    Body left = flex;
    left.hipsTurn.y = -25;
    left.chest.y = -15;
    Body crunch = square;
    crunch.hips.y = 0.9f;
    crunch.spine.x = 16;
    crunch.look = {10, 0, 0};
    crunch.wristL = {-0.12f, 1.22f, 0.32f};
    crunch.wristR = {0.12f, 1.22f, 0.32f};
    crunch.elbowL = {-1, -0.3f, 0.5f};
    crunch.elbowR = {1, -0.3f, 0.5f};
    Body right = flex;
    right.hipsTurn.y = 25;
    right.chest.y = 15;
    clips.push_back(Clip("Dance3", 1.6f, true, {{0, flex}, {0.4f, left}, {0.8f, crunch}, {1.2f, right}, {1.6f, flex}}));
  }
  return clips;
}

// ---- Spectators and referee -------------------------------------------------------------------

// Standing at ease: square on, arms by the sides.
Body Standing() {
  Body b;
  b.hips = {0, 0.965f, 0};
  b.hipsTurn = {0, 0, 0};
  b.spine = {0, 0, 0};
  b.chest = {0, 0, 0};
  b.look = {0, 0, 0};
  b.wristL = {-0.28f, 0.93f, 0.04f};
  b.wristR = {0.28f, 0.93f, 0.04f};
  b.elbowL = {-0.2f, 0, -1};
  b.elbowR = {0.2f, 0, -1};
  b.footL = {-0.12f, 0.05f, 0};
  b.footR = {0.12f, 0.05f, 0};
  b.kneeL = b.kneeR = {0, 0, 1};
  b.footAngleL = {0, -8};
  b.footAngleR = {0, 8};
  return b;
}

}  // namespace

const std::vector<std::string>& FighterAnimationAuthoring::MoveStates() {
  static const std::vector<std::string> kMoves{"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3",
                                               "JumpKick", "GroundPunch", "GroundKick"};
  return kMoves;
}

json FighterAnimationAuthoring::Build() {
  json parameters = json::array();
  for (const std::string& move : MoveStates()) parameters.push_back(Param(move.c_str(), "trigger"));
  for (const char* name : {"Jump", "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "StandUp", "Defend", "Hit1",
                           "Hit2", "Death", "Dance0", "Dance1", "Dance2", "Dance3", "Idle"}) {
    parameters.push_back(Param(name, "trigger"));
  }
  json grounded = Param("Grounded", "bool");
  grounded["default"] = true;
  parameters.push_back(grounded);
  for (const char* name : {"Falling", "KickActive", "isDead", "StartAnim"}) parameters.push_back(Param(name, "bool"));
  parameters.push_back(Param("MoveSpeed", "float"));

  json states = json::array();
  states.push_back(State("Ready", true));
  for (const char* name : {"Idle", "WalkForward", "WalkBack"}) states.push_back(State(name, true));
  for (const std::string& move : MoveStates()) states.push_back(State(move, false));
  for (const char* name : {"Jump", "JumpLand", "KnockDown_Up", "KnockDown_Down", "KnockDown_End", "StandUp",
                           "Defend", "Hit1", "Hit2", "Death"}) {
    states.push_back(State(name, false));
  }
  for (const char* name : {"Dance0", "Dance1", "Dance2", "Dance3"}) states.push_back(State(name, true));

  // Any-state transitions are tried in this order, so the ones that must win come first: death,
  // then the knock-down phases (the landing before a stand-up fired in the same frame), then the
  // jump kick, which the fighter fires together with "Jump" and which consumes both.
  json t = json::array();
  t.push_back(When("any state", "Death", {If("Death")}, 0.1f));
  t.push_back(When("any state", "KnockDown_Up", {If("KnockDown_Up")}, 0.05f));
  t.push_back(When("any state", "KnockDown_Down", {If("KnockDown_Down")}, 0.1f));
  t.push_back(When("any state", "KnockDown_End", {If("KnockDown_End")}, 0.05f));
  t.push_back(When("any state", "StandUp", {If("StandUp"), IfNot("isDead")}, 0.15f));
  t.push_back(When("any state", "JumpKick", {If("JumpKick"), If("Jump")}, 0.05f));
  t.push_back(When("any state", "JumpKick", {If("JumpKick")}, 0.05f));
  t.push_back(When("any state", "Jump", {If("Jump")}, 0.05f));
  t.push_back(When("any state", "Hit1", {If("Hit1")}, 0.05f));
  t.push_back(When("any state", "Hit2", {If("Hit2")}, 0.05f));
  t.push_back(When("any state", "Defend", {If("Defend")}, 0.05f));
  for (const std::string& move : MoveStates()) {
    if (move != "JumpKick") t.push_back(When("any state", move.c_str(), {If(move.c_str())}, 0.05f));
  }
  for (const char* dance : {"Dance0", "Dance1", "Dance2", "Dance3"}) t.push_back(When("any state", dance, {If(dance)}, 0.2f));
  t.push_back(When("any state", "Idle", {If("Idle")}, 0.15f));

  // Locomotion: "MoveSpeed" is 1 walking forward, -1 walking back, 0 standing.
  for (const char* rest : {"Ready", "Idle"}) {
    t.push_back(When(rest, "WalkForward", {Compare("greater", "MoveSpeed", 0.5f)}, 0.1f));
    t.push_back(When(rest, "WalkBack", {Compare("less", "MoveSpeed", -0.5f)}, 0.1f));
  }
  // The two fighters leave the ready pose at different moments, so their idles never bob in step.
  t.push_back(When("Ready", "Idle", {If("StartAnim")}, 0.1f));
  t.push_back(When("WalkForward", "WalkBack", {Compare("less", "MoveSpeed", -0.5f)}, 0.1f));
  t.push_back(When("WalkForward", "Idle", {Compare("less", "MoveSpeed", 0.5f)}, 0.1f));
  t.push_back(When("WalkBack", "WalkForward", {Compare("greater", "MoveSpeed", 0.5f)}, 0.1f));
  t.push_back(When("WalkBack", "Idle", {Compare("greater", "MoveSpeed", -0.5f)}, 0.1f));

  for (const std::string& move : MoveStates()) t.push_back(After(move.c_str(), "Idle", 0.92f, 0.1f));
  // The jump holds its last frame in the air until the fighter reports the landing.
  t.push_back(After("Jump", "JumpLand", 0.5f, 0.05f, {If("Grounded")}));
  t.push_back(After("JumpLand", "Idle", 0.9f, 0.1f));
  for (const char* back : {"StandUp", "Defend", "Hit1", "Hit2"}) t.push_back(After(back, "Idle", 0.9f, 0.12f));

  return {{"parameters", parameters},
          {"clips", FighterClips()},
          {"defaultState", "Ready"},
          {"states", states},
          {"transitions", t}};
}

json FighterAnimationAuthoring::BuildSpectator() {
  json clips = json::array();
  const Body stand = Standing();
  {
    Body left = stand;
    left.hips.x = -0.025f;
    left.look = {0, -15, 0};
    Body right = stand;
    right.hips.x = 0.025f;
    right.look = {-4, 12, 0};
    clips.push_back(Clip("Idle", 2.0f, true, {{0, stand}, {0.7f, left}, {1.4f, right}, {2.0f, stand}}));
  }
  {
    Body up = stand;
    up.look = {-15, 0, 0};
    up.wristL = {-0.3f, 2.0f, 0.12f};
    up.wristR = {0.3f, 2.0f, 0.12f};
    up.elbowL = {-1, 0, 0};
    up.elbowR = {1, 0, 0};
    Body pump = up;
    pump.hips.y = 0.93f;
    pump.wristL = {-0.34f, 1.82f, 0.16f};
    pump.wristR = {0.34f, 1.82f, 0.16f};
    clips.push_back(Clip("Cheer", 1.2f, false, {{0, stand}, {0.2f, up}, {0.45f, pump}, {0.7f, up}, {0.95f, pump}, {1.2f, stand}}));
  }
  {
    Body apart = stand;
    apart.wristL = {-0.2f, 1.28f, 0.3f};
    apart.wristR = {0.2f, 1.28f, 0.3f};
    apart.elbowL = {-1, -1, 0};
    apart.elbowR = {1, -1, 0};
    Body together = apart;
    together.wristL.x = -0.05f;
    together.wristR.x = 0.05f;
    std::vector<Key> keys{{0, stand}, {0.15f, apart}};
    for (int i = 0; i < 4; ++i) {
      keys.push_back({0.25f + i * 0.2f, together});
      keys.push_back({0.35f + i * 0.2f, apart});
    }
    keys.push_back({1.2f, stand});
    clips.push_back(Clip("Clap", 1.2f, false, keys));
  }
  {
    Body wave = stand;
    wave.look = {-8, 10, 0};
    wave.wristR = {0.45f, 1.95f, 0.1f};
    wave.elbowR = {1, -0.5f, 0};
    Body across = wave;
    across.wristR = {0.18f, 2.0f, 0.12f};
    clips.push_back(Clip("Wave", 1.2f, false, {{0, stand}, {0.2f, wave}, {0.45f, across}, {0.7f, wave}, {0.95f, across}, {1.2f, stand}}));
  }
  {
    Body crouch = stand;
    crouch.hips.y = 0.86f;
    crouch.wristL = {-0.3f, 1.6f, 0.15f};
    crouch.wristR = {0.3f, 1.6f, 0.15f};
    crouch.elbowL = {-1, 0, 0};
    crouch.elbowR = {1, 0, 0};
    Body air = crouch;
    air.hips.y = 1.12f;
    air.footL.y = 0.2f;
    air.footR.y = 0.2f;
    air.wristL = {-0.3f, 2.15f, 0.1f};
    air.wristR = {0.3f, 2.15f, 0.1f};
    clips.push_back(Clip("Jump", 1.0f, false, {{0, stand}, {0.2f, crouch}, {0.4f, air}, {0.6f, crouch}, {0.8f, air}, {1.0f, stand}}));
  }

  json states = json::array();
  states.push_back(State("Idle", true));
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) states.push_back(State(name, false));
  // "Number" picks what the spectator does at the end of each idle pass: 0 keeps idling,
  // 1 cheers, 2 claps, 3 waves, 4 jumps; every variant returns to "Idle".
  json t = json::array();
  int number = 1;
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) {
    t.push_back(After("Idle", name, 0.95f, 0.2f, {Compare("equals", "Number", float(number++))}));
  }
  for (const char* name : {"Cheer", "Clap", "Wave", "Jump"}) t.push_back(After(name, "Idle", 0.95f, 0.2f));
  json number0 = Param("Number", "int");
  number0["default"] = 0;
  return {{"parameters", json::array({number0})}, {"clips", clips}, {"defaultState", "Idle"}, {"states", states}, {"transitions", t}};
}

json FighterAnimationAuthoring::BuildReferee() {
  json clips = json::array();
  Body stand = Standing();
  stand.wristL = {-0.22f, 1.0f, 0.12f};
  stand.wristR = {0.22f, 1.0f, 0.12f};
  stand.footL = {-0.14f, 0.05f, 0};
  stand.footR = {0.14f, 0.05f, 0};
  {
    Body lean = stand;
    lean.spine.x = 6;
    lean.look = {8, 0, 0};
    clips.push_back(Clip("Idle", 2.0f, true, {{0, stand}, {1.0f, lean}, {2.0f, stand}}));
  }
  {
    // A side step to the right at the referee's pace (0.8 m/s, 0.48 m per cycle): the right foot
    // steps out, then the left closes up.
    const float cycle = 0.6f;
    const float step = 0.24f;
    std::vector<Key> keys;
    for (int i = 0; i <= 6; ++i) {
      const float phase = float(i) / 6;
      Body b = stand;
      b.hips.y = 0.955f + 0.01f * std::cos(phase * 4 * glm::pi<float>());
      auto foot = [&](float ph, float inner, float side) {
        // ph 0..0.5 swinging outwards (lifted), 0.5..1 planted and sliding back under the body.
        if (ph <= 0.5f) {
          const float s = ph / 0.5f;
          return vec3(side * (inner + step * s), 0.05f + 0.06f * std::sin(s * glm::pi<float>()), 0);
        }
        return vec3(side * (inner + step * (1 - (ph - 0.5f) / 0.5f)), 0.05f, 0);
      };
      b.footR = foot(phase, 0.01f, 1);
      // The left foot plants while the right swings: it slides from the centre outwards to the
      // left, then swings back in.
      const float lp = std::fmod(phase + 0.5f, 1.0f);
      b.footL = lp <= 0.5f ? vec3(-(0.01f + step * (1 - lp / 0.5f)), 0.05f + 0.06f * std::sin(lp / 0.5f * glm::pi<float>()), 0)
                           : vec3(-(0.01f + step * ((lp - 0.5f) / 0.5f)), 0.05f, 0);
      keys.push_back({cycle * phase, b});
    }
    clips.push_back(Clip("WalkRight", cycle, true, keys));
    clips.push_back(Clip("WalkLeft", cycle, true, Reversed(keys, cycle)));
  }
  json states = json::array();
  for (const char* name : {"Idle", "WalkRight", "WalkLeft"}) states.push_back(State(name, true));
  json t = json::array();
  t.push_back(When("Idle", "WalkRight", {If("Right")}, 0.15f));
  t.push_back(When("Idle", "WalkLeft", {If("Left")}, 0.15f));
  t.push_back(When("WalkRight", "Idle", {IfNot("Right")}, 0.15f));
  t.push_back(When("WalkLeft", "Idle", {IfNot("Left")}, 0.15f));
  return {{"parameters", json::array({Param("Right", "bool"), Param("Left", "bool")})},
          {"clips", clips},
          {"defaultState", "Idle"},
          {"states", states},
          {"transitions", t}};
}

namespace {

// Object keys in reading order (names and sources before details); others follow alphabetically.
int KeyRank(const std::string& key) {
  static const char* const kOrder[] = {"name",       "type",          "default",     "from",       "to",
                                       "clip",       "loop",          "conditions",  "mode",       "parameter",
                                       "threshold",  "hasExitTime",   "exitTime",    "duration",   "canTransitionToSelf",
                                       "length",     "interpolation", "events",      "time",       "functionName",
                                       "path",       "position",      "quaternion",  "x",          "y",
                                       "z",          "w"};
  const auto* it = std::find(std::begin(kOrder), std::end(kOrder), key);
  return int(it - std::begin(kOrder));
}

std::vector<std::string> OrderedKeys(const json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return KeyRank(a) < KeyRank(b); });
  return keys;
}

// `value` on one line, object keys in reading order.
void Inline(std::ostream& out, const json& value) {
  if (value.is_object()) {
    out << "{";
    bool first = true;
    for (const std::string& key : OrderedKeys(value)) {
      out << (first ? "" : ", ") << json(key).dump() << ": ";
      first = false;
      Inline(out, value[key]);
    }
    out << "}";
  } else if (value.is_array()) {
    out << "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out << (i ? ", " : "");
      Inline(out, value[i]);
    }
    out << "]";
  } else {
    out << value.dump();
  }
}

}  // namespace

std::string FighterAnimationAuthoring::Format(const json& controller) {
  std::ostringstream out;
  out << "{\n";
  // The small lists first, the long clips last.
  static const char* const kSections[] = {"parameters", "defaultState", "states", "transitions", "clips"};
  bool firstKey = true;
  for (const char* key : kSections) {
    if (!controller.contains(key)) continue;
    const json& section = controller[key];
    out << (firstKey ? "" : ",\n") << "  " << json(key).dump() << ": ";
    firstKey = false;
    if (!section.is_array()) {
      Inline(out, section);
      continue;
    }
    out << "[";
    bool firstItem = true;
    for (const json& item : section) {
      out << (firstItem ? "\n" : ",\n") << "    ";
      firstItem = false;
      if (!item.is_object() || !item.contains("bones")) {
        Inline(out, item);
        continue;
      }
      // A clip: its fields on one line, then one line per bone.
      out << "{";
      for (const std::string& field : OrderedKeys(item)) {
        if (field == "bones") continue;
        out << json(field).dump() << ": ";
        Inline(out, item[field]);
        out << ", ";
      }
      out << "\"bones\": [";
      const json& bones = item["bones"];
      for (std::size_t b = 0; b < bones.size(); ++b) {
        out << (b ? ",\n      " : "\n      ");
        Inline(out, bones[b]);
      }
      out << "\n    ]}";
    }
    out << "\n  ]";
  }
  out << "\n}\n";
  return out.str();
}

const std::vector<FighterAnimationAuthoring::File>& FighterAnimationAuthoring::Files() {
  static const std::vector<File> kFiles{{"fighter.json", &Build}, {"spectator.json", &BuildSpectator},
                                        {"referee.json", &BuildReferee}};
  return kFiles;
}

bool FighterAnimationAuthoring::WriteFiles(const std::string& folder) {
  engine::FileSystem& disk = engine::FileSystem::Disk();
  if (!disk.CreateDirectories(folder)) {
    std::cerr << "animation_authoring: cannot create " << folder << "\n";
    return false;
  }
  for (const File& file : Files()) {
    const std::string path = folder + "/" + file.name;
    if (!disk.WriteFile(path, Format(file.build()))) {
      std::cerr << "animation_authoring: cannot write " << path << "\n";
      return false;
    }
  }
  return true;
}
