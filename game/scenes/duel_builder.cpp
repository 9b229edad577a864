#include "game/scenes/duel_builder.hpp"

#include "game/match/attack_type1.hpp"

namespace DuelBuilder {

// --- to be filled in ---
AttackType1* Build(engine::World&, CharacterMove*, CharacterMove*, CameraFollow*, engine::GameObject*) {
  return nullptr;
}

}  // namespace DuelBuilder
