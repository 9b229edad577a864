#include "game/match/attack_sequance.hpp"

#include "game/match/attack_item.hpp"

void AttackSequance::Initialize() { _initialized = true; }
void AttackSequance::AddAttack(bool /*isAttack*/, Hit /*hit*/) {}
void AttackSequance::ClearAll() {}
void AttackSequance::RemoveAtAttackList() {}
bool AttackSequance::TapActive() { return false; }
void AttackSequance::Start() { Initialize(); }
void AttackSequance::Update() {}
