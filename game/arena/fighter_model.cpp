#include "game/arena/fighter_model.hpp"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/transform.hpp"
#include "engine/world.hpp"
#include "game/content/content.hpp"

namespace {

using engine::GameObject;
using engine::PrimitiveType;
using glm::vec3;
using glm::vec4;

// Controllers this World has asked for, by content path (null: it could not be read). Many models
// share one.
struct ControllerCache {
  std::map<std::string, std::shared_ptr<const engine::AnimatorController>, std::less<>> byPath;
};

constexpr vec4 kEyes{0.02f, 0.02f, 0.025f, 1.0f};
constexpr vec4 kTie{0.01f, 0.01f, 0.01f, 1.0f};

using engine::Surface;

// Puts one shape under `bone`: `scale` is the shape's size in metres (see MeshRenderer for the
// unit shapes), `at` its centre relative to the bone, `surface` how it takes the light.
GameObject* Shape(engine::World& world, GameObject* bone, const char* name, PrimitiveType type, vec3 at,
                  vec3 scale, vec4 color, Surface surface, vec3 euler = vec3(0.0f)) {
  GameObject* part = world.CreateGameObject(name, bone);
  part->transform().SetLocalPosition(at);
  part->transform().SetLocalEulerAngles(euler);
  part->transform().SetLocalScale(scale);
  auto* mesh = part->AddComponent<engine::MeshRenderer>();
  mesh->primitive = type;
  mesh->color = color;
  mesh->surface = surface;
  return part;
}

void Hair(engine::World& world, GameObject* head, const FighterLook& look) {
  const vec4 c = look.hair;
  const Surface m = Surface::Matte;
  switch (look.hairStyle) {
    case HairStyle::Bald:
      break;
    case HairStyle::Buzz:
      Shape(world, head, "Hair", PrimitiveType::Sphere, {0, 0.135f, -0.005f}, {0.207f, 0.215f, 0.227f}, c, m);
      break;
    case HairStyle::Short:
      Shape(world, head, "Hair", PrimitiveType::Sphere, {0, 0.15f, -0.012f}, {0.215f, 0.2f, 0.235f}, c, m);
      break;
    case HairStyle::Mohawk:
      Shape(world, head, "Hair", PrimitiveType::Capsule, {0, 0.215f, -0.015f}, {0.045f, 0.11f, 0.07f}, c, m,
            {90, 0, 0});
      break;
    case HairStyle::Afro:
      Shape(world, head, "Hair", PrimitiveType::Sphere, {0, 0.175f, -0.025f}, {0.3f, 0.25f, 0.3f}, c, m);
      break;
    case HairStyle::Ponytail:
      Shape(world, head, "Hair", PrimitiveType::Sphere, {0, 0.15f, -0.012f}, {0.215f, 0.2f, 0.235f}, c, m);
      Shape(world, head, "Ponytail", PrimitiveType::Capsule, {0, 0.08f, -0.14f}, {0.06f, 0.09f, 0.06f}, c, m,
            {25, 0, 0});
      break;
  }
  if (look.beard) {
    Shape(world, head, "Beard", PrimitiveType::Sphere, {0, 0.045f, 0.06f}, {0.17f, 0.1f, 0.13f}, c, m);
  }
}

}  // namespace

const std::array<FighterModel::BoneInfo, FighterModel::kBoneCount>& FighterModel::Skeleton() {
  // Rest pose: standing straight, arms hanging. Hips at 0.98 m puts the soles on the floor and the
  // top of the head at about 1.84 m; the guard stance bends the knees down to about 1.8 m.
  static const std::array<BoneInfo, kBoneCount> kBones{{
      {"Hips", -1, {0, 0.98f, 0}},
      {"Spine", Hips, {0, 0.10f, 0}},
      {"Chest", Spine, {0, 0.18f, 0}},
      {"Neck", Chest, {0, 0.27f, 0}},
      {"Head", Neck, {0, 0.08f, 0}},
      {"Shoulder.L", Chest, {-0.19f, 0.22f, 0}},
      {"UpperArm.L", ShoulderL, {-0.02f, 0, 0}},
      {"LowerArm.L", UpperArmL, {0, -0.31f, 0}},
      {"Glove.L", LowerArmL, {0, -0.28f, 0}},
      {"Shoulder.R", Chest, {0.19f, 0.22f, 0}},
      {"UpperArm.R", ShoulderR, {0.02f, 0, 0}},
      {"LowerArm.R", UpperArmR, {0, -0.31f, 0}},
      {"Glove.R", LowerArmR, {0, -0.28f, 0}},
      {"UpperLeg.L", Hips, {-0.1f, -0.06f, 0}},
      {"LowerLeg.L", UpperLegL, {0, -0.44f, 0}},
      {"Foot.L", LowerLegL, {0, -0.43f, 0}},
      {"UpperLeg.R", Hips, {0.1f, -0.06f, 0}},
      {"LowerLeg.R", UpperLegR, {0, -0.44f, 0}},
      {"Foot.R", LowerLegR, {0, -0.43f, 0}},
  }};
  return kBones;
}

std::string FighterModel::BonePath(int bone) {
  if (bone < 0 || bone >= kBoneCount) return {};
  const auto& bones = Skeleton();
  std::string path = bones[bone].name;
  for (int p = bones[bone].parent; p >= 0; p = bones[p].parent) path = std::string(bones[p].name) + "/" + path;
  return path;
}

int FighterModel::FindBone(std::string_view name) {
  const auto& bones = Skeleton();
  for (int i = 0; i < kBoneCount; ++i) {
    if (name == bones[i].name) return i;
  }
  return -1;
}

engine::Transform* FighterModel::BoneOf(engine::Transform& model, int bone) {
  if (bone < 0 || bone >= kBoneCount) return nullptr;
  const int parent = Skeleton()[bone].parent;
  engine::Transform* above = parent < 0 ? &model : BoneOf(model, parent);
  return above ? above->Find(Skeleton()[bone].name) : nullptr;
}

glm::vec3 FighterModel::StrikeOffset(int bone) {
  switch (bone) {
    case GloveL:
    case GloveR:
      return {0, -0.15f, 0.005f};  // the glove's far end, where the knuckles are
    case FootL:
    case FootR:
      return {0, -0.04f, 0.12f};  // under the toes' joint, what a kick or a stomp lands with
    default:
      return glm::vec3(0.0f);
  }
}

std::shared_ptr<const engine::AnimatorController> FighterModel::Controller(engine::World& world,
                                                                           std::string_view relativePath) {
  auto& cache = world.Statics<ControllerCache>().byPath;
  if (auto it = cache.find(relativePath); it != cache.end()) return it->second;
  // Built once per process: a controller never changes once loaded, so every World shares it.
  std::shared_ptr<const engine::AnimatorController> controller = content::Shared<engine::AnimatorController>(
      relativePath, [](const nlohmann::json& document, std::string_view file) {
        return engine::AnimatorController::Load(document, file);
      });
  // A failure is remembered too, so a missing file is reported once per World, not once per model.
  cache.emplace(std::string(relativePath), controller);
  return controller;
}

GameObject* FighterModel::Build(engine::World& world, const FighterLook& look, GameObject* parent) {
  return Build(world, look, parent, Controller(world, kFighterController));
}

GameObject* FighterModel::Build(engine::World& world, const FighterLook& look, GameObject* parent,
                                std::shared_ptr<const engine::AnimatorController> controller) {
  GameObject* root = world.CreateGameObject("Model", parent);
  BuildInto(world, look, *root, std::move(controller));
  return root;
}

void FighterModel::BuildInto(engine::World& world, const FighterLook& look, GameObject& into,
                             std::shared_ptr<const engine::AnimatorController> controller) {
  GameObject* root = &into;
  std::array<GameObject*, kBoneCount> bone{};
  for (int i = 0; i < kBoneCount; ++i) {
    const BoneInfo& info = Skeleton()[i];
    bone[i] = world.CreateGameObject(info.name, info.parent < 0 ? root : bone[info.parent]);
    bone[i]->transform().SetLocalPosition(info.localPosition);
  }

  const bool boxer = look.outfit == Outfit::Boxer;
  const float b = look.bulk;
  const vec4 skin = look.skin;
  const vec4 top = boxer ? skin : look.shirt;         // torso and upper arms
  const vec4 legs = boxer ? skin : look.trunks;       // trousers cover the legs of the others
  const PrimitiveType Box = PrimitiveType::Box, Sphere = PrimitiveType::Sphere;
  const PrimitiveType Capsule = PrimitiveType::Capsule, Cylinder = PrimitiveType::Cylinder;

  const Surface Skin = Surface::Skin, Cloth = Surface::Cloth, Glossy = Surface::Glossy;
  const Surface topSurface = boxer ? Skin : Cloth;
  const Surface legSurface = boxer ? Skin : Cloth;

  // Pelvis and trunks: the trunks ride high, as boxers wear them.
  Shape(world, bone[Hips], "Pelvis", Sphere, {0, -0.03f, 0}, {0.32f * b, 0.22f, 0.22f * b}, look.trunks, Cloth);
  Shape(world, bone[Hips], "Waistband", Cylinder, {0, 0.07f, 0}, {0.3f * b, 0.03f, 0.21f * b},
        boxer ? look.trunksTrim : kTie, Cloth);
  // The trunk tapers from the chest to the waist: a broad rounded chest over a narrower belly.
  Shape(world, bone[Spine], "Belly", Sphere, {0, 0.07f, 0.005f}, {0.29f * b, 0.3f, 0.19f * b}, top, topSurface);
  Shape(world, bone[Chest], "Torso", Sphere, {0, 0.12f, -0.005f}, {0.4f * b, 0.36f, 0.23f * b}, top, topSurface);
  if (boxer) {
    // Pectorals and a hint of the abdomen so the chest reads as a body.
    const vec4 shade{skin.x * 0.9f, skin.y * 0.9f, skin.z * 0.9f, 1.0f};
    for (const float s : {-1.0f, 1.0f}) {
      Shape(world, bone[Chest], s < 0 ? "Pec.L" : "Pec.R", Sphere, {0.075f * s * b, 0.16f, 0.075f * b},
            {0.15f * b, 0.11f, 0.08f}, shade, Skin);
    }
    Shape(world, bone[Spine], "Abs", Sphere, {0, 0.08f, 0.06f * b}, {0.16f * b, 0.2f, 0.08f}, shade, Skin);
  } else if (look.outfit == Outfit::Referee) {
    Shape(world, bone[Chest], "BowTie", Sphere, {0, 0.26f, 0.11f}, {0.09f, 0.035f, 0.03f}, kTie, Cloth);
  }
  Shape(world, bone[Neck], "NeckShape", Cylinder, {0, 0.04f, 0}, {0.11f * b, 0.05f, 0.11f * b}, skin, Skin);

  // Head with a face: eyes and a nose make the facing readable from the stands.
  Shape(world, bone[Head], "Skull", Sphere, {0, 0.11f, 0.01f}, {0.2f, 0.24f, 0.22f}, skin, Skin);
  Shape(world, bone[Head], "Jaw", Sphere, {0, 0.05f, 0.035f}, {0.15f, 0.11f, 0.15f}, skin, Skin);
  Shape(world, bone[Head], "Nose", Capsule, {0, 0.1f, 0.115f}, {0.03f, 0.025f, 0.035f}, skin, Skin);
  Shape(world, bone[Head], "Eye.L", Sphere, {-0.045f, 0.13f, 0.1f}, {0.03f, 0.03f, 0.03f}, kEyes, Glossy);
  Shape(world, bone[Head], "Eye.R", Sphere, {0.045f, 0.13f, 0.1f}, {0.03f, 0.03f, 0.03f}, kEyes, Glossy);
  Shape(world, bone[Head], "Ear.L", Sphere, {-0.1f, 0.11f, 0}, {0.035f, 0.06f, 0.045f}, skin, Skin);
  Shape(world, bone[Head], "Ear.R", Sphere, {0.1f, 0.11f, 0}, {0.035f, 0.06f, 0.045f}, skin, Skin);
  Hair(world, bone[Head], look);

  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    const int shoulder = side == 0 ? ShoulderL : ShoulderR;
    Shape(world, bone[shoulder], "Deltoid", Sphere, {0.02f * s, -0.02f, 0}, vec3(0.14f * b), top, topSurface);
    Shape(world, bone[shoulder + 1], "UpperArmShape", Capsule, {0, -0.155f, 0}, {0.1f * b, 0.165f, 0.1f * b},
          top, topSurface);
    Shape(world, bone[shoulder + 2], "LowerArmShape", Capsule, {0, -0.14f, 0}, {0.085f * b, 0.15f, 0.085f * b},
          skin, Skin);
    if (boxer) {
      // A padded glove well bigger than the fist inside it, with its thumb along the inside.
      Shape(world, bone[shoulder + 3], "Cuff", Cylinder, {0, -0.015f, 0}, {0.105f, 0.035f, 0.105f},
            look.trunksTrim, Glossy);
      Shape(world, bone[shoulder + 3], "GloveShape", Sphere, {0, -0.085f, 0.01f}, {0.15f, 0.17f, 0.16f},
            look.gloves, Glossy);
      Shape(world, bone[shoulder + 3], "Thumb", Capsule, {-0.055f * s, -0.06f, 0.04f}, {0.045f, 0.045f, 0.05f},
            look.gloves, Glossy, {20, 0, 0});
    } else {
      Shape(world, bone[shoulder + 3], "Fist", Sphere, {0, -0.045f, 0}, {0.08f, 0.09f, 0.08f}, skin, Skin);
    }

    const int upperLeg = side == 0 ? UpperLegL : UpperLegR;
    Shape(world, bone[upperLeg], "UpperLegShape", Capsule, {0, -0.22f, 0}, {0.15f * b, 0.24f, 0.15f * b}, legs,
          legSurface);
    if (boxer) {
      Shape(world, bone[upperLeg], "TrunksLeg", Cylinder, {0, -0.09f, 0}, {0.175f * b, 0.1f, 0.175f * b},
            look.trunks, Cloth);
      Shape(world, bone[upperLeg], "Stripe", Box, {0.088f * b * s, -0.09f, 0}, {0.01f, 0.2f, 0.05f},
            look.trunksTrim, Cloth);
    }
    Shape(world, bone[upperLeg + 1], "LowerLegShape", Capsule, {0, -0.21f, 0}, {0.12f * b, 0.225f, 0.12f * b},
          legs, legSurface);
    if (boxer) {
      // High boxing boots.
      Shape(world, bone[upperLeg + 1], "Boot", Cylinder, {0, -0.36f, 0}, {0.125f, 0.07f, 0.125f}, look.shoes,
            Glossy);
    }
    // A shoe with a heel and a rounded toe: a capsule lying along the foot and a cap over the toes.
    Shape(world, bone[upperLeg + 2], "Shoe", Capsule, {0, -0.015f, 0.04f}, {0.1f, 0.12f, 0.08f}, look.shoes, Glossy,
          {90, 0, 0});
    Shape(world, bone[upperLeg + 2], "Toe", Sphere, {0, -0.02f, 0.12f}, {0.1f, 0.07f, 0.11f}, look.shoes, Glossy);
  }

  auto* animator = root->AddComponent<engine::Animator>();
  // Undrawn (headless, or off screen) a model's pose waits until someone needs its bones:
  // gameplay asks for it exactly (UnitAnimator::StrikePoint), what only shows does not.
  animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
  animator->SetController(std::move(controller));
}
