// The simulator's careers: the same seeds give the same careers whatever the threads or the shards,
// and the remote values a run is given are the ones its careers play with.
#include "sim/simulation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/player_model.hpp"
#include "sim/report.hpp"

namespace {

// Every field of two careers, so a difference names what differs.
void ExpectSameCareers(const std::vector<sim::CareerRecord>& a, const std::vector<sim::CareerRecord>& b) {
  // The loop indexes both vectors with one counter, so unequal sizes must stop here. ASSERT
  // returns from this helper only; the calling test carries on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("career of seed " + std::to_string(a[i].seed));
    EXPECT_EQ(a[i].seed, b[i].seed);
    EXPECT_EQ(a[i].levelReached, b[i].levelReached);
    // Times are compared exactly, without a tolerance, because the same seed has to repeat the
    // same arithmetic whichever thread runs it.
    EXPECT_EQ(a[i].playSeconds, b[i].playSeconds);
    EXPECT_EQ(a[i].timeline, b[i].timeline);
    ASSERT_EQ(a[i].levels.size(), b[i].levels.size());
    for (std::size_t l = 0; l < a[i].levels.size(); ++l) {
      const sim::LevelRecord& x = a[i].levels[l];
      const sim::LevelRecord& y = b[i].levels[l];
      SCOPED_TRACE("level " + std::to_string(x.level));
      EXPECT_EQ(x.level, y.level);
      EXPECT_EQ(x.passed, y.passed);
      EXPECT_EQ(x.coinsEarned, y.coinsEarned);
      EXPECT_EQ(x.coinsSpent, y.coinsSpent);
      EXPECT_EQ(x.upgradesOwned, y.upgradesOwned);
      EXPECT_EQ(x.fightersOwned, y.fightersOwned);
      // Compares the video counts reason by reason; a failure tells the seed and level through the
      // traces, but not which reason differs.
      EXPECT_TRUE(std::equal(std::begin(x.videos), std::end(x.videos), std::begin(y.videos)));
      ASSERT_EQ(x.matches.size(), y.matches.size());
      for (std::size_t m = 0; m < x.matches.size(); ++m) {
        EXPECT_EQ(x.matches[m].won, y.matches[m].won);
        EXPECT_EQ(x.matches[m].turns, y.matches[m].turns);
        EXPECT_EQ(x.matches[m].gameSeconds, y.matches[m].gameSeconds);
        EXPECT_EQ(x.matches[m].revived, y.matches[m].revived);
      }
    }
  }
}

// The seeds start at 40, so eight careers have seeds 40 to 47. Tests that call this with the same
// counts play the same careers, and can then change one setting and blame any difference on it.
sim::RunOptions Careers(int careers, int levels, int threads) {
  sim::RunOptions run;
  run.settings.careers = careers;
  run.settings.firstSeed = 40;
  run.settings.levels = levels;
  run.career.player = sim::DefaultPlayer();
  run.threads = threads;
  return run;
}

// The run with one thread is first checked for being a real set of careers, since two empty or
// broken runs would also compare equal.
TEST(Simulation, OneAndFourThreadsGiveTheSameCareers) {
  const sim::Results one = sim::Simulate(Careers(8, 4, 1));
  const sim::Results four = sim::Simulate(Careers(8, 4, 4));
  ASSERT_EQ(one.careers.size(), 8u);
  for (std::size_t i = 0; i < one.careers.size(); ++i) {
    // The order must follow the seeds and not which thread finishes first, or the comparison by
    // index below would pair different careers.
    EXPECT_EQ(one.careers[i].seed, 40u + i) << "sorted by seed";
    // What a career is made of: every level played up to the fifth, each passed with a won match.
    const sim::CareerRecord& c = one.careers[i];
    // Four levels played and passed leave a career on the fifth, with one timeline entry for each
    // level passed.
    EXPECT_EQ(c.levelReached, 5);
    ASSERT_EQ(c.levels.size(), 4u);
    ASSERT_EQ(c.timeline.size(), 4u);
    EXPECT_GT(c.playSeconds, 0);
    for (const sim::LevelRecord& level : c.levels) {
      EXPECT_TRUE(level.passed);
      ASSERT_FALSE(level.matches.empty());
      // Only the last match has to be won, because a level is repeated after a loss and ends with
      // its first victory.
      EXPECT_TRUE(level.matches.back().won);
      EXPECT_GT(level.matches.back().turns, 0);
      EXPECT_GT(level.matches.back().gameSeconds, 0);
      EXPECT_GT(level.coinsEarned, 0) << "every victory pays";
    }
  }
  ExpectSameCareers(one.careers, four.careers);
}

// Seven careers over three shards divide unevenly: shard 0 gets seeds 40, 43 and 46, shard 1 gets
// 41 and 44, shard 2 gets 42 and 45. The whole run uses three threads and the parts two, so the
// thread count must not show in the result either.
TEST(Simulation, ShardsMergedAreTheWholeRun) {
  const sim::Results whole = sim::Simulate(Careers(7, 2, 3));
  std::vector<sim::Results> parts;
  for (int i : {2, 0, 1}) {  // in any order, as a batch system hands them back
    sim::RunOptions part = Careers(7, 2, 2);
    part.settings.shardIndex = i;
    part.settings.shardCount = 3;
    parts.push_back(sim::Simulate(part));
    EXPECT_EQ(parts.back().careers.size(), i == 0 ? 3u : 2u);
  }
  std::string error;
  const std::optional<sim::Results> merged = sim::Merge(parts, &error);
  ASSERT_TRUE(merged) << error;
  ExpectSameCareers(whole.careers, merged->careers);
  // What simulate-merge writes is what the unsplit run writes.
  EXPECT_EQ(nlohmann::json(*merged).dump(), nlohmann::json(whole).dump());
}

// All upgrade steps bought by the end of the last level, over every career.
int UpgradesBought(const sim::Results& results) {
  // The upgrades owned are a running count, so only the last level of each career is added;
  // summing over all levels would count an early upgrade again and again. A career without levels
  // is skipped because back() needs an element.
  int total = 0;
  for (const sim::CareerRecord& career : results.careers) {
    if (!career.levels.empty()) total += career.levels.back().upgradesOwned;
  }
  return total;
}

// Both comparisons are written to come out negative when the values work as expected. With 10
// upgrades against 15, dearer prices give 10 - 15 = -5; for the bigger reward the operands are
// swapped, so more upgrades give the negative number.
TEST(Simulation, RemoteValuesMoveTheUpgradesTheExpectedWay) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sim-remote-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* values;
    int (*compare)(int withValues, int defaults);  // < 0, 0, > 0 as the upgrade counts should go
  };
  // Played once as the baseline for both cases, with the same seeds and levels, so that only the
  // remote values differ.
  const sim::Results defaults = sim::Simulate(Careers(6, 6, 0));
  const Case cases[] = {
      // Dearer upgrades: fewer bought.
      {R"({"healthCost_upgrade_inc": "100", "powerCost_upgrade_inc": "100"})", [](int w, int d) { return w - d; }},
      // A bigger reward from the fifth level on: more bought.
      {R"({"score_inc1": "400"})", [](int w, int d) { return d - w; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    const std::filesystem::path file = dir / "values.json";
    // Opening the stream replaces the previous case's text, and the temporary closes it before the
    // simulation reads the file.
    std::ofstream(file) << c.values;
    sim::RunOptions run = Careers(6, 6, 0);
    run.career.remoteConfigFile = file.string();
    const int with = UpgradesBought(sim::Simulate(run));
    EXPECT_LT(c.compare(with, UpgradesBought(defaults)), 0) << with << " against " << UpgradesBought(defaults);
  }
  std::filesystem::remove_all(dir);
}

// Turns over every match of every career.
int TurnsPlayed(const sim::Results& results) {
  int turns = 0;
  for (const sim::CareerRecord& career : results.careers) {
    for (const sim::LevelRecord& level : career.levels) {
      for (const sim::MatchRecord& match : level.matches) turns += match.turns;
    }
  }
  return turns;
}

// The seeds are the same in both runs and only the accuracy differs: centred on 0.95 for the sharp
// player and on 0.15 for the sloppy one.
TEST(Simulation, ASloppierAccuracyDistributionTakesMoreTurns) {
  auto turns = [](const char* accuracy) {
    sim::RunOptions run = Careers(4, 4, 0);
    std::string error;
    EXPECT_TRUE(sim::ParseAccuracy(accuracy, run.career.player, &error)) << error;
    return TurnsPlayed(sim::Simulate(run));
  };
  const int sharp = turns("normal:0.95,0.03");
  const int sloppy = turns("uniform:0,0.3");
  EXPECT_GT(sloppy, sharp);
}

TEST(Simulation, PolicyNoneBuysNothing) {
  sim::RunOptions run = Careers(3, 5, 0);
  run.career.player.policy = Autoplayer::Policy::None;
  // The default player has a 0.2 chance of an upgrade video, so this is switched off as well as
  // the policy; otherwise a video could add an upgrade to a count that must stay 0.
  run.career.player.videoChances[Autoplayer::kUpgradeVideo] = 0;
  // The loop binds to a member of the returned temporary, which keeps the whole result alive until
  // the loop ends.
  for (const sim::CareerRecord& career : sim::Simulate(run).careers) {
    for (const sim::LevelRecord& level : career.levels) {
      EXPECT_EQ(level.upgradesOwned, 0);
      EXPECT_EQ(level.fightersOwned, 1);
      EXPECT_EQ(level.coinsSpent, 0);
    }
  }
}

// The seeds of the run are 10 to 16. Shard 1 of 3 starts at 11 and steps by the shard count to 14;
// the next step, 17, is past the end.
TEST(Simulation, ShardSeedsInterleave) {
  sim::Settings settings;
  settings.careers = 7;
  settings.firstSeed = 10;
  settings.shardIndex = 1;
  settings.shardCount = 3;
  EXPECT_EQ(sim::ShardSeeds(settings), (std::vector<std::uint32_t>{11, 14}));
}

}  // namespace
