/*
 * Invents repeatable careers for the report tests and cuts a run into shards. Each career draws
 * from a generator started with its own seed, so it does not depend on the careers before it. The
 * draws happen in a fixed order, and adding or removing one changes everything that follows in
 * that career. Sharding copies the settings and picks careers by index, so the parts carry what is
 * needed to join them again.
 */
#include "fixture.hpp"

#include <algorithm>
#include <random>

namespace sim_test {

sim::Results MakeResults(int careers, int levels, std::uint32_t firstSeed, double edge) {
  sim::Results results;
  results.settings.careers = careers;
  results.settings.firstSeed = firstSeed;
  results.settings.levels = levels;
  results.settings.playerModel = "accuracy=normal:0.75,0.12 videos=multiplier=0.5 policy=cheapest";
  for (int k = 0; k < careers; ++k) {
    sim::CareerRecord career;
    career.seed = firstSeed + static_cast<std::uint32_t>(k);
    std::mt19937 rng(career.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Skill lies between 0.55 and 0.9, and the budget below between 8 and 18 minutes.
    const double skill = 0.55 + 0.35 * unit(rng);
    const double budget = 60 * (8 + 10 * unit(rng));  // play seconds this player has
    double clock = 0;
    std::int64_t coins = 0;
    int upgrades = 0, fighters = 1;
    for (int number = 1; number <= levels && clock < budget; ++number) {
      sim::LevelRecord level;
      level.level = number;
      // With skill 0.7, no upgrades and no edge, level 5 gives 0.7 - 0.2 = 0.5. The limits keep
      // late levels winnable and early ones losable.
      const double winChance = std::clamp(edge + skill + 0.01 * upgrades - 0.04 * number, 0.08, 0.97);
      // The budget is checked only between matches, so the last one may run past it. Every match
      // adds at least 12 seconds, so the loop ends even without a victory.
      while (!level.passed && clock < budget) {
        sim::MatchRecord match;
        match.won = unit(rng) < winChance;
        match.turns = 3 + number / 3 + static_cast<int>(4 * unit(rng));
        match.gameSeconds = match.turns * (5.5 + 2 * unit(rng));
        // A revival turns the loss into a victory, so it has to be settled before the pay and the
        // pass below are worked out.
        if (!match.won && unit(rng) < 0.3) {
          ++level.videos[static_cast<int>(sim::VideoReason::Revival)];
          match.revived = unit(rng) < 0.5;
          match.won = match.revived;
        }
        clock += match.gameSeconds + 12;
        std::int64_t pay = match.won ? 100 + 25 * number : 20;
        if (match.won && unit(rng) < 0.5) {
          ++level.videos[static_cast<int>(sim::VideoReason::Multiplier)];
          pay *= 3;
        }
        level.coinsEarned += pay;
        level.matches.push_back(match);
        level.passed = match.won;
      }
      if (unit(rng) < 0.15) {
        ++level.videos[static_cast<int>(sim::VideoReason::Upgrade)];
        ++upgrades;
      }
      if (unit(rng) < 0.05) {  // a video fighter
        ++level.videos[static_cast<int>(sim::VideoReason::Store)];
        ++fighters;
      }
      coins += level.coinsEarned;
      // The price rises with every purchase: 160 coins and no upgrades buy one at 60 and one at
      // 90, and the remaining 10 do not cover 120.
      for (std::int64_t price = 60 + 30 * upgrades; coins >= price; price = 60 + 30 * upgrades) {
        coins -= price;
        level.coinsSpent += price;
        ++upgrades;
      }
      if (coins >= 2000) {
        coins -= 2000;
        level.coinsSpent += 2000;
        ++fighters;
      }
      level.upgradesOwned = upgrades;
      level.fightersOwned = fighters;
      // A level cut off by the budget leaves the career on that level, without a timeline entry.
      career.levelReached = level.passed ? number + 1 : number;
      if (level.passed) career.timeline.emplace_back(clock, number + 1);
      career.levels.push_back(level);
    }
    career.playSeconds = clock;
    results.careers.push_back(career);
  }
  return results;
}

sim::Results ShardOf(const sim::Results& whole, int shardIndex, int shardCount) {
  sim::Results part;
  part.settings = whole.settings;
  // The number of careers stays that of the whole run, so a merge can tell when some are missing.
  part.settings.shardIndex = shardIndex;
  part.settings.shardCount = shardCount;
  for (std::size_t k = 0; k < whole.careers.size(); ++k) {
    if (static_cast<int>(k % static_cast<std::size_t>(shardCount)) == shardIndex) part.careers.push_back(whole.careers[k]);
  }
  return part;
}

}  // namespace sim_test
