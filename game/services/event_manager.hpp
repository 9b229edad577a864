// EventManager: the game's one operation per analytics event of play — level start and victory,
// upgrades, skins, rewarded-video choices, settings switches, the rating box and the milestone
// events for user-acquisition reports. Callers (the match, the level table, the store, the
// upgrades, the rewarded-video entry point, settings, the rating prompt) decide when an event is
// due; the operation writes its log line, composes the name and parameters and hands them to the
// analytics provider through Pylon::AnalyticsSink. Milestone events also go to Tenjin under the
// same name. A Singleton<EventManager> scene object without state; every operation is static but
// UnlockAllSkinsCompleteLevelUpgradePower, reached through the instance.
#pragma once

#include <string>

#include "game/core/singleton.hpp"

class EventManager : public Singleton<EventManager> {
 public:
  // The first attack of a match: "level_starded" with "Level_id".
  static void LevelStarted(int levelNumber);
  // A victory: "level_victory" with "Level_id" and "Level_time_length" (game seconds since the
  // first attack).
  static void levelVictory(int levelNumber, float levelTimeLenght);
  // The store panel opened: "shop_button".
  static void ShopButton();
  // A skin was bought or unlocked by a video: "fighter_skin" with "skins_count" and "Level_id".
  static void FighterSkin(int skinCount, int levelNumber);
  // A health upgrade: "upgrade_health" with "health_count" and "Level_id".
  static void UpgradeHealth(int healtCount, int levelNumber);
  // A power upgrade: "upgrade_power" with "power_count" and "Level_id".
  static void UpgradePower(int powerCount, int levelNumber);
  // The first match scene of a run: "session_start".
  static void SessionStart();
  // The first match scene after installation: "first_open".
  static void FirstOpen();
  // No interstitials are shown; sends nothing.
  static void InterstitialShown();
  // A rewarded video paid; sends nothing (the ads provider reports it).
  static void RewardedVideoShown();
  // A rewarded video closed without reward: "rewarded_closed_no_reward".
  static void RewardedClosedNoReward();
  // Any rewarded-video request: "rv_button_click".
  static void RVButtonClick();
  // A power upgrade chosen by video: "RV_upgrade_power".
  static void RVUpgradePower();
  // A health upgrade chosen by video: "RV_upgrade_health".
  static void RVUpgradeHealth();
  // The victory multiplier video paid: "Desc_RV".
  static void DescRV();
  // The one-more-hit video paid: "OneMoreHit_RV".
  static void OneMoreHit();
  // The store's free-coins button, before the video: "GetMoreCoins_shopRV".
  static void GetMoreCoinsShopRV();
  // A skin unlocked by a video: "Unlock_skin_RV".
  static void UnlockSkinRV();
  // Any answer of the rating box: "Rate_Box_tap".
  static void RateBoxTap();
  // Settings switches: "Vibration_disabled", "Vibration_enabled", "Sound_disabled", "Sound_enabled".
  static void VibrationDisabled();
  static void VibrationEnabled();
  static void SoundDisabled();
  static void SoundEnabled();

  // Milestones, also sent to Tenjin:
  // A milestone level was started: "complete_level_<value>"; sent by LevelManager at each load of a
  // milestone level, replays included.
  static void CompleteLevel(int value);
  // The coin total first reached `value` thousand coins: "Collect_<value>k_coins".
  static void CollectCoin(int value);
  // The power upgrade count reached a milestone: "Upgrade_power_<value>".
  static void UpgradePowerUA(int value);
  // The owned-skin count reached a milestone: "Unlock_<value>_skins".
  static void UnlockSkinUA(int value);
  // The last skin was obtained: "Unlock_all_skins".
  static void UnlockAllSkins();
  // Combined milestone: "Unlock_all_skins_complete_level_<levelValue>_upgrade_power_<powerValue>".
  void UnlockAllSkinsCompleteLevelUpgradePower(int levelValue, int powerValue);

  // A rewarded video became available: "Rewarded_Video_Avaible_Device_Model:<model>"; not sent
  // to Tenjin.
  static void RVAvaible();

  // The text form of a decimal parameter: the shortest that reads back as the same value ("12.5").
  static std::string DecimalText(float value);
};
