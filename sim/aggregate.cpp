/*
 * Turns the careers of a simulation run into per-level, per-career and progress figures and
 * renders them as CSV text. Aggregate first goes through the careers to gather sums and samples by
 * level, then through the levels to turn these into means and spreads, and last samples the median
 * level over play time through LevelAt. The CSV functions read just the finished Summary; the
 * level and comparison tables share one list of columns, so a column added there appears in both.
 */
#include "sim/aggregate.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include <fmt/format.h>

namespace sim {

namespace {

// Figures with up to four decimals and no trailing zeros: "0.6667", "12", "1234.5".
std::string Number(double value) {
  std::string text = fmt::format("{:.4f}", value);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00001 rounds to "-0.0000" and is stripped to "-0".
  if (text == "-0") text = "0";
  return text;
}

// Needs at least one value, in ascending order: with none, size() - 1 wraps around. For 1, 2, 3, 4
// and q 0.9 the rank is 2.7, so the answer lies 0.7 of the way from 3 to 4, which is 3.7.
double Quantile(const std::vector<double>& sorted, double q) {
  const double rank = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

struct Figure {
  std::string name;
  std::function<double(const LevelSummary&)> value;
};

// The per-level columns of levels.csv and compare.csv, in order.
const std::vector<Figure>& LevelFigures() {
  static const std::vector<Figure> figures = [] {
    std::vector<Figure> f = {
        {"careers_reaching", [](const LevelSummary& l) { return l.careersReaching; }},
        {"careers_passed", [](const LevelSummary& l) { return l.careersPassed; }},
        {"matches", [](const LevelSummary& l) { return l.matches; }},
        {"win_rate", [](const LevelSummary& l) { return l.winRate; }},
        {"attempts_mean", [](const LevelSummary& l) { return l.attempts.mean; }},
        {"attempts_median", [](const LevelSummary& l) { return l.attempts.median; }},
        {"attempts_p90", [](const LevelSummary& l) { return l.attempts.p90; }},
        {"turns_mean", [](const LevelSummary& l) { return l.turns.mean; }},
        {"turns_p90", [](const LevelSummary& l) { return l.turns.p90; }},
        {"game_seconds_mean", [](const LevelSummary& l) { return l.gameSeconds.mean; }},
        {"game_seconds_p90", [](const LevelSummary& l) { return l.gameSeconds.p90; }},
        {"coins_earned_mean", [](const LevelSummary& l) { return l.coinsEarned; }},
        {"coins_spent_mean", [](const LevelSummary& l) { return l.coinsSpent; }},
        {"upgrades_owned_mean", [](const LevelSummary& l) { return l.upgradesOwned; }},
        {"fighters_owned_mean", [](const LevelSummary& l) { return l.fightersOwned; }},
    };
    for (int r = 0; r < kVideoReasons; ++r) {
      const std::string name = VideoReasonName(static_cast<VideoReason>(r));
      f.push_back({"videos_" + name + "_mean", [r](const LevelSummary& l) { return l.videosMean[r]; }});
      f.push_back({"videos_" + name + "_total", [r](const LevelSummary& l) { return l.videosTotal[r]; }});
    }
    return f;
  }();
  return figures;
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  spread.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  spread.median = Quantile(values, 0.5);
  spread.p90 = Quantile(values, 0.9);
  return spread;
}

// Relies on the timeline being in ascending time, as it stops at the first later entry. With
// entries (10, 2) and (25, 3), 24 seconds gives 2 and 25 gives 3, while a time under 10 gives the
// first level's number, or 1 without levels.
int LevelAt(const CareerRecord& career, double playSeconds) {
  int level = career.levels.empty() ? 1 : career.levels.front().level;
  for (const auto& [seconds, reached] : career.timeline) {
    if (seconds > playSeconds) break;
    level = reached;
  }
  return level;
}

Summary Aggregate(const Results& results, int progressPoints) {
  // Sums go straight into summary, but a median needs every sample, so the samples are kept beside
  // it until the end.
  struct Gathered {
    LevelSummary summary;
    std::vector<double> attempts, turns, seconds;
  };
  std::map<int, Gathered> byLevel;
  Summary out;
  out.careers.reserve(results.careers.size());
  for (const CareerRecord& career : results.careers) {
    CareerSummary total;
    total.seed = career.seed;
    total.levelReached = career.levelReached;
    total.playSeconds = career.playSeconds;
    for (const LevelRecord& level : career.levels) {
      Gathered& g = byLevel[level.level];
      LevelSummary& s = g.summary;
      s.level = level.level;
      ++s.careersReaching;
      // A career stuck on a level after 9 matches adds to its matches, turns and seconds but not
      // to attempts, which counts the matches a pass took.
      if (level.passed) {
        ++s.careersPassed;
        g.attempts.push_back(static_cast<double>(level.matches.size()));
      }
      for (const MatchRecord& match : level.matches) {
        ++s.matches;
        s.wins += match.won ? 1 : 0;
        g.turns.push_back(match.turns);
        g.seconds.push_back(match.gameSeconds);
      }
      s.coinsEarned += static_cast<double>(level.coinsEarned);
      s.coinsSpent += static_cast<double>(level.coinsSpent);
      s.upgradesOwned += level.upgradesOwned;
      s.fightersOwned += level.fightersOwned;
      total.matches += static_cast<int>(level.matches.size());
      total.coinsEarned += level.coinsEarned;
      total.coinsSpent += level.coinsSpent;
      for (int r = 0; r < kVideoReasons; ++r) {
        s.videosTotal[r] += level.videos[r];
        total.videos[r] += level.videos[r];
      }
    }
    out.careers.push_back(total);
  }

  for (auto& [number, g] : byLevel) {
    LevelSummary s = g.summary;
    // Never zero, since a level's entry is created together with its first count; being a double,
    // it also keeps the video means below from integer division.
    const double reaching = s.careersReaching;
    s.winRate = s.matches > 0 ? static_cast<double>(s.wins) / s.matches : 0;
    s.attempts = SpreadOf(std::move(g.attempts));
    s.turns = SpreadOf(std::move(g.turns));
    s.gameSeconds = SpreadOf(std::move(g.seconds));
    // Until here these hold sums over careers: 100 and 50 coins from two careers become 75.
    s.coinsEarned /= reaching;
    s.coinsSpent /= reaching;
    s.upgradesOwned /= reaching;
    s.fightersOwned /= reaching;
    for (int r = 0; r < kVideoReasons; ++r) s.videosMean[r] = s.videosTotal[r] / reaching;
    out.levels.push_back(s);
  }

  if (!results.careers.empty() && progressPoints > 0) {
    double longest = 0;
    for (const CareerRecord& career : results.careers) longest = std::max(longest, career.playSeconds);
    std::vector<double> levels(results.careers.size());
    for (int i = 0; i < progressPoints; ++i) {
      // With 5 points and a longest career of 200 seconds the times are 0, 50, 100, 150 and 200. A
      // single point would divide by zero, so it is put at the end.
      const double t = progressPoints == 1 ? longest : longest * i / (progressPoints - 1);
      for (std::size_t c = 0; c < results.careers.size(); ++c) levels[c] = LevelAt(results.careers[c], t);
      out.medianProgress.push_back({t, SpreadOf(levels).median});
    }
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  // For example, 5" gloves becomes "5"" gloves".
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string LevelsCsv(const Summary& summary) {
  std::string csv = "level";
  for (const Figure& figure : LevelFigures()) csv += "," + figure.name;
  csv += "\n";
  for (const LevelSummary& level : summary.levels) {
    csv += std::to_string(level.level);
    for (const Figure& figure : LevelFigures()) csv += "," + Number(figure.value(level));
    csv += "\n";
  }
  return csv;
}

std::string CareersCsv(const Summary& summary) {
  std::string csv = "seed,level_reached,play_seconds,matches,coins_earned,coins_spent";
  for (int r = 0; r < kVideoReasons; ++r) csv += std::string(",videos_") + VideoReasonName(static_cast<VideoReason>(r));
  csv += "\n";
  for (const CareerSummary& c : summary.careers) {
    csv += fmt::format("{},{},{},{},{},{}", c.seed, c.levelReached, Number(c.playSeconds), c.matches, c.coinsEarned,
                       c.coinsSpent);
    // Walks the reasons in the same order as the header, so each count falls under its own name.
    for (int r = 0; r < kVideoReasons; ++r) csv += "," + std::to_string(c.videos[r]);
    csv += "\n";
  }
  return csv;
}

std::string CompareCsv(const Summary& a, const std::string& nameA, const Summary& b, const std::string& nameB) {
  // Points into a and b, with null for a run without that level; the map merges the two lists in
  // ascending level order.
  std::map<int, std::pair<const LevelSummary*, const LevelSummary*>> rows;
  for (const LevelSummary& level : a.levels) rows[level.level].first = &level;
  for (const LevelSummary& level : b.levels) rows[level.level].second = &level;

  std::string csv = "level";
  for (const Figure& figure : LevelFigures()) {
    // Run names come from the caller and may hold a comma or quote, so these cells are escaped.
    csv += "," + CsvField(figure.name + " [" + nameA + "]") + "," + CsvField(figure.name + " [" + nameB + "]") + "," +
           CsvField(figure.name + " difference");
  }
  csv += "\n";
  for (const auto& [number, pair] : rows) {
    const auto [la, lb] = pair;
    csv += std::to_string(number);
    for (const Figure& figure : LevelFigures()) {
      csv += "," + (la ? Number(figure.value(*la)) : std::string());
      csv += "," + (lb ? Number(figure.value(*lb)) : std::string());
      // The subtraction uses unrounded figures, so it can differ from the printed cells in the
      // last digit: 1/3 and 2/3 print as 0.3333 and 0.6667, with a difference of 0.3333.
      csv += "," + (la && lb ? Number(figure.value(*lb) - figure.value(*la)) : std::string());
    }
    csv += "\n";
  }
  return csv;
}

}  // namespace sim
