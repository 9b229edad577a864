// AttackType3: the mixed sequence duel. Each exchange holds both fighters' moves in runs of three
// icons per side — three of the player's, three of the bot's, and so on, the rest of the longer
// combo at the end — and the next exchange is set up as soon as the last move has been played:
// no walk back, no camera turn. See SequenceDuel (attack_type2.hpp) for what both modes share.
#pragma once

#include <utility>
#include <vector>

#include "game/match/attack_type2.hpp"

class AttackType3 : public SequenceDuel {
 public:
  using SequenceDuel::SequenceDuel;

  // (attack, score) of the exchange in strip order; attack is true for a player's move.
  std::vector<std::pair<bool, float>> attackPowers;

  // The icons of one exchange in strip order, true for the player's: both combos walked in runs
  // of three icons per side, starting with the player; a Reset takes no icon and does not count
  // towards its run.
  static std::vector<bool> Icons(const std::vector<Hit>& playerCombo, const std::vector<Hit>& enemyCombo);
  // The same walk with the moves: (side, move) per icon.
  static std::vector<std::pair<bool, Hit>> Moves(const std::vector<Hit>& playerCombo,
                                                 const std::vector<Hit>& enemyCombo);

 protected:
  int FillStrip() override;
  void AddAttackPower(const AttackItem& item) override;
  void Attack() override;
  void PassEmptyExchange() override;
  void ComboDone() override { ChangeAttachTurn(); }

 private:
  void ChangeAttachTurn();
};
