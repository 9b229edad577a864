/*
 * Builds a set of fixed starting bodies and derives others by editing copies of stored ones. The
 * constructor runs first, so table poses can name those bodies as bases, and a pose made from
 * another must be added after it. Both ways of adding end in the same insert, which keeps the
 * first body under a name.
 */
#include "tools/animation_authoring/pose_library.hpp"

#include <iostream>

namespace {

// Lying on the back after a fall, feet towards the opponent; `lift` raises the body off the
// canvas (the bounce), `hipsZ` is how far back the fall ended.
Body Lying(float lift, float hipsZ) {
  Body b;
  b.hips = {0, 0.13f + lift, hipsZ};
  // A lift of 0.05 gives -85 degrees instead of -88, so the bounce also tips the torso slightly
  // off flat.
  b.hipsTurn = {-88 + lift * 60, 0, 0};
  b.spine = {0, 0, 0};
  b.chest = {0, 0, 0};
  // The solver then applies look relative to the neck, so the head lies back with the torso.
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

// Standing at ease: square on, arms by the sides (the crowd, the referee).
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

PoseLibrary::PoseLibrary() {
  bodies_["guard"] = Body{};
  bodies_["standing"] = Standing();
  bodies_["lying"] = Lying(0, -0.25f);
  bodies_["lying.bounce"] = Lying(0.05f, -0.25f);
  bodies_["lying.far"] = Lying(0, -0.45f);
  bodies_["lying.far.bounce"] = Lying(0.05f, -0.45f);
}

bool PoseLibrary::Add(const std::string& name, const Body& body) {
  if (!bodies_.emplace(name, body).second) {
    std::cerr << "animation_authoring: pose '" << name << "' is defined twice\n";
    return false;
  }
  return true;
}

bool PoseLibrary::Add(const ClipTable::Pose& pose) {
  const Body* base = Find(pose.base);
  if (!base) {
    std::cerr << "animation_authoring: pose '" << pose.name << "' starts from unknown pose '" << pose.base << "'\n";
    return false;
  }
  // Edits go to a copy, so the base stays unchanged for other poses built on it.
  Body body = *base;
  for (const BodyEdit& e : pose.edits) e.ApplyTo(body);
  return Add(pose.name, body);
}

const Body* PoseLibrary::Find(std::string_view name) const {
  // Map nodes don't move, so the returned pointer stays valid while more poses are added.
  auto it = bodies_.find(name);
  return it == bodies_.end() ? nullptr : &it->second;
}
