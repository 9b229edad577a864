// LooksSpriteSource: the game's sprites for the UI renderer, from the fighter looks — a head
// portrait for every store fighter and bot that names one, in the skin, hair, haircut and beard of
// its look, ringed in its glove colour over its trunks' colour. The app's runner makes one and
// hands it to the UI renderer.
#pragma once

#include <vector>

#include "engine/sprite_source.hpp"
#include "game/arena/fighter_looks.hpp"

class LooksSpriteSource final : public engine::SpriteSource {
 public:
  explicit LooksSpriteSource(FighterLooks looks);
  // Loads the committed looks (content/looks.json).
  LooksSpriteSource();

  // The store fighters in store order, then the bots; looks without a portrait name are left out.
  std::vector<Portrait> Portraits() const override;

 private:
  FighterLooks looks_;
};
