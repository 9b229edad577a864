/*
 * Merges both fighters' combos into one strip of moves and plays it entry by entry. FillStrip
 * empties attackPowers and adds the icons, and AddAttackPower stores each item's side and score.
 * Attack plays the entry at currentAttack, and ComboDone leads to ChangeAttachTurn, which plays
 * the next entry or sets up a new exchange.
 */
#include "game/match/attack_type3.hpp"

#include "engine/log.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/match/level_manager.hpp"

std::vector<std::pair<bool, Hit>> AttackType3::Moves(const std::vector<Hit>& playerCombo,
                                                     const std::vector<Hit>& enemyCombo) {
  std::vector<std::pair<bool, Hit>> moves;
  std::size_t p = 0, b = 0;
  bool playerSide = true;
  int added = 0;
  while (p < playerCombo.size() || b < enemyCombo.size()) {
    // A side whose combo has run out yields to the other: 5 player and 4 enemy moves give PPP EEE
    // PP E.
    const bool takePlayer = (playerSide || b >= enemyCombo.size()) && p < playerCombo.size();
    const Hit hit = takePlayer ? playerCombo[p++] : enemyCombo[b++];
    if (hit == Hit::Reset) continue;
    moves.emplace_back(takePlayer, hit);
    if (++added % 3 == 0) playerSide = !playerSide;
  }
  return moves;
}

std::vector<bool> AttackType3::Icons(const std::vector<Hit>& playerCombo, const std::vector<Hit>& enemyCombo) {
  std::vector<bool> icons;
  for (const auto& [side, hit] : Moves(playerCombo, enemyCombo)) icons.push_back(side);
  return icons;
}

int AttackType3::FillStrip() {
  // Cleared before the level check, so a missing level leaves no scores from the previous
  // exchange.
  attackPowers.clear();
  LevelManager* levels = LevelManager::Existing();
  const Level* level = levels ? levels->current : nullptr;
  if (!level) return 0;
  const auto moves = Moves(level->playerCombo, level->enemyCombo);
  for (const auto& [side, hit] : moves) AddIcon(side, hit);
  return int(moves.size());
}

void AttackType3::PassEmptyExchange() {
  // Both combos are Resets only: there is no exchange to pass to.
  engine::Log::Error("AttackType3: neither combo has a move but Reset; the exchange passes and the duel cannot go on",
                     this);
}

void AttackType3::AddAttackPower(const AttackItem& item) { attackPowers.emplace_back(item.attack, item.damage); }

void AttackType3::Attack() {
  if (currentAttack >= int(attackPowers.size())) return;
  if (EitherDead()) return;  // the side of the fatal move stays the one the game over reads
  // The first move has no played predecessor to take off the strip.
  if (currentAttack > 0) {
    if (AttackSequance* strip = attackSequance.Get()) strip->RemoveAtAttackList();
  }
  const auto [side, score] = attackPowers[std::size_t(currentAttack)];
  punchPlayer = side;
  Strengthen(side, score);
  // Advanced before the move plays, so ChangeAttachTurn compares the next entry with the strip's
  // length.
  ++currentAttack;
  PlayMove(side);
}

void AttackType3::ChangeAttachTurn() {
  if (EitherDead()) return;
  if (currentAttack < int(attackPowers.size())) {
    Attack();
    return;
  }
  // Rewound first, since the new exchange's scores are read from entry 0.
  currentAttack = 0;
  SetUpExchange();
}
