// Level: one level's tuning, a plain record. The level table authored in content/levels.json holds
// these; LevelManager rewrites entry 0 from the level index at every scene load and exposes it as
// `current`, which the match flow, the duels and the upgrades read.
#pragma once

#include <cstdint>
#include <vector>

#include "game/match/hit.hpp"

struct Level {
  // Victory reward in coins, before the multiplier of the victory screen. Set by the builder.
  int coin = 0;
  // Fixed move sequences of the player and the bot for the sequence duel modes.
  std::vector<Hit> playerCombo;
  std::vector<Hit> enemyCombo;
  // Carried in the record; no duel reads it.
  float playerStandUpRatio = 0;
  // Chance, 0 to 1, that a knock-down move floors the player.
  float playerKnockDownRation = 0;
  // Chance, 0 to 1, of getting up again after a final knock-down; the duels give it to both fighters.
  float enemyStandUpRatio = 0;
  // Chance, 0 to 1, that a knock-down move floors the bot.
  float enemyKnockDownRation = 0;
  // The bot's power multiplier. Set by the builder.
  float enemyPowerMultiplier = 0;
  // Carried in the record; no effect on the match.
  int32_t enemyDefenceCount = 0;
  float enemyDefenceRation = 0;
  // Speed of the power-bar needle animation, 1 to 2.5 after the builder (authored value + steps).
  float speed = 1;
  // The bot's maximum health. Set by the builder.
  float enemyHealth = 0;
  // Carried in the record; a blocked hit costs no health whatever its value.
  float enemyDefendDamage = 0;
  // Carried in the record; not read.
  int32_t NewCombo = 0;
};
