// FighterModel: builds the humanoid that stands for every person in the arena — the fighters, the
// referee, the crowd — out of round primitive shapes (scaled spheres and capsules, each saying
// what surface it is: skin, cloth, glossy leather), and puts an Animator with its controller on it.
// The scene builder calls Build once per look holder (each fighter has one holder per look, with
// the fighter's UnitAnimator on it, which finds the Animator among its children) and for the
// referee and the spectators with their own controllers.
//
// The body is a bone hierarchy of empty objects (Hips → Spine → Chest → Neck → Head; Chest →
// Shoulder → UpperArm → LowerArm → Glove on each side; Hips → UpperLeg → LowerLeg → Foot on each
// side). The shapes hang under the bones as children of their own, so animating a bone never
// scales what lies below it. The bone layout is fixed for every look — bulk only changes the
// girth of the shapes — so one set of clips fits everyone. The model stands on its root (feet at
// height 0, about 1.8 m to the top of the head) and faces +z; the left side is −x.
#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "game/arena/fighter_looks.hpp"

namespace engine {
class AnimatorController;
class GameObject;
class Transform;
class World;
}  // namespace engine

class FighterModel {
 public:
  // The bones, parents before children.
  enum Bone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    ShoulderL,
    UpperArmL,
    LowerArmL,
    GloveL,
    ShoulderR,
    UpperArmR,
    LowerArmR,
    GloveR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR,
    kBoneCount
  };

  struct BoneInfo {
    const char* name;           // object name, e.g. "UpperArm.R"
    int parent;                 // a Bone, or -1 for the model root
    glm::vec3 localPosition;    // metres from the parent bone in the rest pose; rest rotations are identity
  };

  // The bone table; limbs hang straight down (−y) in the rest pose.
  static const std::array<BoneInfo, kBoneCount>& Skeleton();
  // The path clips key the bone by, from the model root: "Hips/Spine/Chest/Shoulder.R/UpperArm.R".
  static std::string BonePath(int bone);

  // The bone named `name` ("Glove.R"), or -1.
  static int FindBone(std::string_view name);
  // The bone `bone` of the model built at `model`, or null.
  static engine::Transform* BoneOf(engine::Transform& model, int bone);
  // The point of `bone` that lands a blow, in the bone's own frame: the knuckle end of a glove,
  // the ball of a shoe; the bone's origin for the others.
  static glm::vec3 StrikeOffset(int bone);

  // Builds the model for `look` under `parent` (null: a scene root) with the fighter controller
  // and answers the model root, which carries the Animator.
  static engine::GameObject* Build(engine::World& world, const FighterLook& look, engine::GameObject* parent);
  // Builds the model with `controller` on its Animator (null: an Animator that plays nothing).
  static engine::GameObject* Build(engine::World& world, const FighterLook& look, engine::GameObject* parent,
                                   std::shared_ptr<const engine::AnimatorController> controller);

  // Builds the bones, shapes and Animator for `look` on the empty object `into`, which becomes the
  // model root (FighterModelOnDemand fills its placeholder this way).
  static void BuildInto(engine::World& world, const FighterLook& look, engine::GameObject& into,
                        std::shared_ptr<const engine::AnimatorController> controller);

  // The controller at `relativePath` under the content folder ("animation/fighter.json"), read
  // once per process and shared by every model of every World that asks; null (with an error line,
  // once per World) when unreadable.
  static std::shared_ptr<const engine::AnimatorController> Controller(engine::World& world,
                                                                      std::string_view relativePath);

  static constexpr std::string_view kFighterController = "animation/fighter.json";
  static constexpr std::string_view kSpectatorController = "animation/spectator.json";
  static constexpr std::string_view kRefereeController = "animation/referee.json";
};
