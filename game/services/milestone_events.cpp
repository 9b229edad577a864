/*
 * Sends coin and combined progress milestones, using stored integer flags to remember which were
 * already reported. A flag of 0 means not yet sent, and the sending branches replace it with a
 * nonzero value.
 */
#include "game/services/milestone_events.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "game/services/event_manager.hpp"

namespace {
std::string CoinKey(int milestone) { return "CoinUA" + std::to_string(milestone); }
}  // namespace

void MilestoneEvents::CreateCoinKeys(const std::vector<int>& milestones) {
  for (int milestone : milestones) {
    const std::string key = CoinKey(milestone);
    // Existing keys are left alone; resetting them would let milestones already reported be sent
    // again.
    if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, 0);
  }
}

void MilestoneEvents::CollectCoinEventControl(const std::vector<int>& milestones) {
  const int total = engine::Prefs::GetInt("TotalCoin");
  for (int milestone : milestones) {
    const std::string key = CoinKey(milestone);
    if (total >= milestone && engine::Prefs::GetInt(key) == 0) {
      // Integer division drops the remainder, so a total of 10250 is reported as 10.
      EventManager::CollectCoin(total / 1000);
      engine::Prefs::SetInt(key, 1);
    } else {
      engine::Log::Info("TotalCoin: " + std::to_string(total) + " CoinUA milestone: " + std::to_string(milestone));
    }
  }
}

void MilestoneEvents::EventControl(int level, int power, bool unlockAllSkins) {
  for (const char* key : {"Level_150_Upgrade_500", "Level_250_Upgrade_750", "Level_500_Upgrade_1000"}) {
    // Created before the skins check, so the keys exist even while skins are still missing.
    if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, 0);
  }
  if (!unlockAllSkins) return;

  struct Bracket {
    int levelFrom, levelTo;  // levelTo excluded; 0 for no upper end
    int power;
    const char* key;
    int flag;
  };
  static constexpr Bracket kBrackets[] = {
      {150, 250, 500, "Level_150_Upgrade_500", 1},
      {250, 500, 750, "Level_250_Upgrade_750", 1},
      {500, 0, 1000, "Level_500_Upgrade_1000", 2},
  };
  // At level 300 with power 600 the second bracket applies and needs 750, so nothing is sent,
  // although 600 would satisfy the first. Level 250 already belongs to the second bracket, and
  // below 150 none matches.
  for (const Bracket& b : kBrackets) {
    if (level < b.levelFrom || (b.levelTo != 0 && level >= b.levelTo)) continue;
    // Exactly one bracket applies; when its condition fails the others are not tried.
    if (power >= b.power && engine::Prefs::GetInt(b.key) == 0) {
      if (EventManager* events = EventManager::Instance()) {
        // The event names the bracket's thresholds, not the player's actual level and power.
        events->UnlockAllSkinsCompleteLevelUpgradePower(b.levelFrom, b.power);
      }
      engine::Prefs::SetInt(b.key, b.flag);
    }
    return;
  }
}
