/*
 * Turns gameplay moments into analytics events, each sent under a fixed or composed name. Simple
 * events pass through Plain, counted ones through WithLevel, and milestones through Milestone,
 * which sends to two receivers. Some methods write a log line first, and the rest send silently.
 * Nothing is remembered between calls, so a repeated call sends a repeated event, and limiting
 * that is up to the caller. The name strings are what the receivers see, so editing one changes
 * the event that arrives.
 */
#include "game/services/event_manager.hpp"

#include <string_view>

#include "base/number_text.hpp"
#include "engine/application.hpp"
#include "engine/log.hpp"
#include "framework/core/analytics_sink.hpp"

namespace {

using Pylon::AnalyticsSink;

// Sends the bare name with no parameters and writes no log line; callers that want one write it
// themselves beforehand.
void Plain(std::string_view name) { AnalyticsSink::Send(name); }

// A milestone goes to the analytics provider and, under the same name, to Tenjin.
void Milestone(const std::string& name) {
  AnalyticsSink::Send(name);
  AnalyticsSink::SendToTenjin(name);
}

// Both numbers travel as text, and the key of the first is chosen by the caller. FighterSkin(3,
// 12) arrives here as "fighter_skin" with skins_count "3" and Level_id "12".
void WithLevel(std::string_view name, std::string_view countKey, int count, int levelNumber) {
  AnalyticsSink::Send(name, {{std::string(countKey), std::to_string(count)}, {"Level_id", std::to_string(levelNumber)}});
}

}  // namespace

// std::to_string would pad the same value to six decimals, turning 12.5 into "12.500000".
std::string EventManager::DecimalText(float value) {
  return base::ShortestText(value);
}

void EventManager::LevelStarted(int levelNumber) {
  // The line is written before the send, so it shows that this method was reached, not that the
  // event was delivered.
  engine::Log::Info("Sent Event! Level Starded LevelIndex:" + std::to_string(levelNumber));
  AnalyticsSink::Send("level_starded", {{"Level_id", std::to_string(levelNumber)}});
}

void EventManager::levelVictory(int levelNumber, float levelTimeLenght) {
  // Converted once so that the log line and the event parameter carry identical text.
  const std::string time = DecimalText(levelTimeLenght);
  engine::Log::Info("Sent Event! Level Number: " + std::to_string(levelNumber) + " Level Time Lenght: " + time);
  AnalyticsSink::Send("level_victory", {{"Level_id", std::to_string(levelNumber)}, {"Level_time_length", time}});
}

void EventManager::ShopButton() {
  engine::Log::Info("Sent Event! Shop Button'a basıldı!");
  Plain("shop_button");
}

void EventManager::FighterSkin(int skinCount, int levelNumber) {
  engine::Log::Info("Sent Event! Skin Count: " + std::to_string(skinCount) + " Level Number" +
                    std::to_string(levelNumber));
  WithLevel("fighter_skin", "skins_count", skinCount, levelNumber);
}

void EventManager::UpgradeHealth(int healtCount, int levelNumber) {
  engine::Log::Info("Sent Event! UpgradeHealt healtCount:" + std::to_string(healtCount) + " Level Number" +
                    std::to_string(levelNumber));
  WithLevel("upgrade_health", "health_count", healtCount, levelNumber);
}

void EventManager::UpgradePower(int powerCount, int levelNumber) {
  engine::Log::Info("Sent Event! UpgradePower powerCount:" + std::to_string(powerCount) + " Level Number" +
                    std::to_string(levelNumber));
  WithLevel("upgrade_power", "power_count", powerCount, levelNumber);
}

// Nothing here checks whether the session was already reported; calling it once per run is the
// caller's duty.
void EventManager::SessionStart() {
  engine::Log::Info("Sent Event! Session Start!");
  Plain("session_start");
}

void EventManager::FirstOpen() {
  engine::Log::Info("Sent Event! First Time!");
  Plain("first_open");
}

void EventManager::InterstitialShown() {}

void EventManager::RewardedVideoShown() {}

void EventManager::RewardedClosedNoReward() { Plain("rewarded_closed_no_reward"); }

void EventManager::RVButtonClick() { Plain("rv_button_click"); }

// A separate event from the "upgrade_power" of UpgradePower: this one carries neither count nor
// level.
void EventManager::RVUpgradePower() { Plain("RV_upgrade_power"); }

void EventManager::RVUpgradeHealth() { Plain("RV_upgrade_health"); }

void EventManager::DescRV() { Plain("Desc_RV"); }

void EventManager::OneMoreHit() { Plain("OneMoreHit_RV"); }

void EventManager::GetMoreCoinsShopRV() { Plain("GetMoreCoins_shopRV"); }

void EventManager::UnlockSkinRV() { Plain("Unlock_skin_RV"); }

void EventManager::RateBoxTap() {
  engine::Log::Info("Sent Event! RateBoxTap!");
  Plain("Rate_Box_tap");
}

void EventManager::VibrationDisabled() {
  // The log says Haptic where the event name says Vibration, so searching the log for the event
  // name finds nothing.
  engine::Log::Info("Sent Event! Haptic Disabled");
  Plain("Vibration_disabled");
}

void EventManager::VibrationEnabled() {
  engine::Log::Info("Sent Event! Haptic Enabled");
  Plain("Vibration_enabled");
}

void EventManager::SoundDisabled() {
  engine::Log::Info("Sent Event! Sound Disabled");
  Plain("Sound_disabled");
}

void EventManager::SoundEnabled() {
  engine::Log::Info("Sent Event! Sound Enabled");
  Plain("Sound_enabled");
}

// The number becomes part of the name instead of a parameter, so 50 gives "complete_level_50" and
// each value is an event of its own.
void EventManager::CompleteLevel(int value) { Milestone("complete_level_" + std::to_string(value)); }

// The value is already in thousands: 10 gives "Collect_10k_coins", while passing 10000 would give
// "Collect_10000k_coins".
void EventManager::CollectCoin(int value) {
  const std::string name = "Collect_" + std::to_string(value) + "k_coins";
  engine::Log::Info(name);
  Milestone(name);
}

void EventManager::UpgradePowerUA(int value) { Milestone("Upgrade_power_" + std::to_string(value)); }

void EventManager::UnlockSkinUA(int value) { Milestone("Unlock_" + std::to_string(value) + "_skins"); }

void EventManager::UnlockAllSkins() { Milestone("Unlock_all_skins"); }

// The level comes first and the power second; 150 and 500 give
// "Unlock_all_skins_complete_level_150_upgrade_power_500".
void EventManager::UnlockAllSkinsCompleteLevelUpgradePower(int levelValue, int powerValue) {
  Milestone("Unlock_all_skins_complete_level_" + std::to_string(levelValue) + "_upgrade_power_" +
            std::to_string(powerValue));
}

// The model is joined to the name itself, so different models produce different event names. The
// joined string is a temporary that lives until Plain returns, which is long enough for the view
// passed to it.
void EventManager::RVAvaible() { Plain("Rewarded_Video_Avaible_Device_Model:" + engine::Application::deviceModel()); }
