/*
 * Defers the arena's assembly to the first wake or Build call, and lets it run only once.
 */
#include "game/scenes/arena_on_demand.hpp"

#include "engine/game_object.hpp"
#include "game/scenes/arena_builder.hpp"

void ArenaOnDemand::Build() {
  if (built_) return;
  built_ = true;
  ArenaBuilder::BuildInto(world(), environment, spectators, gameObject(), audienceTarget.Get(),
                          FighterModel::Controller(world(), controller));
}
