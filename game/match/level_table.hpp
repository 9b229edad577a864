// LevelTable: the authored level data of the main scene — the table of Level records and the base
// values the level builder starts from — read from content/levels.json. The main scene's builder
// loads it and hands it to LevelManager before the manager's creation step runs; the `levels`
// command of the ringside tool loads it the same way to print the level curve.
//
// The file reads:
//   {
//     "defaultCoin": 100,            base victory reward, coins
//     "increaseSpeedValue": 0.015,   needle speed added per level
//     "levels": [                    at least 36 entries; entry 0 is the live level's template and
//       {                            entry 35's coin is read by the reward from level index 36 on
//         "coin": 100,
//         "speed": 1.2,                        needle speed before the per-level steps
//         "playerCombo": ["Punch", "Kick"],    moves of the sequence duel modes: "Punch", "Kick",
//         "enemyCombo": ["Kick", "Reset"],     "JumpKick", "Reset" (or their numbers 0 to 3)
//         "playerStandUpRatio": 0.5,
//         "playerKnockDownRation": 0.3,        chances, 0 to 1
//         "enemyStandUpRatio": 0.4,
//         "enemyKnockDownRation": 0.3,
//         "enemyPowerMultiplier": 35, "enemyHealth": 100,
//         "enemyDefenceCount": 0, "enemyDefenceRation": 0, "enemyDefendDamage": 0, "NewCombo": 0
//       }, ...
//     ]
//   }
// Every field of an entry may be left out (it reads as the Level default). A field of the wrong
// type, a chance outside 0 to 1 or an unknown move is reported with the file and the field and
// replaced by a safe value; only a document without a "levels" list is refused.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "game/match/level.hpp"

class LevelManager;

class LevelTable {
 public:
  // Levels the reward formula needs authored: entry 35's coin is read from index 36 on.
  static constexpr std::size_t kMinimumLevels = 36;

  std::vector<Level> levels;
  // Base victory reward, coins.
  int defaultCoin = 100;
  // Needle speed added per level.
  float increaseSpeedValue = 0.015f;

  // The table in the content file at `relativePath`, or nothing with an error line.
  static std::optional<LevelTable> Load(std::string_view relativePath = "levels.json");
  // The table in `doc`, reporting problems against `file`; nothing when it has no "levels" list.
  static std::optional<LevelTable> FromJson(const nlohmann::json& doc, std::string_view file);

  // Wires the table and its base values into a manager whose creation step has not run yet.
  void ApplyTo(LevelManager& manager) const;
};
