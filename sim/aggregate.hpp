// Aggregate: the figures a designer reads off a balance simulation, worked out from its careers —
// one row per level over every career that reached it, one row per career, and the median career's
// level against play time — and the CSV tables of them. The report and the comparison draw their
// plots from these; tests check them on small hand-made runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/results.hpp"

namespace sim {

// The spread of one figure over a group: mean, median and 90th percentile (linear between the two
// closest ranks, so the median of 1,2,3,4 is 2.5). All 0 for an empty group.
struct Spread {
  double mean = 0, median = 0, p90 = 0;
};
Spread SpreadOf(std::vector<double> values);

// One level over every career that has a record of it.
struct LevelSummary {
  int level = 1;
  int careersReaching = 0;  // careers with a record of this level
  int careersPassed = 0;    // of them, those that passed it
  int matches = 0;          // matches played on it, all careers together
  int wins = 0;
  double winRate = 0;       // wins / matches, 0 to 1; 0 when no match was played
  Spread attempts;          // matches until passed, over the careers that passed it
  Spread turns;             // the player's turns per match, over its matches
  Spread gameSeconds;       // game seconds per match, over its matches
  double coinsEarned = 0, coinsSpent = 0;  // mean per career reaching it
  double upgradesOwned = 0, fightersOwned = 0;  // mean per career reaching it, at the level's end
  double videosMean[kVideoReasons] = {};  // mean per career reaching it, by VideoReason
  int videosTotal[kVideoReasons] = {};    // all careers together, by VideoReason
};

// One career's totals.
struct CareerSummary {
  std::uint32_t seed = 0;
  int levelReached = 1;
  double playSeconds = 0;
  int matches = 0;
  std::int64_t coinsEarned = 0, coinsSpent = 0;
  int videos[kVideoReasons] = {};
};

// The median level reached by a given play time.
struct ProgressPoint {
  double playSeconds = 0;
  double medianLevel = 1;
};

struct Summary {
  std::vector<LevelSummary> levels;    // by level number, ascending
  std::vector<CareerSummary> careers;  // in the results' order (by seed)
  // Level reached against play time, the median over every career at evenly spaced times from 0 to
  // the longest career. A career counts with the level it had reached by then, its last one once it
  // has ended (its first level's number before it passed one).
  std::vector<ProgressPoint> medianProgress;
};

// The summary of a run; `progressPoints` is how many times the median progress is sampled at.
Summary Aggregate(const Results& results, int progressPoints = 101);

// The level a career had reached after `playSeconds` of play, from its timeline.
int LevelAt(const CareerRecord& career, double playSeconds);

// levels.csv: a header and one row per level of the summary.
std::string LevelsCsv(const Summary& summary);
// careers.csv: a header and one row per career (seed, level reached, play seconds, totals).
std::string CareersCsv(const Summary& summary);
// compare.csv: one row per level found in either run, each figure for both runs and their
// difference (b - a); a level only one run reached leaves the other's cells and the difference empty.
std::string CompareCsv(const Summary& a, const std::string& nameA, const Summary& b, const std::string& nameB);

// One CSV cell: quoted (with doubled quotes) when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace sim
