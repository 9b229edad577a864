// MatchPayouts: what leaving a level pays, and the leaving itself. A victory's reward (the level's
// coins × the multiplier) is credited only after its coin flight has landed and a short pause; a
// defeat's consolation is written before its flight, so leaving during it loses nothing. Then the
// level-change hook runs and the main scene reloads (every level is one load of it). The flights
// use the anchors and balance texts the scene builder set on its GameManager, which owns it and
// hosts its delays.
#pragma once

class GameManager;

class MatchPayouts {
 public:
  explicit MatchPayouts(GameManager& game) : game_(game) {}

  // Flies and then credits the victory reward × `multiplier`, advances the level and leaves.
  void PayVictory(int multiplier);
  // Credits the defeat reward, flies it and leaves for a replay of the level.
  void PayDefeat();

  // The reward of the level being played; 0 without a level table.
  static int LevelReward();
  // Reloads the main scene (the active one) at once, unpaid.
  static void ReloadActiveScene();

 private:
  GameManager& game_;
};
