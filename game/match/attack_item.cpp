#include "game/match/attack_item.hpp"

void AttackItem::SetAttackType(bool atck) { attack = atck; }
void AttackItem::SetReady() { done = false; }
void AttackItem::SetDamage(float d) {
  damage = d;
  done = true;
}
void AttackItem::Awake() { FindImages(); }
void AttackItem::FindImages() {}
