/*
 * Turns a JSON document into a complete CameraSettings and copies that onto the live rig, camera,
 * shake and confetti. Parse starts from the defaults in the struct and lets each section that is
 * present overwrite the fields it reads, so a partial document still gives a full set. A bad value
 * gets an error line and reading goes on. The ApplyTo overloads copy plain values, so a later
 * change to the settings reaches an object only through another ApplyTo.
 */
#include "game/arena/camera_settings.hpp"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/camera.hpp"
#include "engine/particle_system.hpp"
#include "engine/transform.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/content/content.hpp"

namespace {

// The object `key` of `doc`, or null (with an error line when it is there but not an object).
const nlohmann::json* Section(const nlohmann::json& doc, const char* key, std::string_view file) {
  auto it = doc.find(key);
  if (it == doc.end()) return nullptr;
  if (!it->is_object()) {
    content::Error(file, key, "is not an object");
    return nullptr;
  }
  // Points into `doc`, so the result is good only while the document lives unchanged.
  return &*it;
}

void ReadCurve(const nlohmann::json& section, const char* key, std::string_view file, const std::string& where,
               engine::AnimationCurve& out) {
  auto it = section.find(key);
  if (it == section.end()) return;
  std::string field = where + "." + key;
  // `out` changes only when a whole curve was read. The label passed along reads like "Content
  // 'camera.json': shake.x".
  if (auto curve = engine::AnimationCurve::FromJson(*it, "Content '" + std::string(file) + "': " + field)) {
    out = std::move(*curve);
  }
}

void ReadVector(const nlohmann::json& section, const char* key, std::string_view file, const std::string& where,
                glm::vec3& out) {
  auto it = section.find(key);
  if (it == section.end()) return;
  // The size test comes before the indexing, which is undefined on a const list that is too short.
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    content::Error(file, where + "." + key, "is not a list of three numbers");
    return;
  }
  // Converting a double beyond the float range is undefined, so such a number is refused first.
  for (const nlohmann::json& number : *it) {
    // One number such as 1e39 (a float ends near 3.4e38) refuses the whole vector; `out` is never
    // half written.
    if (std::fabs(number.get<double>()) > FLT_MAX) {
      content::Error(file, where + "." + key, "is out of range");
      return;
    }
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// Reads a number that must be above zero, keeping `value` otherwise.
void ReadPositive(const nlohmann::json& section, const char* key, std::string_view file, const std::string& where,
                  float& value) {
  float read = content::Field<float>(section, key, value, file, where);
  if (read > 0) {
    value = read;
  } else {
    content::Error(file, where + "." + key, "must be more than 0");
  }
}

}  // namespace

CameraSettings CameraSettings::Load(std::string_view file) {
  // Holding the pointer keeps the document alive while Parse walks references into it.
  std::shared_ptr<const nlohmann::json> doc = content::Document(file);
  if (!doc) return {};
  return Parse(*doc, file);
}

CameraSettings CameraSettings::Parse(const nlohmann::json& doc, std::string_view file) {
  CameraSettings s;
  if (!doc.is_object()) {
    content::Error(file, "(document)", "is not an object");
    return s;
  }
  if (const nlohmann::json* follow = Section(doc, "follow", file)) {
    // The range is not checked here: CameraFollow::LateUpdate clamps damp times the frame time to
    // 0..1, so 0 or less leaves the rig where it is.
    s.damp = content::Field<float>(*follow, "damp", s.damp, file, "follow");
  }
  if (const nlohmann::json* turn = Section(doc, "turn", file)) {
    s.turnAngle = content::Field<float>(*turn, "angle", s.turnAngle, file, "turn");
    // TurnRoutine steps by speed times frame time until the target is near. At speed 0 it would
    // never end, isTurning would stay set and the turn's action would not run.
    if (turn->contains("speed")) ReadPositive(*turn, "speed", file, "turn", s.turnSpeed);
  }
  if (const nlohmann::json* end = Section(doc, "endOfMatch", file)) {
    s.victoryYaw = content::Field<float>(*end, "victoryYaw", s.victoryYaw, file, "endOfMatch");
    s.defeatYaw = content::Field<float>(*end, "defeatYaw", s.defeatYaw, file, "endOfMatch");
    // SuccessRoutine clamps the curve's value to 0..1, so an overshoot drawn into it is flattened.
    ReadCurve(*end, "movementCurve", file, "endOfMatch", s.movementCurve);
    if (end->contains("cameraLocalPosition")) {
      ReadVector(*end, "cameraLocalPosition", file, "endOfMatch", s.swingCameraPosition);
    }
    s.swingCameraPitch = content::Field<float>(*end, "cameraPitch", s.swingCameraPitch, file, "endOfMatch");
  }
  if (const nlohmann::json* camera = Section(doc, "camera", file)) {
    ReadVector(*camera, "localPosition", file, "camera", s.cameraLocalPosition);
    ReadVector(*camera, "localEuler", file, "camera", s.cameraLocalEuler);
    // This is where the zoom starts from; CameraFollow::Frame then eases the field of view towards
    // what the fighters need.
    if (camera->contains("fieldOfView")) ReadPositive(*camera, "fieldOfView", file, "camera", s.fieldOfView);
  }
  if (doc.contains("framing")) {
    if (const nlohmann::json* framing = Section(doc, "framing", file)) {
      s.framingMargin = content::Field<float>(*framing, "margin", s.framingMargin, file, "framing");
      if (framing->contains("minFieldOfView")) {
        ReadPositive(*framing, "minFieldOfView", file, "framing", s.minFieldOfView);
      }
      if (framing->contains("maxFieldOfView")) {
        ReadPositive(*framing, "maxFieldOfView", file, "framing", s.maxFieldOfView);
      }
      // Checked once both limits are read, because std::clamp in CameraFollow::Frame needs them in
      // order. With only a minimum of 70 in the file, the default maximum of 66 is raised to 70
      // and the zoom aims at 70 alone.
      if (s.maxFieldOfView < s.minFieldOfView) {
        content::Error(file, "framing.maxFieldOfView", "is below minFieldOfView");
        s.maxFieldOfView = s.minFieldOfView;
      }
    }
  }
  if (const nlohmann::json* shake = Section(doc, "shake", file)) {
    ReadCurve(*shake, "x", file, "shake", s.camShakeX);
    ReadCurve(*shake, "y", file, "shake", s.camShakeY);
    ReadCurve(*shake, "z", file, "shake", s.camShakeZ);
    s.shakeMultiplier = content::Field<float>(*shake, "multiplier", s.shakeMultiplier, file, "shake");
    s.shakeRandomize = content::Field<bool>(*shake, "randomize", s.shakeRandomize, file, "shake");
    // ShakeRoutine loops while t < time and adds frame time / time, so 0.5 lasts 0.25 game
    // seconds, and 0 would end the shake before its first offset.
    if (shake->contains("time")) ReadPositive(*shake, "time", file, "shake", s.shakeTime);
  }
  if (const nlohmann::json* confetti = Section(doc, "confetti", file)) {
    s.confettiPreset = content::Field<std::string>(*confetti, "preset", s.confettiPreset, file, "confetti");
    if (confetti->contains("duration")) ReadPositive(*confetti, "duration", file, "confetti", s.confettiDuration);
    s.confettiLifetime = content::Field<float>(*confetti, "lifetime", s.confettiLifetime, file, "confetti");
  }
  return s;
}

void CameraSettings::ApplyTo(CameraFollow& follow) const {
  follow.damp = damp;
  follow.turnAngle = turnAngle;
  follow.turnSpeed = turnSpeed;
  follow.victoryYaw = victoryYaw;
  follow.defeatYaw = defeatYaw;
  follow.movementCurve = movementCurve;
  follow.framingMargin = framingMargin;
  follow.swingCameraPosition = swingCameraPosition;
  follow.swingCameraPitch = swingCameraPitch;
  follow.minFieldOfView = minFieldOfView;
  follow.maxFieldOfView = maxFieldOfView;
}

// Best done between shakes: a running one reads the curves and time every frame but took its
// multiplier and signs at the start, so it would mix old and new values.
void CameraSettings::ApplyTo(CamShake& shake) const {
  shake.camShakeX = camShakeX;
  shake.camShakeY = camShakeY;
  shake.camShakeZ = camShakeZ;
  shake.multiplier = shakeMultiplier;
  shake.randomize = shakeRandomize;
  shake.time = shakeTime;
}

// Has to run before CameraFollow::Start, which records this position and these angles as the fight
// place that the end-of-match swing starts from and OneMoreHit returns to.
void CameraSettings::ApplyTo(engine::Camera& camera) const {
  camera.transform().SetLocalPosition(cameraLocalPosition);
  camera.transform().SetLocalEulerAngles(cameraLocalEuler);
  camera.fieldOfView = fieldOfView;
}

void CameraSettings::ApplyTo(engine::ParticleSystem& confetti) const {
  confetti.preset = confettiPreset;
  confetti.duration = confettiDuration;
  confetti.startLifetime = confettiLifetime;
  // One burst that waits for CameraFollow::SuccessRoutine to call Play.
  confetti.loop = false;
  confetti.playOnAwake = false;
}
