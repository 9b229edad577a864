// UpgradeManager: the player's lasting progression — the coin balance, the fighter's health and
// power and how often each was upgraded, all mirrored from the preference store. Between matches
// the player spends coins on a health or a power upgrade; without enough coins a watched rewarded
// video grants it. Each upgrade raises its next price by a fixed step; power upgrades follow a
// rising sequence of increments. The duel reads health and power at the start of a match and
// follows HealthUpgraded / PowerUpgraded (as does the power bar's readout); the match flow pays
// victories through NextLevel. The buttons refresh when the ads manager announces a video.
//
// A Singleton in the main scene, rebuilt with every level from the preference store.
#pragma once

#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/particle_system.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "game/core/singleton.hpp"

// The widgets of one upgrade button.
struct UpgradeButton {
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> costText;
  engine::Ref<engine::Image> coinImage;      // shown when the price is affordable
  engine::Ref<engine::Image> rewardedImage;  // shown when a video would grant it
  engine::Ref<engine::Image> icon;           // its object's animator runs while the button is usable
  engine::Ref<engine::Text> text;
};

class UpgradeManager : public Singleton<UpgradeManager> {
 public:
  using Singleton<UpgradeManager>::Singleton;

  int playerCoin = 0;
  float playerHealth = 100;
  float playerPower = 35;
  int howManyTimesUpdatedHealth = 0;
  int howManyTimesUpdatedPower = 0;
  float upgradeHealthValue = 25;
  float upgradeHealthCost = 50;
  float upgradePowerCost = 50;
  int baseHealthUpgradeCost = 50;
  int basePowerUpgradeCost = 50;
  int healthCostUpgradeInc = 50;
  int powerCostUpgradeInc = 50;
  int upgrades_inc = 1;
  int upgrades_jump = 5;
  std::vector<float> fixedUpgradeValues{9, 10, 10, 12, 12};
  std::vector<int> unlockPowerIndexs{25, 50, 75, 100, 150, 200, 250, 300, 350, 400, 450, 500, 750, 1000, 1500};

  UpgradeButton power, health;
  engine::Ref<engine::Text> playerCoinText, healthText, powerText;
  engine::Ref<engine::ParticleSystem> healthUpgradeFx, powerUgradeFx;

  // Raised once an upgrade is bought or granted, with playerHealth / playerPower already raised
  // and before its sound and analytics event.
  engine::Event<void(), UpgradeManager> HealthUpgraded;
  engine::Event<void(), UpgradeManager> PowerUpgraded;

  // The button handlers.
  void UpgradeHealth();
  void UpgradePower();
  // Reloads the balance from "Coin" and refreshes both buttons and captions.
  void SetButtonAndCoinUI();
  // Credits a victory: multiplier × the level's coin reward (from the match context) to
  // "TotalCoin" and "Coin".
  void NextLevel(int multiplier);

  // The increment of the next power upgrade after `n` bought.
  float PowerIncrement(int n) const;
  // Whether an upgrade can be had now, by coins or by a video (what the autoplayer asks).
  bool CanAffordHealth() const;
  bool CanAffordPower() const;

  void Awake() override;
  void Start() override;

 private:
  void ComputePrices();
  void ApplyHealthUpgrade();
  void ApplyPowerUpgrade(float increment);
  // Follows the ads manager's announcement, once there is an ads manager.
  void ListenToAds();

  engine::ScopedConnection _videoAvailable;
};
