/*
 * Copies one level's odds into the fighters and its health and power into the bot; either pointer
 * may be null, and that fighter is then skipped.
 */
#include "game/match/level_tuning.hpp"

#include "game/match/character_move.hpp"
#include "game/match/level.hpp"

namespace LevelTuning {

void Apply(const Level& level, CharacterMove* player, CharacterMove* bot) {
  if (player) {
    player->knockDownRatio = level.playerKnockDownRation;
    player->standUpRatio = level.enemyStandUpRatio;
  }
  if (bot) {
    bot->SetHealth(level.enemyHealth);
    bot->powerMultiplier = level.enemyPowerMultiplier;
    bot->knockDownRatio = level.enemyKnockDownRation;
    bot->standUpRatio = level.enemyStandUpRatio;
  }
}

}  // namespace LevelTuning
