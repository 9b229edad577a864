// CameraSettings: the authored look of the ring camera — rig and camera layout, the follow rate,
// the half-turn and end-of-match angles, the swing and shake curves and the confetti — read from
// content/camera.json. The scene builder loads it once and applies it to the rig's CameraFollow,
// the main camera's CamShake and Camera, and the confetti's ParticleSystem.
#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/animation_curve.hpp"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine
class CameraFollow;
class CamShake;

struct CameraSettings {
  // Follow and turns.
  float damp = 3.0f;          // share of the remaining distance per game second
  float turnAngle = 180.0f;   // degrees of one half turn
  float turnSpeed = 270.0f;   // degrees per game second
  float victoryYaw = -50.0f;  // degrees, end-of-match yaw when the player won
  float defeatYaw = 30.0f;    // degrees, when the player lost
  glm::vec3 swingCameraPosition{0.0f, 4.0f, -6.0f};  // the camera under the rig after the swing
  float swingCameraPitch = 25.0f;                     // and its pitch, degrees
  engine::AnimationCurve movementCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // The main camera under the rig.
  glm::vec3 cameraLocalPosition{0.0f, 2.6f, -6.5f};  // world units from the rig
  glm::vec3 cameraLocalEuler{12.0f, 0.0f, 0.0f};     // degrees; pitch looks down at the ring
  float fieldOfView = 50.0f;                         // vertical, degrees
  // The framing zoom (see CameraFollow): metres of canvas kept beyond the outermost fighter on
  // each side, and the narrowest and widest vertical field of view it may choose.
  float framingMargin = 0.5f;
  float minFieldOfView = 40.0f;
  float maxFieldOfView = 66.0f;

  // Shake.
  engine::AnimationCurve camShakeX, camShakeY, camShakeZ;  // world units over t in [0, shakeTime)
  float shakeMultiplier = 1.0f;
  bool shakeRandomize = false;
  float shakeTime = 0.5f;

  // Confetti of a victory.
  std::string confettiPreset = "confetti";
  float confettiDuration = 2.0f;  // seconds of emission
  float confettiLifetime = 3.0f;  // seconds each piece lives

  // The settings of `file` under content/. The document reads
  //   {"follow": {"damp": 3},
  //    "turn": {"angle": 180, "speed": 270},
  //    "endOfMatch": {"victoryYaw": -50, "defeatYaw": 30, "movementCurve": <curve>},
  //    "camera": {"localPosition": [x, y, z], "localEuler": [pitch, yaw, roll], "fieldOfView": 50},
  //    "shake": {"x": <curve>, "y": <curve>, "z": <curve>, "multiplier": 1, "randomize": false,
  //              "time": 0.5},
  //    "confetti": {"preset": "confetti", "duration": 2, "lifetime": 3}}
  // where <curve> is any form engine::AnimationCurve::FromJson reads. Every field is optional and
  // keeps the default above; a field that does not read is reported with an error line naming the
  // file and field and keeps its default, as does everything when the file is missing.
  static CameraSettings Load(std::string_view file = "camera.json");
  // As Load, from a parsed document; `file` names it in error lines.
  static CameraSettings Parse(const nlohmann::json& doc, std::string_view file);

  // Copies the follow, turn and swing values onto `follow`.
  void ApplyTo(CameraFollow& follow) const;
  // Copies the shake curves and values onto `shake`.
  void ApplyTo(CamShake& shake) const;
  // Places and sets up the main camera that hangs under the rig.
  void ApplyTo(engine::Camera& camera) const;
  // Sets the confetti up to wait for the end of a won match.
  void ApplyTo(engine::ParticleSystem& confetti) const;
};
