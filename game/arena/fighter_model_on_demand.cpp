/*
 * Builds the model once into its placeholder; a call that finds no root leaves built_ unset.
 */
#include "game/arena/fighter_model_on_demand.hpp"

#include "engine/object.hpp"

engine::GameObject* FighterModelOnDemand::Build() {
  engine::GameObject* root = model ? model.Get() : &gameObject();
  if (!root || built_) return root;
  built_ = true;
  FighterModel::BuildInto(world(), look, *root, FighterModel::Controller(world(), controller));
  return root;
}
