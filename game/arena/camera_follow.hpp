// CameraFollow: the ring camera rig. The rig's position is the point the view centres on and its
// rotation the viewing direction; the main camera hangs below it as a child. Each frame the rig
// drifts towards the midpoint of the two fighters (the player alone once the match has ended);
// a fighter lying on the canvas counts from its root to its head, so the fallen body stays in view.
// The duels call Turn at a change of turn when camera rotation is on, a dying fighter calls
// SuccessCameraMovement, and the one-more-hit revival calls OneMoreHit. Reached through
// Singleton<CameraFollow>::Instance(); the scene builder wires the fields.
#pragma once

#include <array>
#include <functional>

#include "engine/animation_curve.hpp"
#include "engine/camera.hpp"
#include "engine/particle_system.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/transform.hpp"
#include "game/core/singleton.hpp"

class CameraFollow : public Singleton<CameraFollow> {
 public:
  engine::Ref<engine::Transform> player;
  engine::Ref<engine::Transform> enemy;
  float damp = 3.0f;           // share of the remaining distance covered per game second
  bool isTurning = false;      // a half turn runs; following pauses meanwhile
  float sign = 1.0f;           // direction of the next half turn, +1 or -1
  bool isSuccessMove = false;  // the end-of-match swing started; the rig follows the player alone
  // Elapsed seconds (0 to 1) -> blend factor of the swing; an ease in and out until content sets it.
  engine::AnimationCurve movementCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::Ref<engine::ParticleSystem> confetti;  // played after the swing when the player won

  float turnAngle = 180.0f;    // degrees of one turn
  float turnSpeed = 270.0f;    // degrees per game second while spinning
  float victoryYaw = -50.0f;   // absolute yaw, degrees, the swing ends at when the bot died
  float defeatYaw = 30.0f;     // absolute yaw, degrees, when the player died
  // The framing zoom: the main camera's field of view widens so that both fighters, standing or
  // lying, with `framingMargin` metres beside them, stay in the picture, and narrows again as
  // they close in, within minFieldOfView..maxFieldOfView (vertical degrees).
  float framingMargin = 0.5f;
  // Where the camera stands under the rig (local position, and pitch in degrees) once the
  // end-of-match swing is done; it moves there along with the swing. Higher and looking down more
  // steeply than in the fight, so at the swing's angles the corner posts pass below the view of
  // the fighters instead of standing in front of them.
  glm::vec3 swingCameraPosition{0.0f, 4.0f, -6.0f};
  float swingCameraPitch = 25.0f;
  float minFieldOfView = 40.0f;
  float maxFieldOfView = 66.0f;

  // Clears the end-of-match state for the new scene load.
  void Start() override;
  // Follows the fighters (after they moved this frame) unless a half turn runs.
  void LateUpdate() override;

  // Glides the rig to the ring centre, spins it half a turn about the vertical axis, then calls
  // `action` (may be empty). Successive turns alternate in direction.
  void Turn(std::function<void()> action);
  // Undoes the end-of-match state for a revived match: faces yaw 0 and stops the confetti.
  void OneMoreHit();
  // Swings the rig to the end-of-match angle over `movementCurve`, waits 0.25 game seconds,
  // plays the confetti when `isBot` (the bot died, the player won) and then calls `action`.
  void SuccessCameraMovement(bool isBot, std::function<void()> action);

 private:
  static constexpr int kPlayer = 0;  // slots of the fighters' head caches
  static constexpr int kEnemy = 1;
  // The last head bone found under a fighter, and the holder it was found under.
  struct HeadCache {
    engine::Ref<const engine::Transform> holder;
    engine::Ref<engine::Transform> head;
  };

  // The head bone of the look on show under `fighter`, or null; `slot` keeps it between frames.
  const engine::Transform* HeadOf(const engine::Transform& fighter, int slot);
  struct FrameHead;
  const engine::Transform* Remember(FrameHead& known, const engine::Transform& fighter,
                                    const engine::Transform* head) const;
  // The fighter's place for following and framing: its root, or the middle of a lying body.
  glm::vec3 Footprint(const engine::Transform& fighter, int slot);
  // The camera under the rig, looked up again only when the one found last is gone or switched off.
  engine::Camera* ViewCamera();
  // Eases the camera's field of view towards the one that frames both fighters.
  void Frame();
  // Puts the camera between its fight place and its swing place, as far as the swing has come.
  void Dolly();
  glm::vec3 cameraRest_{0.0f};       // the camera's local position at the first frame
  glm::vec3 cameraRestEuler_{0.0f};  // and its local angles
  float dollyBlend_ = 0.0f;          // 0: at its fight place, 1: at its swing place
  std::array<HeadCache, 2> heads_;
  // While LateUpdate runs, the head found for each slot (and the fighter it was found under), so
  // the swing, the framing and the following look the hierarchy through once between them.
  struct FrameHead {
    const engine::Transform* fighter = nullptr;
    const engine::Transform* head = nullptr;
  };
  std::array<FrameHead, 2> frameHeads_;
  bool inLateUpdate_ = false;
  engine::Ref<engine::Camera> camera_;
  engine::Routine TurnRoutine(std::function<void()> action);
  engine::Routine SuccessRoutine(bool isBot, std::function<void()> action);
};
