/*
 * Holds its own set of looks and makes a fresh list of portraits from them on each call, mapping
 * the haircut from one enum to the other.
 */
#include "game/arena/looks_sprite_source.hpp"

#include <utility>

namespace {

engine::SpriteSource::Hair HairOf(HairStyle style) {
  using Hair = engine::SpriteSource::Hair;
  switch (style) {
    case HairStyle::Bald: return Hair::Bald;
    case HairStyle::Buzz: return Hair::Buzz;
    case HairStyle::Short: return Hair::Short;
    case HairStyle::Mohawk: return Hair::Mohawk;
    case HairStyle::Afro: return Hair::Afro;
    case HairStyle::Ponytail: return Hair::Ponytail;
  }
  // Every enumerator returns above, so only a value outside the enum gets here.
  return Hair::Short;
}

}  // namespace

LooksSpriteSource::LooksSpriteSource(FighterLooks looks) : looks_(std::move(looks)) {}

LooksSpriteSource::LooksSpriteSource() : LooksSpriteSource(FighterLooks::Load()) {}

std::vector<engine::SpriteSource::Portrait> LooksSpriteSource::Portraits() const {
  std::vector<Portrait> portraits;
  // Iterates over pointers, so neither list is copied; a portrait name used by two looks yields
  // two entries, the store fighter's first.
  for (const auto* list : {&looks_.storeFighters, &looks_.botLooks}) {
    for (const FighterLook& look : *list) {
      if (look.portrait.empty()) continue;
      Portrait p;
      p.name = look.portrait;
      p.skin = look.skin;
      p.hair = look.hair;
      p.hairStyle = HairOf(look.hairStyle);
      p.beard = look.beard;
      p.ring = look.gloves;
      p.backing = look.trunks;
      portraits.push_back(std::move(p));
    }
  }
  return portraits;
}
