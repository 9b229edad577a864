// LevelManager: keeps the player's level index in the preference store and turns it into the
// tuning of the match about to be played — the bot's health and power, the needle's speed and the
// victory reward — written into entry 0 of the level table and exposed as `current`. It also picks
// the bot's look and the arena environment, and advances the level after a victory.
//
// A Singleton<LevelManager> in the main scene. The scene builder wires the fields below (the table
// through LevelTable::ApplyTo, the looks, portraits and environments) before the creation step
// runs, so the level is ready before any other component's first-frame step reads it. The match
// flow calls NextLevel once per victory.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "game/match/level.hpp"
#include "game/core/singleton.hpp"

class LevelManager : public Singleton<LevelManager> {
 public:
  // The authored table; entry 0 is the live level's template and is rebuilt at every load.
  std::vector<Level> levels;
  // The level being played: entry 0 after the creation step. Null before it.
  Level* current = nullptr;
  // Zero-based index of the level being played; the level number shown is this + 1.
  int levelIndex = 0;
  // The bot's looks, one object each; each look's parent is shown and hidden with it.
  std::vector<engine::Ref<engine::GameObject>> characters;
  // Sprite name of each look's head portrait, parallel to `characters`.
  std::vector<std::string> enemyImages;
  // Shows the bot's portrait.
  engine::Ref<engine::Image> enemyHeadImage;
  // Index of the look shown.
  int currentCharacterIndex = 0;
  // Arena environments; one is shown per level.
  std::vector<engine::Ref<engine::GameObject>> envs;
  // Base victory reward, coins.
  int defaultCoin = 100;
  // Needle speed added per level.
  float increaseSpeedValue = 0.015f;
  // Reward steps per level, coins: before and from level index 36 ("score_inc1", "score_inc2").
  int increase1 = 0;
  int increase2 = 0;
  // Growth of the bot's power increment after the fifth level: `upgrades_inc` more every
  // `upgrades_jump` levels ("upgrades_inc", "upgrades_jump").
  int upgrades_inc = 0;
  int upgrades_jump = 0;
  // Power increments of the first five levels.
  std::vector<float> fixedUpgradeValues{9, 10, 10, 12, 12};
  // Milestone level indexes reported when such a level is loaded.
  std::vector<int> completeLevelIndexs{50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 1000, 1500, 2500, 3000};

  // Reads the level index and the parameters, builds the level, shows its look and environment.
  void Awake() override;

  // Advances to the next level and stores it; the multiplier is not used here (the match flow pays
  // the reward). Called once per victory.
  void NextLevel(int multiplier);
  // Does nothing; the look follows the level index at the next load.
  void NextCharacter();

  // Builds the level for index n (n >= 0) into entry 0: reward steps, health, power, reward and
  // needle speed. Reads "score_inc1", "score_inc2" and the base health and power from the store;
  // uses the current `upgrades_inc` and `upgrades_jump`. Entry 0's speed is taken as the authored
  // one, so the caller restores it before building a second time.
  void BuildLevel(int n);

 private:
  void ShowLook();
  void ShowEnvironment();
};
