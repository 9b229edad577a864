// AnimationClip: authored motion for one model. It keys the local positions and rotations of bone
// objects found by path under the animator's object, optionally the motion of the model's root
// (used when the animator applies root motion) and carries events at authored times. Clips are
// content: the AnimatorController loader reads them from JSON and the Animator samples them; they
// never change once loaded.
//
// JSON form of one clip (every field but "name" is optional):
//   {"name": "Jab", "length": 0.5, "loop": false, "interpolation": "linear",
//    "bones": [{"path": "Spine/RightArm",
//               "position": {"x": <curve>, "y": <curve>, "z": <curve>},
//               "rotation": {"x": <curve>, "y": <curve>, "z": <curve>}}],       Euler degrees, or
//               "quaternion": {"x": <curve>, "y": <curve>, "z": <curve>, "w": <curve>}
//    "rootMotion": {"x": <curve>, "y": <curve>, "z": <curve>},
//    "events": [{"time": 0.25, "functionName": "Hit", "floatParameter": 0, "intParameter": 0,
//                "stringParameter": ""}]}
// A <curve> is anything AnimationCurve::FromJson reads, or a bare [[t, v], ...] list joined by the
// clip's "interpolation": "linear" (straight segments, the default) or "hermite" (smooth through
// the points). Axes left out of "position" or Euler "rotation" keep the bone's bind pose; a
// quaternion needs all four. Without "length" the clip lasts until its last key or event (1 second
// when everything sits at time 0). Bad parts (a curve, an event, a bone) are logged and dropped.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_curve.hpp"
#include "engine/animation_event.hpp"

namespace engine {

enum class ClipRotation : uint8_t { None, Euler, Quaternion };

// The curves of one bone in one clip.
struct BoneCurves {
  std::string path;  // child names from the animator's object down, "Hips/Spine"; "" is the object
  int bone = -1;     // index into the controller's bone table, filled in when a controller takes it
  uint8_t positionMask = 0;  // bit i set: position[i] (x, y, z) is keyed
  AnimationCurve position[3];
  ClipRotation rotationMode = ClipRotation::None;
  uint8_t rotationMask = 0;  // bit i set: rotation[i] is keyed
  AnimationCurve rotation[4];  // Euler degrees (x, y, z) or a quaternion (x, y, z, w)
  bool sharedKeyTimes = false;  // every keyed curve has its keys at the same times
};

class AnimationClip {
 public:
  // Reads one clip; `where` starts every error line; `defaultName` is used when "name" is missing
  // (clips written inline in a state take the state's name). Nullopt only when nothing usable is left.
  static std::optional<AnimationClip> FromJson(const nlohmann::json& json, std::string_view where,
                                               std::string_view defaultName = {});

  // True when the clip keys any axis of the root's motion.
  bool hasRootMotion() const { return rootMotionMask != 0; }
  // The root's position `t` seconds into the clip (axes not keyed read 0).
  glm::vec3 SampleRootMotion(float t) const;
  // Puts the events in time order (the animator relies on it); the loader calls it.
  void SortEvents();

  std::string name;
  float length = 1.0f;       // seconds, above 0
  std::optional<bool> loop;  // unset: the state decides (not looping when it does not say either)
  std::vector<BoneCurves> bones;
  uint8_t rootMotionMask = 0;  // bit i set: rootMotion[i] (x, y, z) is keyed
  AnimationCurve rootMotion[3];
  std::vector<AnimationEvent> events;  // in time order
};

}  // namespace engine
