/*
 * Turns the callers' requests into animator parameters and, for jumps, falls and walks, into moves
 * of the root, one step per frame. Such a sequence runs as a routine that sets its parameters,
 * moves Root() until a height or distance is reached, resets the parameters and then reports back.
 * The movement goes on even when there is no animator. Start records the model's pose, the fighter
 * and the facing, which SetIdle, the blows, the knock-down and the walks rely on, so it has to run
 * before them. Clip events enter through OnAnimationEvent and are passed on to the fighter,
 * camera, audio or pool.
 */
#include "game/match/unit_animator.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "game/arena/audio_player.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/match/animation_event_relay.hpp"
#include "game/match/character_move.hpp"
#include "game/core/match_context.hpp"

namespace {

constexpr float kRiseSpeed = 5.0f;  // world units per game second, jump and knock-down
constexpr float kFallSpeed = 3.0f;
constexpr float kTopHeight = 1.0f;  // the rise goes on while the root is at most this high
constexpr float kKickImpactDelay = 0.15f;  // game seconds from the top of a jump kick to its blow
constexpr float kEffectSeconds = 0.5f;

void PlayAt(std::string_view name, glm::vec3 worldPosition) {
  if (AudioPlayer* player = AudioPlayer::Instance()) player->playSFXAtPosition(name, worldPosition);
}

// The world unit vector from `from` to `to`, or `fallback` when they coincide.
glm::vec3 Towards(glm::vec3 from, glm::vec3 to, glm::vec3 fallback) {
  // Dividing by a length near 0 would give NaN or huge components and corrupt the root's position,
  // hence the fallback.
  const glm::vec3 offset = to - from;
  const float length = glm::length(offset);
  return length > 1e-6f ? offset / length : fallback;
}

}  // namespace

// Sets the flag only if an animator was found; otherwise Start tries once more.
void UnitAnimator::Awake() {
  if (engine::Animator* a = Anim()) {
    a->SetBool("Grounded", true);
    groundedSet_ = true;
  }
}

void UnitAnimator::Start() {
  engine::Animator* a = Anim();
  if (a && !groundedSet_) {
    // The builder added the animator after this component woke.
    a->SetBool("Grounded", true);
    groundedSet_ = true;
  }
  // The clips' events reach only the animator's own object; from a model below the holder they
  // come up through a relay.
  if (a && &a->gameObject() != &gameObject()) {
    // A relay already on the animator's object is reused and pointed here, so a second one is not
    // stacked on it.
    AnimationEventRelay* relay = a->GetComponent<AnimationEventRelay>();
    if (!relay) relay = a->gameObject().AddComponent<AnimationEventRelay>();
    relay->target = this;
  }
  // SetIdle restores this pose on the same object: the animator's, or the holder when there is
  // none.
  engine::Transform& model = a ? a->transform() : transform();
  startLocalRotation = model.localRotation();
  startLocationPosition = model.localPosition();

  engine::Transform* parent = transform().parent();
  if (parent) characterMove = parent->gameObject().GetComponent<CharacterMove>();

  // The two fighters' idles start at different moments, so they do not breathe in step.
  if (MatchContext::Current().delayHost) {
    // The match context runs the delay, so this component may be gone when it ends; the reference
    // is checked before use.
    engine::Ref<UnitAnimator> self(this);
    MatchContext::Current().WaitRun(engine::Random::Range(0.0f, 1.0f), [self] {
      if (UnitAnimator* me = self.Get()) {
        if (engine::Animator* an = me->Anim()) an->SetBool("StartAnim", true);
      }
    });
  }

  parentTransform = parent ? parent : &transform();
  // A yaw of 270° gives a facing of -x; 90°, and exactly 180°, keep the default +x.
  if (parentTransform->eulerAngles().y > 180.0f) lookAtDir = glm::vec3(-1.0f, 0.0f, 0.0f);
  hapticsSupport = true;
}

// The search is repeated whenever the reference is empty, so a model added or replaced later is
// still found. That is why the routines ask again after a wait instead of keeping their old
// pointer.
engine::Animator* UnitAnimator::Anim() {
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  return animator.Get();
}

// Until Start has set parentTransform, or once that object is gone, the current parent stands in,
// and without a parent this object itself.
engine::Transform& UnitAnimator::Root() {
  if (engine::Transform* root = parentTransform.Get()) return *root;
  engine::Transform* parent = transform().parent();
  return parent ? *parent : transform();
}

glm::vec3 UnitAnimator::ModelPosition() {
  engine::Animator* a = Anim();
  return a ? a->transform().position() : transform().position();
}

// --- Parameters --------------------------------------------------------------------------------

void UnitAnimator::SetTrigger(std::string_view name) {
  if (engine::Animator* a = Anim()) a->SetTrigger(name);
}

void UnitAnimator::Hit() { SetTrigger(engine::Random::Range(1, 3) == 1 ? "Hit1" : "Hit2"); }

void UnitAnimator::Hit(float contactHeight) {
  // Below the shoulders the blow meets the body; the guard and the head sit above.
  constexpr float kHeadHeight = 1.35f;
  // The result is dropped on purpose; without this draw, later draws of a seeded match would
  // shift.
  engine::Random::Range(1, 3);
  // The height counts from the root, so a raised fighter is judged by its own body: a contact at
  // 1.6 with the root at 0.5 gives 1.1, a body blow.
  SetTrigger(contactHeight - Root().position().y >= kHeadHeight ? "Hit1" : "Hit2");
}

std::optional<glm::vec3> UnitAnimator::StrikePoint(std::string_view bone) {
  engine::Animator* a = Anim();
  const int index = FighterModel::FindBone(bone);
  if (!a || index < 0) return std::nullopt;
  a->UpdatePose();  // a culled fighter's bones are brought up to date first
  // The index is looked up by name alone, so this model may still lack the bone.
  engine::Transform* b = FighterModel::BoneOf(a->transform(), index);
  if (!b) return std::nullopt;
  return b->TransformPoint(FighterModel::StrikeOffset(index));
}

void UnitAnimator::Defend() { SetTrigger("Defend"); }

void UnitAnimator::Die() { SetTrigger("Death"); }

void UnitAnimator::Dead() {
  if (engine::Animator* a = Anim()) a->SetBool("isDead", true);
}

void UnitAnimator::OneMoreTimeWakeUp() {
  if (engine::Animator* a = Anim()) a->SetBool("isDead", false);
}

void UnitAnimator::StandUp() {
  SetTrigger("StandUp");
  engine::Log::Info("StandUpFunction", this);
}

void UnitAnimator::Dance() {
  engine::Animator* a = Anim();
  if (!a) return;
  // Root motion stays on after the dance and can carry the model away from its holder; SetIdle
  // turns it off and puts the model back.
  a->applyRootMotion = true;
  static constexpr const char* kDances[] = {"Dance0", "Dance1", "Dance2", "Dance3"};
  a->SetTrigger(kDances[engine::Random::Range(0, 4)]);
}

void UnitAnimator::SetIdle() {
  if (engine::Animator* a = Anim()) {
    a->SetTrigger("Idle");
    a->applyRootMotion = false;
    a->transform().SetLocalPosition(startLocationPosition);
    a->transform().SetLocalRotation(startLocalRotation);
  } else {
    transform().SetLocalPosition(startLocationPosition);
    transform().SetLocalRotation(startLocalRotation);
  }
  engine::Log::Info("idle çalıştırdım", this);
}

// --- Sequences ---------------------------------------------------------------------------------

void UnitAnimator::Jump(bool kick, std::function<void()> done) {
  // JumpRoutine reads this flag only at the top of the jump and clears it on landing, so it must
  // be set before the routine starts.
  kickActive_ = kick;
  if (engine::Animator* a = Anim()) a->SetBool("KickActive", kick);
  StartRoutine(JumpRoutine(std::move(done)));
}

// From the floor the rise to 1 unit at speed 5 takes about 0.2 s and the fall at speed 3 about
// 0.33 s. A kick's blow, 0.15 s after the top, therefore comes about 0.45 units into the fall,
// still in the air.
engine::Routine UnitAnimator::JumpRoutine(std::function<void()> done) {
  engine::Animator* a = Anim();
  SetTrigger("Jump");
  if (a) {
    a->SetBool("Falling", false);
    a->SetBool("Grounded", false);
  }
  PlayAt("Jump", ModelPosition());

  while (Root().position().y <= kTopHeight) {
    Root().Translate(glm::vec3(0.0f, kRiseSpeed * engine::Time::deltaTime(), 0.0f), engine::Space::World);
    co_await engine::NextFrame{};
  }
  co_await engine::WaitEndOfFrame{};

  if ((a = Anim())) a->SetBool("Falling", true);
  if (kickActive_) {
    // The kick's blow lands on the way down; the jump kick's clip carries no impact of its own.
    engine::Ref<UnitAnimator> self(this);
    MatchContext::Current().WaitRun(kKickImpactDelay, [self] {
      if (UnitAnimator* me = self.Get()) me->Check4Hit();
    });
  }

  while (Root().position().y > 0.0f) {
    Root().Translate(glm::vec3(0.0f, -kFallSpeed * engine::Time::deltaTime(), 0.0f), engine::Space::World);
    co_await engine::NextFrame{};
  }
  // The last step can end below the floor: from 0.02, a step of 0.1 ends at -0.08. The height is
  // set to exactly 0 so that the error does not carry into the next sequence.
  glm::vec3 landed = Root().position();
  landed.y = 0.0f;
  Root().SetPosition(landed);
  kickActive_ = false;
  if ((a = Anim())) {
    a->SetBool("Falling", false);
    a->SetBool("Grounded", true);
    a->SetBool("KickActive", false);
  }
  PlayAt("JumpLand", ModelPosition());
  if (done) done();
}

// The test is written as a negation so that NaN, which fails every comparison, is caught as well.
float UnitAnimator::KnockDownForce(float force) {
  if (!(force > 0.0f)) {
    // A force of 0 or less never lifts the fighter above the floor, so the rise would never end
    // and the fighter would never get up; fly back as with a unit force instead.
    engine::Log::Error("UnitAnimator: knock-down force " + std::to_string(force) + " is not above 0; using 1", this);
    force = 1.0f;
  }
  return force;
}

// KnockDownThen awaits this routine and calls its callback after it. With up, the end comes as
// soon as "StandUp" is fired, not when the fighter is on its feet.
engine::Routine UnitAnimator::KnockDownRoutine(float force, bool up) {
  engine::Animator* a = Anim();
  SetTrigger("KnockDown_Up");
  if (a) {
    a->SetBool("Falling", false);
    a->SetBool("Grounded", false);
  }
  PlayAt("KnockDownVoice", ModelPosition());

  // Up and away from the opponent at 45°; the force only chooses the sign.
  const glm::vec3 flight = glm::normalize((glm::vec3(0.0f, 1.0f, 0.0f) - lookAtDir) * force);
  while (Root().position().y <= kTopHeight) {
    Root().Translate(flight * (kRiseSpeed * engine::Time::deltaTime()), engine::Space::World);
    co_await engine::NextFrame{};
  }
  co_await engine::WaitEndOfFrame{};

  SetTrigger("KnockDown_Down");
  if ((a = Anim())) a->SetBool("Falling", true);
  // The fall is straight down; the backward distance comes from the rise alone.
  while (Root().position().y > 0.0f) {
    Root().Translate(glm::vec3(0.0f, -kFallSpeed * engine::Time::deltaTime(), 0.0f), engine::Space::World);
    co_await engine::NextFrame{};
  }
  glm::vec3 landed = Root().position();
  landed.y = 0.0f;
  Root().SetPosition(landed);
  co_await engine::WaitEndOfFrame{};

  SetTrigger("KnockDown_End");
  if ((a = Anim())) {
    a->SetBool("Falling", false);
    a->SetBool("Grounded", true);
  }
  PlayAt("Drop", ModelPosition());
  if (up) SetTrigger("StandUp");
}

void UnitAnimator::MoveToPosition(glm::vec3 position, bool standUp, std::function<void()> done) {
  StartRoutine(MoveToPositionRoutine(position, standUp, std::move(done)));
}

// The distance is measured after the stand-up wait, so the wait also happens when the walk is then
// skipped. The callback runs on both ways out, and a caller that counts completions relies on
// that.
engine::Routine UnitAnimator::MoveToPositionRoutine(glm::vec3 position, bool standUp, std::function<void()> done) {
  if (standUp) {
    SetTrigger("StandUp");
    co_await engine::WaitSeconds{kStandUpSeconds};
  }
  if (glm::distance(Root().position(), position) <= kWalkSkipDistance) {
    if (done) done();
    co_return;
  }
  engine::Animator* a = Anim();
  // The sign tells whether the point lies in front, measured along x only. Facing -x at x = 2 with
  // the point at x = 0 gives (0 - 2) × -1 = 2, so the walk plays forward; a negative value plays
  // it backward.
  const float ahead = (position.x - Root().position().x) * lookAtDir.x;
  if (a) a->SetFloat("MoveSpeed", ahead >= 0.0f ? 1.0f : -1.0f);

  float remaining = glm::distance(Root().position(), position);
  while (remaining > kWalkArriveDistance) {
    // A step never passes the point: a long frame would otherwise overshoot back and forth.
    const float step = std::min(kWalkSpeed * engine::Time::deltaTime(), remaining);
    Root().SetPosition(Root().position() + Towards(Root().position(), position, lookAtDir) * step);
    co_await engine::NextFrame{};
    remaining = glm::distance(Root().position(), position);
  }
  if ((a = Anim())) a->SetFloat("MoveSpeed", 0.0f);
  if (done) done();
}

void UnitAnimator::SetWalking(bool walking) {
  if (engine::Animator* a = Anim()) a->SetFloat("MoveSpeed", walking ? 1.0f : 0.0f);
}

bool UnitAnimator::StepTowards(const engine::Transform& target) {
  // At a distance of 2 the gap is 0.75 and the root steps forward; at 1 it is -0.25 and the root
  // backs off. From about 1.15 to 1.35 the approach is over. The target is measured anew on each
  // call, so a moving opponent is followed.
  const float d = glm::distance(Root().position(), target.position());
  const float gap = d - kApproachDistance;
  if (std::fabs(gap) <= kApproachTolerance) return true;
  // Forward when too far, backing off when too close; never past the distance we aim for.
  const float step = std::min(kWalkSpeed * engine::Time::deltaTime(), std::fabs(gap));
  const glm::vec3 toward = Towards(Root().position(), target.position(), lookAtDir);
  Root().SetPosition(Root().position() + toward * (gap > 0.0f ? step : -step));
  return false;
}

// --- Clip events -------------------------------------------------------------------------------

void UnitAnimator::OnAnimationEvent(const engine::AnimationEvent& event) {
  // Names are matched exactly, and a name without a branch falls through without effect.
  const std::string& name = event.functionName;
  if (name == "Check4Hit") {
    Check4Hit();
  } else if (name == "AddForce") {
    AddForce(event.floatParameter);
  } else if (name == "CamShake") {
    CamShake(event.floatParameter);
  } else if (name == "PlaySFX") {
    PlaySFX(event.stringParameter);
  } else if (name == "ShowDustEffectLand") {
    ShowDustEffectLand();
  } else if (name == "ShowDustEffectJump") {
    ShowDustEffectJump();
  }
}

// Reached from a clip's event and, for a jump kick, from JumpRoutine's timer. Without a fighter it
// returns before the haptic pulse, so a character that is only presented stays still in the hand.
void UnitAnimator::Check4Hit() {
  CharacterMove* fighter = characterMove.Get();
  if (!fighter) return;
  if (hapticsSupport) {
    MatchContext::Current().PlayHaptic("Success");
  } else {
    engine::Log::Info("Haptic support yok", this);
  }
  fighter->DamageOther();
}

void UnitAnimator::AddForce(float force) {
  // The direction is the fighter's own lookAtDir, not the one this component worked out from the
  // yaw.
  if (CharacterMove* fighter = characterMove.Get()) fighter->AddForce(force, fighter->lookAtDir);
}

void UnitAnimator::CamShake(float intensity) {
  engine::Camera* camera = engine::Camera::main();
  ::CamShake* shake = camera ? camera->GetComponent<::CamShake>() : nullptr;
  // Returning here ties the haptic pulse to a shake that really happens.
  if (!shake) return;
  shake->Shake(intensity);
  if (hapticsSupport) MatchContext::Current().PlayHaptic("HeavyImpact");
}

void UnitAnimator::PlaySFX(std::string_view sfxName) {
  PlayAt(sfxName, ModelPosition() + glm::vec3(0.0f, 1.0f, 0.0f));
}

void UnitAnimator::ShowDustEffectLand() {
  ObjectPooler* pool = ObjectPooler::Instance();
  engine::GameObject* dust = pool ? pool->GetObject("DustFx") : nullptr;
  if (!dust) return;
  // The puff is placed before it is activated, so it does not show up at the spot of an earlier
  // use.
  dust->transform().SetPosition(ModelPosition() + glm::vec3(0.0f, 0.3f, 0.0f));
  dust->SetActive(true);
  pool->TimeToLive(dust, kEffectSeconds);
}
