#include "game/progression/upgrade_manager.hpp"

// --- to be filled in ---
void UpgradeManager::UpgradeHealth() {}
void UpgradeManager::UpgradePower() {}
void UpgradeManager::SetButtonAndCoinUI() {}
void UpgradeManager::NextLevel(int) {}
float UpgradeManager::PowerIncrement(int) const { return 0; }
void UpgradeManager::Awake() {}
void UpgradeManager::Start() {}
