/*
 * Reduces a clip table to JSON curves. Clips first fills a PoseLibrary, the table's own rows
 * before the computed ones, because a pose can only start from one that is already there. Clip
 * then solves the body of each key into bone rotations, and Bone looks at one bone across those
 * solved keys to decide whether it needs curves. A pose or key name that does not resolve ends the
 * whole run with nullopt, so a caller gets the complete list or nothing.
 */
#include "tools/animation_authoring/clip_writer.hpp"

#include <cmath>
#include <iostream>
#include <string>

#include "tools/animation_authoring/pose_library.hpp"

namespace {

using nlohmann::json;
using M = FighterModel;

// glm's quaternion constructor takes w first, so this is "no rotation", the rest that Bone
// measures against.
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

// Rounding in double also removes float noise: 0.1f widens to about 0.1000000015 and comes back as
// 0.1. A tiny negative such as -0.00003 rounds to -0.0, which equals 0.0 and is therefore replaced
// by plain zero.
double ClipWriter::Round4(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;
}

std::optional<json> ClipWriter::Clips(const ClipTable& table) {
  PoseLibrary poses;
  for (const ClipTable::Pose& pose : table.poses) {
    if (!poses.Add(pose)) return std::nullopt;
  }
  if (table.computed) table.computed(poses);
  json clips = json::array();
  for (const ClipTable::Clip& clip : table.clips) {
    std::optional<json> written = Clip(clip, poses);
    if (!written) return std::nullopt;
    clips.push_back(std::move(*written));
  }
  return clips;
}

std::optional<json> ClipWriter::Clip(const ClipTable::Clip& clip, const PoseLibrary& library) {
  std::vector<PoseSolver::Pose> poses;
  std::vector<float> times;
  for (const ClipTable::Key& key : clip.keys) {
    const Body* body = library.Find(key.pose);
    if (!body) {
      std::cerr << "animation_authoring: clip '" << clip.name << "' keys unknown pose '" << key.pose << "'\n";
      return std::nullopt;
    }
    poses.push_back(PoseSolver::Solve(*body));
    times.push_back(key.time);
  }
  json bones = json::array();
  for (int b = 0; b < PoseSolver::kBones; ++b) {
    json bone = Bone(b, times, poses);
    if (!bone.is_null()) bones.push_back(std::move(bone));
  }
  json events = json::array();
  for (const ClipTable::Event& e : clip.events) events.push_back(Event(e));
  return json{{"name", clip.name},   {"length", Round4(clip.length)}, {"loop", clip.loop}, {"interpolation", "hermite"},
              {"bones", bones},      {"events", events}};
}

// The curves of bone `b` across the keys, or null when it stays at rest in every one.
json ClipWriter::Bone(int b, const std::vector<float>& times, const std::vector<PoseSolver::Pose>& poses) {
  bool rotates = false;
  bool moves = false;
  for (const PoseSolver::Pose& p : poses) {
    // The dot product with identity is just w, and q and -q both mean rest, hence the inner abs.
    // As w is the cosine of half the angle, 1e-6 lets turns below roughly 0.16 degrees count as
    // rest.
    rotates |= std::abs(std::abs(glm::dot(p.rotation[b], kIdentity)) - 1.0f) > 1e-6f;
    // Only the Hips are tested for movement, so no other bone can get a position curve.
    if (b == M::Hips) moves |= glm::length(p.hips - M::Skeleton()[b].localPosition) > 1e-5f;
  }
  // This becomes a JSON null, which Clip tests for and leaves out of the list.
  if (!rotates && !moves) return nullptr;
  json bone = {{"path", M::BonePath(b)}};
  if (moves) {
    std::vector<float> x, y, z;
    for (const PoseSolver::Pose& p : poses) {
      x.push_back(p.hips.x);
      y.push_back(p.hips.y);
      z.push_back(p.hips.z);
    }
    bone["position"] = {{"x", Curve(times, x)}, {"y", Curve(times, y)}, {"z", Curve(times, z)}};
  }
  if (rotates) {
    std::vector<float> x, y, z, w;
    glm::quat previous = poses.front().rotation[b];
    for (const PoseSolver::Pose& p : poses) {
      // q and -q are the same rotation; keep neighbours in one hemisphere so the curves take
      // the short way between them.
      glm::quat q = p.rotation[b];
      // The comparison is with the sign already chosen for the key before, not the solver's raw
      // one, so a flip carries on through the following keys.
      if (glm::dot(q, previous) < 0) q = -q;
      previous = q;
      x.push_back(q.x);
      y.push_back(q.y);
      z.push_back(q.z);
      w.push_back(q.w);
    }
    bone["quaternion"] = {{"x", Curve(times, x)}, {"y", Curve(times, y)}, {"z", Curve(times, z)}, {"w", Curve(times, w)}};
  }
  return bone;
}

// Both vectors must be equally long, as the times drive the index. Each point becomes a
// two-element array, [time, value].
json ClipWriter::Curve(const std::vector<float>& times, const std::vector<float>& values) {
  json points = json::array();
  for (std::size_t i = 0; i < times.size(); ++i) points.push_back({Round4(times[i]), Round4(values[i])});
  return points;
}

json ClipWriter::Event(const ClipTable::Event& event) {
  json e = {{"time", Round4(event.time)}, {"functionName", event.function}};
  // Tests whether a number was given, not its value, so an explicit 0 is still written.
  if (event.number) e["floatParameter"] = Round4(*event.number);
  if (event.text) e["stringParameter"] = event.text;
  return e;
}
