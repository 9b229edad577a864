#include "game/arena/camera_follow.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/time.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/fighter_model.hpp"

namespace {

constexpr float kArriveDistance = 0.05f;  // world units from the centre at which the glide ends
constexpr float kGlideRate = 3.0f;        // share of the remaining way per game second
constexpr float kSpinDoneAngle = 5.0f;    // degrees from the target at which the spin snaps
constexpr float kSwingSeconds = 1.0f;     // game seconds the swing's curve is followed
constexpr float kConfettiDelay = 0.25f;   // game seconds between the swing and the confetti

// Degrees between two rotations, 0 to 180.
float AngleBetween(glm::quat a, glm::quat b) {
  float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(d));
}

// Normalised linear blend taking the short way round, as the swing is drawn for.
glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

// Rates (per game second) at which the zoom widens and narrows: out fast enough to keep a flying
// fighter in the picture, in slowly enough not to pump.
constexpr float kZoomOutRate = 6.0f;
constexpr float kZoomInRate = 1.2f;
// Half the width of a fighter's body seen from the side, metres, beyond its root or head.
constexpr float kBodyHalfWidth = 0.35f;

}  // namespace

const engine::Transform* CameraFollow::Remember(FrameHead& known, const engine::Transform& fighter,
                                               const engine::Transform* head) const {
  if (inLateUpdate_) known = FrameHead{&fighter, head};
  return head;
}

// The head of the look on show: the first active holder under the fighter whose "Model" has a
// head. The bone found last is kept, so a frame only walks the holders' active flags.
const engine::Transform* CameraFollow::HeadOf(const engine::Transform& fighter, int slot) {
  FrameHead& known = frameHeads_[std::size_t(slot)];
  if (inLateUpdate_ && known.fighter == &fighter) return known.head;
  HeadCache& cache = heads_[std::size_t(slot)];
  for (const engine::Transform* holder : fighter.children()) {
    if (!holder->gameObject().activeSelf()) continue;
    if (holder == cache.holder.Get()) {
      if (engine::Transform* head = cache.head.Get()) return Remember(known, fighter, head);
    }
    engine::Transform* model = holder->Find("Model");
    if (engine::Transform* head = model ? FighterModel::BoneOf(*model, FighterModel::Head) : nullptr) {
      cache.holder = holder;
      cache.head = head;
      return Remember(known, fighter, head);
    }
  }
  return Remember(known, fighter, nullptr);
}

// Where a fighter is for the framing: its root, or, when it lies on the canvas, the middle of its
// body from the root to the head, which lies a metre behind the root; a standing fighter's head is
// over its root, so standing it is the root all the same. A fighter without a model is its root.
glm::vec3 CameraFollow::Footprint(const engine::Transform& fighter, int slot) {
  const glm::vec3 root = fighter.position();
  const engine::Transform* head = HeadOf(fighter, slot);
  if (!head) return root;
  const glm::vec3 h = head->position();
  return {0.5f * (root.x + h.x), root.y, 0.5f * (root.z + h.z)};
}

engine::Camera* CameraFollow::ViewCamera() {
  engine::Camera* camera = camera_.Get();
  if (camera && camera->gameObject().activeInHierarchy() && camera->transform().IsChildOf(&transform())) return camera;
  camera = gameObject().GetComponentInChildren<engine::Camera>();
  camera_ = camera;
  return camera;
}

void CameraFollow::Start() {
  isSuccessMove = false;
  if (engine::Camera* camera = ViewCamera()) {
    cameraRest_ = camera->transform().localPosition();
    cameraRestEuler_ = camera->transform().localEulerAngles();
  }
}

void CameraFollow::Dolly() {
  engine::Camera* camera = ViewCamera();
  if (!camera || &camera->gameObject() == &gameObject()) return;
  glm::vec3 at = cameraRest_ + (swingCameraPosition - cameraRest_) * dollyBlend_;
  // The rig centres on the player after the swing; the camera slides sideways to halfway towards
  // the other fighter, so the winner and the loser share the picture.
  const engine::Transform* p = player.Get();
  const engine::Transform* e = enemy.Get();
  if (p && e) {
    const float across = transform().InverseTransformPoint(Footprint(*e, kEnemy)).x -
                         transform().InverseTransformPoint(Footprint(*p, kPlayer)).x;
    at.x += 0.5f * across * dollyBlend_;
  }
  glm::vec3 euler = cameraRestEuler_;
  euler.x += (swingCameraPitch - cameraRestEuler_.x) * dollyBlend_;
  camera->transform().SetLocalEulerAngles(euler);
  // A shake running on the camera offsets it from its own rest; move that rest instead, so the
  // shake goes on around the new place and ends there.
  if (CamShake* shake = camera->gameObject().GetComponent<CamShake>(); shake && shake->shaking()) {
    shake->initalLocalPos = at;
  } else {
    camera->transform().SetLocalPosition(at);
  }
}

void CameraFollow::LateUpdate() {
  // Nothing in here changes the fighters' hierarchies, so a head looked up once stays good.
  frameHeads_ = {};
  inLateUpdate_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inLateUpdate_};
  if (dollyBlend_ > 0) Dolly();
  Frame();
  if (isTurning) return;
  engine::Transform* p = player.Get();
  engine::Transform* e = enemy.Get();
  glm::vec3 target;
  if (isSuccessMove) {
    if (!p) return;
    target = Footprint(*p, kPlayer);
  } else {
    if (!p || !e) return;
    target = (Footprint(*p, kPlayer) + Footprint(*e, kEnemy)) * 0.5f;
  }
  float k = std::clamp(damp * engine::Time::deltaTime(), 0.0f, 1.0f);
  glm::vec3 pos = transform().position();
  pos.x += (target.x - pos.x) * k;
  pos.z += (target.z - pos.z) * k;
  transform().SetPosition(pos);
}

void CameraFollow::Frame() {
  engine::Camera* camera = ViewCamera();
  if (!camera) return;
  const engine::Transform& view = camera->transform();
  const float aspect = camera->aspect() > 0 ? camera->aspect() : 1.0f;
  // The widest tangent of the horizontal half angle any fighter's root or head needs.
  float need = 0.0f;
  for (const int slot : {kPlayer, kEnemy}) {
    const engine::Transform* f = (slot == kPlayer ? player : enemy).Get();
    if (!f) continue;
    const engine::Transform* head = HeadOf(*f, slot);
    for (const glm::vec3 point : {f->position(), head ? head->position() : f->position()}) {
      const glm::vec3 q = view.InverseTransformPoint(point);
      if (q.z < 0.5f) continue;
      need = std::max(need, (std::abs(q.x) + kBodyHalfWidth + framingMargin) / q.z);
    }
  }
  if (need <= 0) return;
  const float wanted =
      std::clamp(glm::degrees(2.0f * std::atan(need / aspect)), minFieldOfView, maxFieldOfView);
  const float rate = wanted > camera->fieldOfView ? kZoomOutRate : kZoomInRate;
  const float k = std::clamp(rate * engine::Time::deltaTime(), 0.0f, 1.0f);
  camera->fieldOfView += (wanted - camera->fieldOfView) * k;
}

void CameraFollow::Turn(std::function<void()> action) { StartRoutine(TurnRoutine(std::move(action))); }

engine::Routine CameraFollow::TurnRoutine(std::function<void()> action) {
  isTurning = true;
  engine::Transform& rig = transform();
  while (glm::length(rig.position()) > kArriveDistance) {
    float k = std::clamp(engine::Time::deltaTime() * kGlideRate, 0.0f, 1.0f);
    rig.SetPosition(rig.position() * (1.0f - k));
    co_await engine::NextFrame{};
  }
  rig.SetPosition(glm::vec3(0.0f));

  glm::vec3 euler = rig.eulerAngles();
  const float turnSign = sign;
  glm::quat target = engine::Transform::FromEuler({euler.x, euler.y + turnSign * turnAngle, euler.z});
  while (AngleBetween(rig.rotation(), target) > kSpinDoneAngle) {
    // Never step past what is left: a long frame would otherwise overshoot the stop window and
    // send the rig round the ring again.
    float left = AngleBetween(rig.rotation(), target);
    float step = std::min(turnSpeed * engine::Time::deltaTime(), left);
    rig.RotateAround(glm::vec3(0.0f), glm::vec3(0, 1, 0), turnSign * step);
    co_await engine::NextFrame{};
  }
  rig.SetRotation(target);
  isTurning = false;
  sign = -sign;
  if (action) action();
}

void CameraFollow::OneMoreHit() {
  isSuccessMove = false;
  if (dollyBlend_ > 0) {
    dollyBlend_ = 0;
    Dolly();
  }
  transform().SetEulerAngles(glm::vec3(0.0f));
  if (engine::ParticleSystem* fx = confetti.Get()) fx->Stop();
}

void CameraFollow::SuccessCameraMovement(bool isBot, std::function<void()> action) {
  StartRoutine(SuccessRoutine(isBot, std::move(action)));
}

engine::Routine CameraFollow::SuccessRoutine(bool isBot, std::function<void()> action) {
  isSuccessMove = true;
  const glm::quat start = transform().rotation();
  const glm::quat target = engine::Transform::FromEuler({0.0f, isBot ? victoryYaw : defeatYaw, 0.0f});
  float elapsed = 0;
  while (elapsed < kSwingSeconds) {
    elapsed += engine::Time::deltaTime();
    float t = std::clamp(movementCurve.Evaluate(elapsed), 0.0f, 1.0f);
    transform().SetRotation(Nlerp(start, target, t));
    dollyBlend_ = t;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitSeconds{kConfettiDelay};
  if (isBot) {
    if (engine::ParticleSystem* fx = confetti.Get()) fx->Play();
  }
  if (action) action();
}
