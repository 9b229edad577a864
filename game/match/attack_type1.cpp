#include "game/match/attack_type1.hpp"

// --- to be filled in ---
PowerBand AttackType1::Band(float) { return {2, 0, 2}; }
float AttackType1::CalculatePowerPercente(float) { return 0; }
void AttackType1::UpgradeHealth() {}
void AttackType1::UpgradePower() {}
void AttackType1::OneMoreHit(engine::GameObject*) {}
bool AttackType1::PlayerMayAttack() const { return false; }
void AttackType1::Start() {}
void AttackType1::Update() {}
void AttackType1::OnDestroy() {}
void PunchManager::Start() {}
void PunchManager::TapToStart() {}
