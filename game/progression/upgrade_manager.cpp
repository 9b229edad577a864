#include "game/progression/upgrade_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "base/number_text.hpp"
#include "engine/animator.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "game/arena/audio_player.hpp"
#include "game/core/match_context.hpp"
#include "game/progression/coin_math.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"

namespace {

constexpr glm::vec4 kOpaque{1, 1, 1, 1};
constexpr glm::vec4 kDimmed{1, 1, 1, 0.75f};

// A price as the buttons show it: whole numbers without a fraction ("50", "100"), anything else
// in the shortest form that reads back.
std::string GeneralText(float value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f) {
    return std::to_string(static_cast<long long>(value));
  }
  return base::ShortestText(value);
}

// The level index events are reported with; 0 in a World without a level table.
int CurrentLevelIndex() { return MatchContext::Current().LevelIndex(); }

bool VideoAvailable() {
  const AdsManager* ads = AdsManager::Instance();
  return ads && ads->isAvailabilityRV;
}

void PlayUpgradeSound() {
  if (AudioPlayer* audio = AudioPlayer::Existing()) audio->playSFX("Upgrade");
}

void CreateInt(std::string_view key, int value) {
  if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, value);
}

void CreateFloat(std::string_view key, float value) {
  if (!engine::Prefs::HasKey(key)) engine::Prefs::SetFloat(key, value);
}

// An upgrade count from the store; a negative one can only come from a damaged file and would
// index the increment list out of range, so it counts as none.
int ReadCount(std::string_view key) {
  const int count = engine::Prefs::GetInt(key, 0);
  if (count >= 0) return count;
  engine::Log::Error("UpgradeManager: " + std::string(key) + " is " + std::to_string(count) + "; counted as 0");
  return 0;
}

// One button's face for its price: the coin icon when affordable, else the video icon, usable
// while a video could grant it; the icon pulses only while the button can be used.
void RefreshButton(UpgradeButton& b, float price, int coins, bool& videoAsked, bool& video) {
  const bool affordable = CoinMath::Affordable(price, coins);
  if (!affordable && !videoAsked) {
    video = VideoAvailable();
    videoAsked = true;
  }
  const bool usable = affordable || video;
  if (b.coinImage) b.coinImage->gameObject().SetActive(affordable);
  if (b.rewardedImage) {
    b.rewardedImage->gameObject().SetActive(!affordable);
    b.rewardedImage->SetColor(usable ? kOpaque : kDimmed);
  }
  if (b.button) b.button->SetInteractable(usable);
  if (b.icon) {
    b.icon->SetColor(usable ? kOpaque : kDimmed);
    if (auto* animator = b.icon->gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(usable);
  }
  if (b.costText) b.costText->SetText(GeneralText(price));
}

std::string Caption(const char* name, int count) {
  std::string caption = name;
  if (count > 0) caption += "(" + std::to_string(count) + ")";
  return caption;
}

}  // namespace

void UpgradeManager::Awake() {
  CreateInt("HowManyTimesUpdatedHealth", 0);
  CreateInt("HowManyTimesUpdatedPower", 0);
  CreateFloat("Power", 35);
  CreateFloat("Health", 100);
  CreateFloat("HealthUpgradeValue", 25);
  CreateInt("Coin", 0);
  CreateInt("TotalCoin", 0);

  howManyTimesUpdatedHealth = ReadCount("HowManyTimesUpdatedHealth");
  howManyTimesUpdatedPower = ReadCount("HowManyTimesUpdatedPower");
  playerPower = engine::Prefs::GetFloat("Power", 35);
  playerHealth = engine::Prefs::GetFloat("Health", 100);
  upgradeHealthValue = engine::Prefs::GetFloat("HealthUpgradeValue", 25);
  playerCoin = engine::Prefs::GetInt("Coin", 0);

  // Reported at every load while the count sits on a milestone, not only when it was reached.
  if (std::find(unlockPowerIndexs.begin(), unlockPowerIndexs.end(), howManyTimesUpdatedPower) !=
      unlockPowerIndexs.end()) {
    EventManager::UpgradePowerUA(howManyTimesUpdatedPower);
  }

  healthCostUpgradeInc = GameParameters::GetInt("healthCost_upgrade_inc");
  powerCostUpgradeInc = GameParameters::GetInt("powerCost_upgrade_inc");
  upgrades_inc = GameParameters::GetInt("upgrades_inc");
  upgrades_jump = GameParameters::GetInt("upgrades_jump");

  ComputePrices();
  SetButtonAndCoinUI();
  ListenToAds();
}

// The scene builder wires the widgets after the creation step; this shows them right.
void UpgradeManager::Start() {
  ListenToAds();
  SetButtonAndCoinUI();
}

void UpgradeManager::ListenToAds() {
  if (_videoAvailable.IsConnected()) return;
  // Found, not made: a World without ads has nothing to announce.
  if (AdsManager* ads = AdsManager::Existing()) {
    _videoAvailable = ads->RVBecameAvailable.Connect([this] { SetButtonAndCoinUI(); });
  }
}

void UpgradeManager::ComputePrices() {
  upgradeHealthCost =
      static_cast<float>(CoinMath::Price(baseHealthUpgradeCost, healthCostUpgradeInc, howManyTimesUpdatedHealth));
  upgradePowerCost =
      static_cast<float>(CoinMath::Price(basePowerUpgradeCost, powerCostUpgradeInc, howManyTimesUpdatedPower));
}

bool UpgradeManager::CanAffordHealth() const { return CoinMath::Affordable(upgradeHealthCost, playerCoin); }
bool UpgradeManager::CanAffordPower() const { return CoinMath::Affordable(upgradePowerCost, playerCoin); }

float UpgradeManager::PowerIncrement(int n) const {
  if (n < 5 && !fixedUpgradeValues.empty()) {
    const int last = static_cast<int>(fixedUpgradeValues.size()) - 1;
    return fixedUpgradeValues[static_cast<size_t>(std::clamp(n, 0, last))];
  }
  const int quotient = upgrades_jump == 0 ? 0 : n / upgrades_jump;
  return 12.0f + static_cast<float>(upgrades_inc) * static_cast<float>(quotient);
}

void UpgradeManager::ApplyHealthUpgrade() {
  ++howManyTimesUpdatedHealth;
  engine::Prefs::SetInt("HowManyTimesUpdatedHealth", howManyTimesUpdatedHealth);
  playerHealth += upgradeHealthValue;
  engine::Prefs::SetFloat("Health", playerHealth);
}

void UpgradeManager::ApplyPowerUpgrade(float increment) {
  ++howManyTimesUpdatedPower;
  engine::Prefs::SetInt("HowManyTimesUpdatedPower", howManyTimesUpdatedPower);
  playerPower += increment;
  engine::Prefs::SetFloat("Power", playerPower);
}

void UpgradeManager::UpgradeHealth() {
  // Everything after the values themselves, shared by the bought and the video-granted upgrade.
  auto finish = [](UpgradeManager& self) {
    self.HealthUpgraded.Invoke();
    PlayUpgradeSound();
    EventManager::UpgradeHealth(self.howManyTimesUpdatedHealth, CurrentLevelIndex());
    if (self.healthUpgradeFx) self.healthUpgradeFx->Play();
    self.ComputePrices();
    self.SetButtonAndCoinUI();
  };

  if (CoinMath::Affordable(upgradeHealthCost, playerCoin)) {
    ApplyHealthUpgrade();
    playerCoin = CoinMath::Spend(playerCoin, static_cast<int64_t>(upgradeHealthCost));
    engine::Prefs::SetInt("Coin", playerCoin);
    finish(*this);
    return;
  }
  if (!VideoAvailable()) return;
  EventManager::RVUpgradeHealth();
  AdsManager::Instance()->ShowRewarded(
      [self = engine::Ref<UpgradeManager>(this), finish] {
        if (!self) return;
        self->ApplyHealthUpgrade();
        finish(*self);
      },
      [] { engine::Log::Info("Reklam Başarısız"); });
}

void UpgradeManager::UpgradePower() {
  // Fixed at the press: a video that pays later grants exactly what the button offered.
  const float increment = PowerIncrement(howManyTimesUpdatedPower);
  auto finish = [](UpgradeManager& self) {
    self.PowerUpgraded.Invoke();
    PlayUpgradeSound();
    EventManager::UpgradePower(self.howManyTimesUpdatedPower, CurrentLevelIndex());
    if (self.powerUgradeFx) self.powerUgradeFx->Play();
    self.ComputePrices();
    self.SetButtonAndCoinUI();
  };

  if (CoinMath::Affordable(upgradePowerCost, playerCoin)) {
    ApplyPowerUpgrade(increment);
    playerCoin = CoinMath::Spend(playerCoin, static_cast<int64_t>(upgradePowerCost));
    engine::Prefs::SetInt("Coin", playerCoin);
    finish(*this);
    return;
  }
  if (!VideoAvailable()) return;
  EventManager::RVUpgradePower();
  AdsManager::Instance()->ShowRewarded(
      [self = engine::Ref<UpgradeManager>(this), increment, finish] {
        if (!self) return;
        self->ApplyPowerUpgrade(increment);
        finish(*self);
      },
      [] { engine::Log::Info("Reklam başarısısz.."); });
}

void UpgradeManager::SetButtonAndCoinUI() {
  playerCoin = engine::Prefs::GetInt("Coin", 0);
  if (playerCoinText) playerCoinText->SetText(std::to_string(playerCoin));

  // The availability is asked once, and only when a button needs it.
  bool videoAsked = false, video = false;
  RefreshButton(health, upgradeHealthCost, playerCoin, videoAsked, video);
  RefreshButton(power, upgradePowerCost, playerCoin, videoAsked, video);

  if (healthText) healthText->SetText(Caption("Health ", howManyTimesUpdatedHealth));
  if (powerText) powerText->SetText(Caption("Power ", howManyTimesUpdatedPower));
}

void UpgradeManager::NextLevel(int multiplier) {
  int coin = 0;
  if (std::optional<int> levelCoin = MatchContext::Current().LevelCoin()) {
    coin = *levelCoin;
  } else {
    engine::Log::Error("UpgradeManager: no current level to pay a victory from; nothing credited");
  }
  const int64_t credit = static_cast<int64_t>(multiplier) * coin;
  engine::Prefs::SetInt("TotalCoin", CoinMath::Credit(engine::Prefs::GetInt("TotalCoin", 0), credit));
  playerCoin = CoinMath::Credit(playerCoin, credit);
  engine::Prefs::SetInt("Coin", playerCoin);
}
