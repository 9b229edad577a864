// ArenaBuilder: builds the ring and its surroundings for one arena environment — the platform and
// canvas, corner posts with pads, three ropes a side, the stands with their crowd, a backdrop and
// the key light — all from primitives coloured by the environment. The main scene builds one per
// environment and the level table shows one of them.
#pragma once

#include <memory>

#include "engine/game_object.hpp"
#include "game/arena/fighter_looks.hpp"

namespace engine {
class AnimatorController;
}

class ArenaBuilder {
 public:
  static constexpr float kRingHalfSize = 3.5f;  // metres from the centre to the ropes

  // The environment's root (active), with spectators facing `audienceTarget`.
  static engine::GameObject* Build(engine::World& world, const ArenaEnvironment& env, const FighterLooks& looks,
                                   int index, engine::Transform* audienceTarget,
                                   std::shared_ptr<const engine::AnimatorController> spectatorController);
};
