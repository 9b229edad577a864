// ArenaBuilder: builds the ring and its surroundings for one arena environment — the platform and
// canvas, corner posts with pads, three ropes a side, the stands with their crowd, a backdrop and
// the key light — all from primitives coloured by the environment. The main scene makes a root per
// environment with BuildOnDemand and the level table shows one of them; only a shown one is built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "game/arena/fighter_looks.hpp"

namespace engine {
class AnimatorController;
}

class ArenaBuilder {
 public:
  static constexpr float kRingHalfSize = 3.5f;  // metres from the centre to the ropes

  // One shape of a set: a primitive under `parent` (null: a scene root) with its place, size,
  // colour, turn (Euler degrees) and surface. The other stage builders dress their sets with it.
  static engine::GameObject* Prim(engine::World& world, engine::GameObject* parent, std::string name,
                                  engine::PrimitiveType shape, glm::vec3 position, glm::vec3 scale, glm::vec4 color,
                                  glm::vec3 euler = glm::vec3(0.0f), engine::Surface surface = engine::Surface::Matte);

  // The environment's root (active), with spectators facing `audienceTarget`.
  static engine::GameObject* Build(engine::World& world, const ArenaEnvironment& env, const FighterLooks& looks,
                                   int index, engine::Transform* audienceTarget,
                                   std::shared_ptr<const engine::AnimatorController> spectatorController);
  // The environment's root "Environment<index>", inactive and empty: the ring, the stands and the
  // crowd are built under it when it is first shown (ArenaOnDemand).
  static engine::GameObject* BuildOnDemand(engine::World& world, const ArenaEnvironment& env,
                                           const FighterLooks& looks, int index, engine::Transform* audienceTarget);
  // Builds the arena of `env` under `root`, with spectators dressed from `spectators`.
  static void BuildInto(engine::World& world, const ArenaEnvironment& env, const std::vector<FighterLook>& spectators,
                        engine::GameObject& root, engine::Transform* audienceTarget,
                        std::shared_ptr<const engine::AnimatorController> spectatorController);
};
