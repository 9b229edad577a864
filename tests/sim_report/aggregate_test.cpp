// The per-level and per-career figures on three careers small enough to work out by hand.
#include "sim/aggregate.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using sim::VideoReason;

// The last field says whether the match was revived, which no match here is.
sim::MatchRecord Match(bool won, int turns, double seconds) { return {won, turns, seconds, false}; }

sim::LevelRecord Level(int number, std::vector<sim::MatchRecord> matches, bool passed, std::int64_t earned,
                       std::int64_t spent, int upgrades, int fighters, std::vector<VideoReason> videos) {
  sim::LevelRecord level;
  level.level = number;
  level.matches = std::move(matches);
  level.passed = passed;
  level.coinsEarned = earned;
  level.coinsSpent = spent;
  level.upgradesOwned = upgrades;
  level.fightersOwned = fighters;
  // Each mention of a reason counts one video, so a reason listed twice gives 2.
  for (const VideoReason reason : videos) ++level.videos[static_cast<int>(reason)];
  return level;
}

// Seed 1 passes both levels, seed 2 passes level 1 on its third try and loses on level 2, seed 3
// passes level 1 and stops.
sim::Results HandRun() {
  sim::Results run;
  run.settings.careers = 3;
  // The fields are the seed, the level reached, the play seconds, the levels, and the timeline,
  // where {100, 2} means level 2 was reached at 100 seconds.
  run.careers.push_back({1, 3, 200,
                         {Level(1, {Match(false, 4, 30), Match(true, 6, 50)}, true, 120, 100, 1, 1, {VideoReason::Multiplier}),
                          Level(2, {Match(true, 8, 70)}, true, 200, 0, 1, 1, {VideoReason::Store})},
                         {{100, 2}, {200, 3}}});
  // Level 2 was reached but not passed, so the timeline has no entry for level 3, while the 20
  // coins and the video of that lost try still count for level 2.
  run.careers.push_back({2, 2, 300,
                         {Level(1, {Match(false, 2, 20), Match(false, 4, 40), Match(true, 6, 60)}, true, 60, 60, 2, 2,
                                {VideoReason::Revival, VideoReason::Revival}),
                          Level(2, {Match(false, 10, 90)}, false, 20, 0, 2, 2, {VideoReason::Upgrade})},
                         {{150, 2}}});
  run.careers.push_back({3, 2, 50, {Level(1, {Match(true, 4, 40)}, true, 100, 0, 0, 1, {VideoReason::Store})}, {{50, 2}}});
  return run;
}

TEST(SimAggregate, WorksOutEveryLevelFigureOverTheCareersThatReachedIt) {
  const sim::Summary summary = sim::Aggregate(HandRun(), 3);
  ASSERT_EQ(summary.levels.size(), 2u);
  const sim::LevelSummary& one = summary.levels[0];
  EXPECT_EQ(one.level, 1);
  EXPECT_EQ(one.careersReaching, 3);
  EXPECT_EQ(one.careersPassed, 3);
  EXPECT_EQ(one.matches, 6);
  // Three victories in six matches: the rate is taken over matches, not over careers.
  EXPECT_DOUBLE_EQ(one.winRate, 0.5);
  // Attempts 2, 3 and 1: the 90th percentile lies 0.8 of the way from 2 to 3.
  EXPECT_DOUBLE_EQ(one.attempts.mean, 2);
  EXPECT_DOUBLE_EQ(one.attempts.median, 2);
  EXPECT_DOUBLE_EQ(one.attempts.p90, 2.8);
  // The turns of the six matches are 4, 6, 2, 4, 6 and 4, which add up to 26; sorted, the two
  // middle ones are both 4.
  EXPECT_DOUBLE_EQ(one.turns.mean, 26.0 / 6);
  EXPECT_DOUBLE_EQ(one.turns.median, 4);
  EXPECT_DOUBLE_EQ(one.gameSeconds.mean, 40);
  // Sorted, the seconds are 20, 30, 40, 40, 50 and 60. The 90th percentile lies at position 0.9 *
  // 5 = 4.5 counting from 0, halfway between 50 and 60.
  EXPECT_DOUBLE_EQ(one.gameSeconds.p90, 55);
  // Coins are averaged over careers, with all tries of a level together: (120 + 60 + 100) / 3
  // earned and (100 + 60 + 0) / 3 spent.
  EXPECT_DOUBLE_EQ(one.coinsEarned, 280.0 / 3);
  EXPECT_DOUBLE_EQ(one.coinsSpent, 160.0 / 3);
  EXPECT_DOUBLE_EQ(one.upgradesOwned, 1);
  EXPECT_DOUBLE_EQ(one.fightersOwned, 4.0 / 3);
  // One career watched both revival videos, yet the mean is spread over all three that reached the
  // level.
  EXPECT_EQ(one.videosTotal[static_cast<int>(VideoReason::Revival)], 2);
  EXPECT_DOUBLE_EQ(one.videosMean[static_cast<int>(VideoReason::Revival)], 2.0 / 3);
  EXPECT_DOUBLE_EQ(one.videosMean[static_cast<int>(VideoReason::Upgrade)], 0);

  // Level 2: two careers reached it, one passed it, in one match.
  const sim::LevelSummary& two = summary.levels[1];
  EXPECT_EQ(two.careersReaching, 2);
  EXPECT_EQ(two.careersPassed, 1);
  EXPECT_DOUBLE_EQ(two.winRate, 0.5);
  EXPECT_DOUBLE_EQ(two.attempts.p90, 1);
  // Two matches of 8 and 10 turns: 8 + 0.9 * 2 = 9.8.
  EXPECT_DOUBLE_EQ(two.turns.p90, 9.8);
  EXPECT_DOUBLE_EQ(two.gameSeconds.mean, 80);
  // The career that lost here is part of the average: (200 + 20) / 2.
  EXPECT_DOUBLE_EQ(two.coinsEarned, 110);
  EXPECT_DOUBLE_EQ(two.videosMean[static_cast<int>(VideoReason::Upgrade)], 0.5);
}

TEST(SimAggregate, FollowsTheMedianCareersLevelAgainstPlayTime) {
  const sim::Results run = HandRun();
  EXPECT_EQ(sim::LevelAt(run.careers[0], 99.9), 1);
  // A timeline entry counts from its exact second on, so 100 is already level 2 while 99.9 is
  // still level 1. Past the last entry the level stays where it was.
  EXPECT_EQ(sim::LevelAt(run.careers[0], 100), 2);
  EXPECT_EQ(sim::LevelAt(run.careers[0], 1e9), 3);
  // The 3 asks for three points, evenly spaced from 0 to the 300 seconds of the longest career.
  const sim::Summary summary = sim::Aggregate(run, 3);
  ASSERT_EQ(summary.medianProgress.size(), 3u);
  // At 0 s everyone is on level 1; by 150 s all three on 2; at 300 s levels 3, 2 and 2 (seed 3
  // stopped at 50 s and keeps its level).
  const double times[] = {0, 150, 300}, medians[] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(summary.medianProgress[i].playSeconds, times[i]);
    EXPECT_DOUBLE_EQ(summary.medianProgress[i].medianLevel, medians[i]);
  }
}

// A final line break adds no empty line, so the size is the header plus the rows. It splits at
// every line break, even inside a quoted cell, so the tables checked with it must have none there.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SimAggregate, WritesTheLevelsCareersAndComparisonTables) {
  const sim::Summary summary = sim::Aggregate(HandRun());
  const auto levels = Lines(sim::LevelsCsv(summary));
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0],
            "level,careers_reaching,careers_passed,matches,win_rate,attempts_mean,attempts_median,attempts_p90,"
            "turns_mean,turns_p90,game_seconds_mean,game_seconds_p90,coins_earned_mean,coins_spent_mean,"
            "upgrades_owned_mean,fighters_owned_mean,videos_multiplier_mean,videos_multiplier_total,"
            "videos_revival_mean,videos_revival_total,videos_upgrade_mean,videos_upgrade_total,videos_store_mean,"
            "videos_store_total");
  // Means are written with at most four decimals and no trailing zeros: 26 / 6 becomes 4.3333,
  // while 0.5 and 40 stay short.
  EXPECT_EQ(levels[1], "1,3,3,6,0.5,2,2,2.8,4.3333,6,40,55,93.3333,53.3333,1,1.3333,0.3333,1,0.6667,2,0,0,0.3333,1");

  const auto careers = Lines(sim::CareersCsv(summary));
  ASSERT_EQ(careers.size(), 4u);
  EXPECT_EQ(careers[0],
            "seed,level_reached,play_seconds,matches,coins_earned,coins_spent,videos_multiplier,videos_revival,"
            "videos_upgrade,videos_store");
  // A career's row sums its levels: 2 + 1 matches and 120 + 200 coins earned for seed 1.
  EXPECT_EQ(careers[1], "1,3,200,3,320,100,1,0,0,1");
  EXPECT_EQ(careers[2], "2,2,300,4,80,60,0,2,1,0");

  // Against a run that never got past level 1: its level-2 cells and the difference stay empty.
  sim::Results shorter = HandRun();
  // Cuts every career down to level 1, so the second summary has no row for level 2 at all.
  for (sim::CareerRecord& career : shorter.careers) career.levels.resize(1);
  const auto compare = Lines(sim::CompareCsv(summary, "base, v1", sim::Aggregate(shorter), "say \"hi\""));
  ASSERT_EQ(compare.size(), 3u);
  // The run names go into the headings: the comma forces quotes around the cell, and a quote
  // inside a name is doubled.
  EXPECT_EQ(compare[0].rfind("level,\"careers_reaching [base, v1]\",\"careers_reaching [say \"\"hi\"\"]\","
                             "careers_reaching difference,",
                             0),
            0u)
      << compare[0];
  // After the level, the cells come in threes: the first run, the second run and the difference,
  // here for careers reaching, careers passed and matches.
  EXPECT_EQ(compare[1].rfind("1,3,3,0,3,3,0,6,6,0,", 0), 0u) << compare[1];
  // The missing side stays empty and is not written as 0, which would read as a measured count.
  EXPECT_EQ(compare[2].rfind("2,2,,,1,,,2,,,", 0), 0u) << compare[2];
}

// A comma, a quote or a line break puts the cell in quotes, and quotes inside it are doubled; the
// line break itself is kept as it is.
TEST(SimAggregate, QuotesCsvCellsOnlyWhenTheyNeedIt) {
  struct Case {
    const char* text;
    const char* cell;
  };
  for (const Case& c : {Case{"plain", "plain"}, Case{"a,b", "\"a,b\""}, Case{"say \"x\"", "\"say \"\"x\"\"\""},
                        Case{"two\nlines", "\"two\nlines\""}}) {
    EXPECT_EQ(sim::CsvField(c.text), c.cell);
  }
}

}  // namespace
