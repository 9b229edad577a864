// MilestoneEvents: the analytics milestones of the player's career that the match controller
// checks — the coin-total milestones ("CoinUA<total>" keys, one event each, ever) and the combined
// level-and-power milestones of a player who bought every fighter. Each milestone is remembered
// in the preference store, so it is sent once. The caller passes the level and power figures, so
// these need nothing from the match or the upgrades. GameManager calls them.
#pragma once

#include <vector>

class MilestoneEvents {
 public:
  // Creates the "CoinUA<m>" key (at 0) of every milestone m that has none yet.
  static void CreateCoinKeys(const std::vector<int>& milestones);
  // Sends the coin-total event for every milestone that "TotalCoin" reached and that was not sent
  // yet; logs the total against each other one.
  static void CollectCoinEventControl(const std::vector<int>& milestones);
  // The combined milestones for the level index `level` and `power` power upgrades bought; they
  // count only once every fighter is bought (`unlockAllSkins`). Creates their keys first.
  static void EventControl(int level, int power, bool unlockAllSkins);
};
