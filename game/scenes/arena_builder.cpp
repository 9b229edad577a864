/*
 * Assembles an arena as a tree of objects placed relative to one root, with the canvas surface at
 * y = 0. Build fills an active root at once, while BuildOnDemand leaves an inactive one whose
 * ArenaOnDemand component calls BuildInto later, so both routes end in the same assembly.
 * BuildInto adds the platform first, then posts, ropes, stands, light and crowd, with the shapes
 * going through Prim. It does not check what the root already holds, so a second run on the same
 * root would add a duplicate arena.
 */
#include "game/scenes/arena_builder.hpp"

#include <string>
#include <utility>

#include "engine/animator.hpp"
#include "engine/light.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/transform.hpp"
#include "game/arena/audience_controller.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/scenes/arena_on_demand.hpp"

namespace {

// Alpha is left alone, so a darkened shape keeps its opacity.
glm::vec4 Shade(glm::vec4 c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }

}  // namespace

engine::GameObject* ArenaBuilder::Prim(engine::World& world, engine::GameObject* parent, std::string name,
                                       engine::PrimitiveType shape, glm::vec3 position, glm::vec3 scale,
                                       glm::vec4 color, glm::vec3 euler, engine::Surface surface) {
  engine::GameObject* go = world.CreateGameObject(std::move(name), parent);
  // Place, size and turn are local, so a piece follows its parent when that is moved.
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalScale(scale);
  go->transform().SetLocalEulerAngles(euler);
  auto* mesh = go->AddComponent<engine::MeshRenderer>();
  mesh->primitive = shape;
  mesh->color = color;
  mesh->surface = surface;
  return go;
}

engine::GameObject* ArenaBuilder::Build(engine::World& world, const ArenaEnvironment& env, const FighterLooks& looks,
                                        int index, engine::Transform* audienceTarget,
                                        std::shared_ptr<const engine::AnimatorController> spectatorController) {
  // The index goes only into the name; it selects nothing here.
  engine::GameObject* root = world.CreateGameObject("Environment" + std::to_string(index));
  BuildInto(world, env, looks.spectators, *root, audienceTarget, std::move(spectatorController));
  return root;
}

engine::GameObject* ArenaBuilder::BuildOnDemand(engine::World& world, const ArenaEnvironment& env,
                                                const FighterLooks& looks, int index,
                                                engine::Transform* audienceTarget) {
  engine::GameObject* root = world.CreateGameObject("Environment" + std::to_string(index));
  root->SetActive(false);  // before the component, so it wakes when the level shows the arena
  auto* onDemand = root->AddComponent<ArenaOnDemand>();
  // Filled in while the root is still inactive, because Awake builds from these fields straight
  // away.
  onDemand->environment = env;
  onDemand->spectators = looks.spectators;
  onDemand->audienceTarget = audienceTarget;
  return root;
}

void ArenaBuilder::BuildInto(engine::World& world, const ArenaEnvironment& env,
                             const std::vector<FighterLook>& spectators, engine::GameObject& arena,
                             engine::Transform* audienceTarget,
                             std::shared_ptr<const engine::AnimatorController> spectatorController) {
  using engine::PrimitiveType;
  engine::GameObject* root = &arena;
  const float h = kRingHalfSize;

  // The platform: the canvas on top at y = 0, the apron around it.
  Prim(world, root, "Canvas", PrimitiveType::Box, {0, -0.05f, 0}, {2 * h + 0.6f, 0.1f, 2 * h + 0.6f}, env.floor, {}, engine::Surface::Cloth);
  // The canvas spans y -0.1 to 0 and the apron -1.0 to -0.1, so the two meet without a gap and the
  // apron ends at the floor plane.
  Prim(world, root, "Apron", PrimitiveType::Box, {0, -0.55f, 0}, {2 * h + 0.8f, 0.9f, 2 * h + 0.8f}, env.apron, {}, engine::Surface::Cloth);
  Prim(world, root, "ArenaFloor", PrimitiveType::Plane, {0, -1.0f, 0}, {4, 1, 4}, Shade(env.apron, 0.45f));

  // Corner posts with pads, and three ropes on each side.
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int c = 0; c < 4; ++c) {
    glm::vec3 at{corners[c][0], 0, corners[c][1]};
    Prim(world, root, "Post" + std::to_string(c), PrimitiveType::Cylinder, at + glm::vec3(0, 0.75f, 0),
         {0.12f, 0.75f, 0.12f}, env.posts, {}, engine::Surface::Metal);
    for (int r = 0; r < 3; ++r) {
      // Pads sit at y 1.3, 0.9 and 0.5, the heights of the ropes, so this formula and the one in
      // the rope loop must change together.
      Prim(world, root, "Pad" + std::to_string(c) + "_" + std::to_string(r), PrimitiveType::Box,
           at + glm::vec3(0, 1.3f - 0.4f * float(r), 0), {0.2f, 0.16f, 0.2f}, env.pads, {}, engine::Surface::Glossy);
    }
  }
  for (int side = 0; side < 4; ++side) {
    bool alongX = side % 2 == 0;
    // Sides 0 and 2 run along x at z = -h and +h; sides 1 and 3 run along z at x = -h and +h.
    float offset = side < 2 ? -h : h;
    for (int r = 0; r < 3; ++r) {
      float y = 1.3f - 0.4f * float(r);
      glm::vec3 at = alongX ? glm::vec3(0, y, offset) : glm::vec3(offset, y, 0);
      glm::vec3 scale = alongX ? glm::vec3(2 * h, 0.04f, 0.04f) : glm::vec3(0.04f, 0.04f, 2 * h);
      // One colour per height, repeating if there are fewer than three; the list must not be
      // empty, or the modulo divides by zero.
      Prim(world, root, "Rope" + std::to_string(side) + "_" + std::to_string(r), PrimitiveType::Box, at, scale,
           env.ropes[std::size_t(r) % env.ropes.size()], {}, engine::Surface::Glossy);
    }
  }

  // Stands behind and beside the ring, and a dark backdrop so the ring reads against it.
  for (int tier = 0; tier < 3; ++tier) {
    // Each tier is 0.9 taller with its centre 0.45 higher, so the bottoms stay at -1.05 while the
    // tops climb through -0.15, 0.75 and 1.65. The 1.1 step in z equals the depth, so the tiers
    // touch.
    float z = h + 2.0f + 1.1f * float(tier);
    Prim(world, root, "Stand" + std::to_string(tier), PrimitiveType::Box, {0, -0.6f + 0.45f * float(tier), z},
         {14.0f, 0.9f + 0.9f * float(tier), 1.1f}, Shade(env.apron, 0.7f - 0.1f * float(tier)));
  }
  Prim(world, root, "Backdrop", PrimitiveType::Box, {0, 3.0f, h + 6.5f}, {30, 9, 0.2f}, env.background);

  // The key light.
  engine::GameObject* light = world.CreateGameObject("KeyLight", root);
  light->transform().SetLocalEulerAngles(env.lightRotation);
  auto* key = light->AddComponent<engine::Light>();
  key->type = engine::LightType::Directional;
  key->color = env.lightColor;
  key->intensity = env.lightIntensity;
  key->ambient = glm::vec3(env.ambient);

  // The crowd: two rows on the stands, shirts from the environment's colours.
  if (!spectators.empty()) {
    // Runs on across both rows, 0 to 13, so names stay unique and looks and shirt colours wrap
    // independently.
    int n = 0;
    for (int row = 0; row < 2; ++row) {
      for (int seat = 0; seat < 7; ++seat, ++n) {
        // A copy, so the shirt change below does not reach the caller's list.
        FighterLook look = spectators[std::size_t(n) % spectators.size()];
        look.shirt = env.crowd[std::size_t(n) % env.crowd.size()];
        engine::GameObject* spectator = world.CreateGameObject("Spectator" + std::to_string(n), root);
        float x = -5.4f + 1.8f * float(seat) + (row % 2 ? 0.9f : 0.0f);
        // With the 0.3 added below, the rows stand at y 0.6 and 1.5, at the depths of tiers 1 and
        // 2; the front tier stays empty.
        float tierTop = -0.15f + 0.9f * float(row + 1) - 0.45f;
        spectator->transform().SetLocalPosition({x, tierTop + 0.3f, h + 2.0f + 1.1f * float(row + 1)});
        spectator->transform().SetLocalScale(glm::vec3(0.9f));
        engine::GameObject* model = FighterModel::Build(world, look, spectator, spectatorController);
        auto* audience = spectator->AddComponent<AudienceController>();
        audience->audienceTarget = audienceTarget;
        // Without a model the spectator still gets its controller component, with no animator and
        // no mesh entry.
        audience->animator = model ? model->GetComponent<engine::Animator>() : nullptr;
        if (model) audience->meshs.push_back(model);
      }
    }
  }
}
