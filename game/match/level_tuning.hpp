// LevelTuning: what every duel takes from the level at its start, besides the player's upgrades:
// the knock-down and stand-up odds of both fighters, and the bot's health and power.
#pragma once

class CharacterMove;
struct Level;

namespace LevelTuning {

void Apply(const Level& level, CharacterMove* player, CharacterMove* bot);

}  // namespace LevelTuning
