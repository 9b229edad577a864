// UnitAnimator: the animation driver of one look of a fighter. It sits on the look's holder, a
// child of the fighter's root (which carries CharacterMove), with the look's model and its
// engine::Animator on the holder or below it; only the holder of the look on show is active. It is the only code that sets the fighter's
// animator parameters, and it moves the fighter's root in short timed sequences: the jump of a
// jump kick, the flight and fall of a knock-down, the walk to a point and the approach to the
// opponent. It also receives the clips' events (the moment of impact, a lunge, a camera shake, a
// sound, a dust puff). CharacterMove and the duels call it; the new-move presentation uses it on a
// character without a CharacterMove, where the events that need a fighter do nothing.
//
// Heights are world heights of the root; the ring floor is at height 0. Speeds are world units
// per second of game time, so they slow with slow motion.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/animation_event.hpp"
#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/transform.hpp"

class CharacterMove;

class UnitAnimator : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Ref<CharacterMove> characterMove;     // the fighter on the parent, or none
  engine::Ref<engine::Animator> animator;       // found on this object or below it
  glm::vec3 lookAtDir{1.0f, 0.0f, 0.0f};        // (-1, 0, 0) when the parent's yaw exceeds 180°
  engine::Ref<engine::Transform> parentTransform;  // the root the sequences move
  bool hapticsSupport = false;                  // true from the first frame on
  glm::vec3 startLocationPosition{0.0f};        // the model's local pose at the first frame
  glm::quat startLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Distances of the approach to the opponent (world units): it ends within kApproachTolerance of
  // kApproachDistance.
  static constexpr float kApproachDistance = 1.25f;
  static constexpr float kApproachTolerance = 0.1f;
  // A walk to a point closer than this (world units) is no walk at all.
  static constexpr float kWalkSkipDistance = 0.5f;
  // A walk ends this close to its point (world units).
  static constexpr float kWalkArriveDistance = 0.05f;
  static constexpr float kWalkSpeed = 1.5f;  // world units per game second
  // Game seconds from "StandUp" until the fighter is on its feet.
  static constexpr float kStandUpSeconds = 1.3f;

  void Awake() override;
  void Start() override;

  // Sets "KickActive" to `kick` and jumps; with a kick the blow lands 0.15 s after the top.
  // `done` (may be empty) is called on landing.
  void Jump(bool kick, std::function<void()> done);
  // Flies the fighter up and back (`force` above 0), drops it and, when `up`, gets it up again;
  // `done` (may be empty) is called once it lies on the floor.
  template <class F>
  void KnockDown(float force, bool up, F done) {
    StartRoutine(KnockDownThen(KnockDownForce(force), up, std::move(done)));
  }
  // Plays one of the two hit reactions at random ("Hit1" or "Hit2").
  void Hit();
  // Plays the hit reaction that fits a blow landing at world height `contactHeight`: the head
  // snaps back from a blow to the head ("Hit1"), the body folds over one to the body ("Hit2").
  // Draws the same random number as Hit, so a seeded match plays on the same way.
  void Hit(float contactHeight);
  // Plays the block.
  void Defend();
  // Plays the fall of death.
  void Die();
  // Fires the trigger `name` (a move's own trigger, say).
  void SetTrigger(std::string_view name);
  // Keeps the fighter lying dead.
  void Dead();
  // Lifts the death pose again after a revival.
  void OneMoreTimeWakeUp();
  // Gets the fighter up from the floor.
  void StandUp();
  // Plays one of the four victory dances at random, letting the animation move the model.
  void Dance();
  // Walks the root to `position` (standing up first when `standUp`), then calls `done`.
  void MoveToPosition(glm::vec3 position, bool standUp, std::function<void()> done);
  // Walks the root to kApproachDistance from `other`, forward or backing off, then calls `done`
  // (any callable; kept in the walk's own routine frame, so a warm walk allocates nothing).
  template <class F>
  void MoveToOther(engine::Transform& other, F done) {
    StartRoutine(MoveToOtherRoutine(engine::Ref<engine::Transform>(&other), std::move(done)));
  }
  // Back to idle: root motion off and the model's first-frame local pose restored.
  void SetIdle();

  // The clips' events: Check4Hit, AddForce, CamShake, PlaySFX, ShowDustEffectLand,
  // ShowDustEffectJump. Other names belong to other receivers and are ignored.
  void OnAnimationEvent(const engine::AnimationEvent& event) override;
  // Where the bone named `bone` ("Glove.R") of the model on show lands a blow, in world space;
  // none without a model or for an unknown bone.
  std::optional<glm::vec3> StrikePoint(std::string_view bone);
  // The moment of impact: a haptic pulse and the fighter's blow lands on the opponent.
  void Check4Hit();
  // A short slide of the fighter forward by `force`.
  void AddForce(float force);
  // Shakes the main camera by `intensity`, with a heavy haptic pulse when it did.
  void CamShake(float intensity);
  // Plays the sound `sfxName` 1 unit above the model.
  void PlaySFX(std::string_view sfxName);
  // A dust puff 0.3 units above the model, for half a second.
  void ShowDustEffectLand();
  // Nothing: the take-off has no dust.
  void ShowDustEffectJump() {}

 private:
  engine::Animator* Anim();
  engine::Transform& Root();
  // The model's world position (the animator's object, or this one without an animator).
  glm::vec3 ModelPosition();

  engine::Routine JumpRoutine(std::function<void()> done);
  // The fall itself, and the fall then `done` (any callable, kept in the routine's own frame).
  engine::Routine KnockDownRoutine(float force, bool up);
  template <class F>
  engine::Routine KnockDownThen(float force, bool up, F done) {
    co_await KnockDownRoutine(force, up);
    if constexpr (std::is_constructible_v<bool, const F&>) {
      if (!done) co_return;
    }
    done();
  }
  // `force`, or 1 with an error line when it is not above 0.
  float KnockDownForce(float force);
  engine::Routine MoveToPositionRoutine(glm::vec3 position, bool standUp, std::function<void()> done);
  template <class F>
  engine::Routine MoveToOtherRoutine(engine::Ref<engine::Transform> other, F done) {
    SetWalking(true);
    // An opponent gone from the scene leaves nothing to walk to: stop where we stand.
    while (engine::Transform* target = other.Get()) {
      if (StepTowards(*target)) break;
      co_await engine::NextFrame{};
    }
    SetWalking(false);
    if constexpr (std::is_constructible_v<bool, const F&>) {
      if (!done) co_return;
    }
    done();
  }
  // The walk's "MoveSpeed", 1 walking, 0 standing.
  void SetWalking(bool walking);
  // One frame's step of the walk to `target`; true (and no step) once it is close enough.
  bool StepTowards(const engine::Transform& target);

  bool kickActive_ = false;
  bool groundedSet_ = false;
};
