/*
 * Writes the data files and the script for the balance plots and has gnuplot draw them.
 * LevelsData, CareersData and MedianData turn a run into text tables, and Script composes the
 * commands that read those tables by column number and file name. DrawPlots ties them together:
 * folder, data, script, then RunGnuplot in the output folder. The column enum, the table layout
 * and the script must therefore agree, and the drawing code is made for one run or a comparison of
 * two.
 */
#include "sim/plots.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/posix_files.hpp"
#include "sim/gnuplot.hpp"

namespace sim {

namespace {

// At most this many careers are drawn faintly behind the median: past a few hundred the lines are
// one grey mass, and the script would grow with the run.
constexpr std::size_t kMaxCareerLines = 200;

// One colour per run in a comparison; in a run alone, one per series of a panel.
constexpr const char* kRunColours[] = {"#1f77b4", "#d62728"};
// Lines picks from these with an index modulo 4, so the array must keep at least four entries.
constexpr const char* kSeriesColours[] = {"#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd"};
// Indexed directly by video reason, so it needs an entry for each one.
constexpr const char* kVideoColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e"};

// Columns of <tag>_levels.dat.
enum Column {
  // gnuplot counts columns from 1. The order must match what LevelsData writes: fourteen fixed
  // columns, then one per video reason from kFirstVideo, which is 15. Known also depends on the
  // attempts, turns and seconds columns lying next to each other.
  kLevel = 1,
  kCareersReaching,
  kWinPercent,
  kAttemptsMean,
  kAttemptsMedian,
  kAttemptsP90,
  kTurnsMean,
  kTurnsP90,
  kSecondsMean,
  kSecondsP90,
  kCoinsEarned,
  kCoinsSpent,
  kUpgrades,
  kFighters,
  kFirstVideo,
};

// Six significant digits: 0.5 stays 0.5, and 1234567 becomes 1.23457e+06, which gnuplot reads as a
// number.
std::string Value(double value) { return fmt::format("{:.6g}", value); }

// A figure that does not exist for a level (no match played, no career passed) is left out of the
// line rather than drawn as 0.
std::string ValueIf(bool known, double value) { return known ? Value(value) : "?"; }

std::string LevelsData(const Summary& summary) {
  std::string data =
      "# level careers win% attempts_mean attempts_median attempts_p90 turns_mean turns_p90 seconds_mean "
      "seconds_p90 coins_earned coins_spent upgrades fighters";
  for (int r = 0; r < kVideoReasons; ++r) data += std::string(" videos_") + VideoReasonName(static_cast<VideoReason>(r));
  data += "\n";
  for (const LevelSummary& l : summary.levels) {
    // Win rate, turns and seconds need a match played on the level, and the attempts need a career
    // that passed it. The remaining columns always carry a number. Known repeats these conditions,
    // so change both together.
    const bool played = l.matches > 0, passed = l.careersPassed > 0;
    data += fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {}", l.level, l.careersReaching,
                        ValueIf(played, 100 * l.winRate), ValueIf(passed, l.attempts.mean),
                        ValueIf(passed, l.attempts.median), ValueIf(passed, l.attempts.p90), ValueIf(played, l.turns.mean),
                        ValueIf(played, l.turns.p90), ValueIf(played, l.gameSeconds.mean),
                        ValueIf(played, l.gameSeconds.p90), Value(l.coinsEarned), Value(l.coinsSpent),
                        Value(l.upgradesOwned), Value(l.fightersOwned));
    for (int r = 0; r < kVideoReasons; ++r) data += " " + Value(l.videosMean[r]);
    data += "\n";
  }
  return data;
}

// Each career as steps of (play minutes, level), one block per career.
std::string CareersData(const Results& results) {
  std::string data = "# minutes level, one block per career\n";
  const std::size_t count = std::min(results.careers.size(), kMaxCareerLines);
  for (std::size_t c = 0; c < count; ++c) {
    const CareerRecord& career = results.careers[c];
    // A starting point at minute 0, so the line begins at the axis and not at the first level
    // passed.
    data += fmt::format("0 {}\n", LevelAt(career, 0));
    for (const auto& [seconds, level] : career.timeline) data += fmt::format("{} {}\n", Value(seconds / 60), level);
    // The closing point carries the last level on to the end of play. The blank line after it
    // makes gnuplot start a new line for the next career instead of joining the two.
    data += fmt::format("{} {}\n\n", Value(career.playSeconds / 60), career.levelReached);
  }
  return data;
}

std::string MedianData(const Summary& summary) {
  std::string data = "# minutes median_level\n";
  for (const ProgressPoint& p : summary.medianProgress) data += Value(p.playSeconds / 60) + " " + Value(p.medianLevel) + "\n";
  return data;
}

// One line of a panel: the column it reads from the levels file and its text in the legend.
struct Series {
  int column;
  std::string label;
};

// Builds the script. Each run's data lives in gnuplot/<prefix><tag>_*.dat, named relative to the
// output folder gnuplot runs in.
class Script {
 public:
  // Finds the lowest and highest level over the runs together, so that a comparison shares one
  // axis; with no levels at all it falls back to 1..1. The runs are held by reference and must
  // outlive the script object.
  Script(const std::vector<PlotRun>& runs, std::string prefix) : runs_(runs), prefix_(std::move(prefix)) {
    int low = 0, high = 0;
    bool any = false;
    for (const PlotRun& run : runs_) {
      for (const LevelSummary& l : run.summary->levels) {
        low = any ? std::min(low, l.level) : l.level;
        high = any ? std::max(high, l.level) : l.level;
        any = true;
      }
    }
    if (!any) low = high = 1;
    firstLevel_ = low;
    lastLevel_ = high;
    const int span = high - low + 1;
    // Takes the first step that leaves at most 25 intervals. For 120 levels, 120/1 and 120/2 are
    // too many and 120/5 is 24, so the step is 5. Beyond the list it stays at 1000.
    for (const int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
      levelStep_ = step;
      if (span / step <= 25) break;
    }
  }

  // A run alone is "run"; in a comparison the first is "a" and the other "b", which keeps their
  // data files apart.
  std::string Tag(std::size_t run) const { return runs_.size() == 1 ? "run" : run == 0 ? "a" : "b"; }
  // DrawPlots writes to the names built here and the script reads from them, so the two cannot
  // drift apart. With prefix "x_" and a single run, "levels" gives gnuplot/x_run_levels.dat.
  std::string DataFile(std::size_t run, const char* what) const {
    return "gnuplot/" + prefix_ + Tag(run) + "_" + what + ".dat";
  }

  // Every plot, each once as PNG and once as SVG.
  std::string Text() const {
    std::string text = "# Drawn by ringside's balance simulator; run from the output folder: gnuplot " +
                       GnuplotQuote("gnuplot/" + prefix_ + "plots.gp") + "\n";
    for (const std::string& name : PlotNames()) {
      const auto [width, height] = name == "progress"   ? std::pair{1280, 760}
                                   : name == "win_rate" ? std::pair{1280, 1280}
                                                        : std::pair{1280, 1000};
      for (const bool png : {true, false}) {
        // Clears the settings of the plot before, so that ranges, margins and styles do not carry
        // over into this one.
        text += "\nreset\n";
        // With noenhanced, an underscore or caret in a run's name is drawn as it stands and not
        // taken as markup.
        text += png ? fmt::format("set terminal pngcairo size {},{} font 'DejaVu Sans,12' noenhanced\n", width, height)
                    : fmt::format("set terminal svg size {},{} font 'DejaVu Sans,12' noenhanced background '#ffffff'\n",
                                  width, height);
        text += "set output " + GnuplotQuote(prefix_ + name + (png ? ".png" : ".svg")) + "\n";
        // The question mark is what ValueIf writes for a figure that does not exist.
        text += "set datafile missing '?'\nset grid\n";
        text += Body(name);
        // Closes the picture file before the next one is opened.
        text += "unset output\n";
      }
    }
    return text;
  }

 private:
  std::string Heading(const std::string& what) const {
    if (runs_.size() == 1) return what + " (" + RunSize(0) + ")";
    return what + ": " + runs_[0].name + " against " + runs_[1].name + " (" + RunSize(0) + ")";
  }
  std::string RunSize(std::size_t run) const {
    const std::size_t n = runs_[run].results->careers.size();
    return fmt::format("{} career{}", n, n == 1 ? "" : "s");
  }

  std::string LevelAxis() const {
    // Half a level of room on both sides keeps the outer points off the frame: levels 1 to 30 give
    // 0.5 to 30.5. mxtics takes the number of parts between labelled ticks, so a step of 5 gives
    // one small tick per level.
    return fmt::format("set xrange [{}:{}]\nset xtics {}\nset mxtics {}\nset xlabel 'level' offset 0,0.4\n",
                       Value(firstLevel_ - 0.5), Value(lastLevel_ + 0.5), levelStep_, levelStep_ > 1 ? levelStep_ : 1);
  }

  // The lines of one panel: every series for every run. Alone, a run shows its series in colours;
  // side by side, a run keeps its colour and the series differ by dash.
  std::string Lines(const std::vector<Series>& series) const {
    std::string plot = "plot ";
    bool first = true;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      for (std::size_t s = 0; s < series.size(); ++s) {
        const bool alone = runs_.size() == 1;
        const std::string title = alone ? series[s].label : runs_[r].name + ": " + series[s].label;
        // A plot command is a single logical line, so the entries are joined by a comma and a
        // backslash at the line end.
        plot += first ? "" : ", \\\n     ";
        // Alone, the series differ by colour and keep dash type 1. In a comparison the colour
        // names the run and the dash type, 1 to 4, the series.
        plot += fmt::format("{} using 1:{} with linespoints pt 7 ps 0.7 lw 2 lc rgb '{}' dt {} title {}",
                            GnuplotQuote(DataFile(r, "levels")), series[s].column,
                            alone ? kSeriesColours[s % 4] : kRunColours[r], alone ? 1 : static_cast<int>(s % 4) + 1,
                            GnuplotQuote(title));
        first = false;
      }
    }
    // gnuplot refuses a plot none of whose lines has a point ("all points y value undefined"), as
    // when no career passed any level; an invisible line at 0 keeps the empty panel drawable.
    const bool anyPoint = std::any_of(series.begin(), series.end(), [&](const Series& s) {
      return std::any_of(runs_.begin(), runs_.end(), [&](const PlotRun& run) { return Known(*run.summary, s.column); });
    });
    if (!anyPoint) plot += ", \\\n     0 with lines lc rgb '#FF000000' notitle";
    return plot + "\n";
  }

  // Whether a column has a value for some level of the run (see ValueIf).
  static bool Known(const Summary& summary, int column) {
    // A run without levels gives false for any column, since there is no row to find a value in.
    return std::any_of(summary.levels.begin(), summary.levels.end(), [&](const LevelSummary& l) {
      if (column >= kAttemptsMean && column <= kAttemptsP90) return l.careersPassed > 0;
      if (column == kWinPercent || (column >= kTurnsMean && column <= kSecondsP90)) return l.matches > 0;
      return true;
    });
  }

  // Room under a panel for the axis label and a legend of `entries` lines.
  std::string BottomMargin(std::size_t entries) const {
    // Alone, the legend is given one row; in a comparison it gets a row per entry. Three series
    // then need 4.5 + 3 * 1.2 = 8.1 lines of margin, against 5.7 for a run alone.
    const std::size_t rows = runs_.size() == 1 ? 1 : entries;
    return fmt::format("set bmargin {}\n", Value(4.5 + 1.2 * static_cast<double>(rows)));
  }

  // yrange goes into the script as written, so it must be gnuplot syntax: "[0:100]" is fixed,
  // while "[0:*]" lets the top follow the data. The settings come before the plot command because
  // they take effect when it runs.
  std::string Panel(const std::string& title, const std::string& ylabel, const std::string& yrange,
                    const std::vector<Series>& series) const {
    std::string text = "set title " + GnuplotQuote(title) + "\n";
    text += "set ylabel " + GnuplotQuote(ylabel) + "\nset yrange " + yrange + "\n";
    return text + BottomMargin(series.size()) + Lines(series);
  }

  // Panels stacked in one picture, their plot areas lined up, each legend under its panel (where a
  // long run name has room), some headroom over the highest point.
  std::string Stack(const std::string& title, int rows, int columns) const {
    return fmt::format("set multiplot layout {},{} title {} font ',14'\n", rows, columns, GnuplotQuote(title)) +
           LevelAxis() +
           "set lmargin 10\nset rmargin 4\nset key outside below center horizontal Left reverse samplen 3\n"
           "set offsets 0, 0, graph 0.08, 0\n";
  }

  // The names tested here must match those in PlotNames; one that matches none of the tests is
  // drawn as the progress plot.
  std::string Body(const std::string& name) const {
    if (name == "win_rate") {
      return Stack(Heading("Win rate and attempts to pass by level"), 3, 1) +
             Panel("Win rate: matches won of matches played", "win rate (%)", "[0:100]",
                   {{kWinPercent, "win rate"}}) +
             Panel("Attempts to pass, over the careers that passed the level", "matches to pass", "[0:*]",
                   {{kAttemptsMean, "mean"}, {kAttemptsMedian, "median"}, {kAttemptsP90, "90th percentile"}}) +
             Panel("Careers that reached the level (the figures above are over these)", "careers", "[0:*]",
                   {{kCareersReaching, "careers reaching"}}) +
             "unset multiplot\n";
    }
    if (name == "match_length") {
      return Stack(Heading("Match length by level"), 2, 1) +
             Panel("The player's turns per match", "turns", "[0:*]", {{kTurnsMean, "mean"}, {kTurnsP90, "90th percentile"}}) +
             Panel("Game seconds per match", "seconds", "[0:*]",
                   {{kSecondsMean, "mean"}, {kSecondsP90, "90th percentile"}}) +
             "unset multiplot\n";
    }
    if (name == "economy") {
      return Stack(Heading("Coins and upgrades by level"), 2, 1) +
             Panel("Coins per career on the level", "coins", "[0:*]",
                   {{kCoinsEarned, "earned"}, {kCoinsSpent, "spent"}}) +
             Panel("Owned at the level's end, per career", "owned", "[0:*]",
                   {{kUpgrades, "upgrade steps"}, {kFighters, "fighters"}}) +
             "unset multiplot\n";
    }
    if (name == "videos") return runs_.size() == 1 ? VideosAlone() : VideosSideBySide();
    return Progress();
  }

  // One run: the reasons stacked, one bar per level.
  std::string VideosAlone() const {
    std::string text = "set title " + GnuplotQuote(Heading("Rewarded videos watched by level, by reason")) + "\n";
    text += "set ylabel 'videos per career on the level'\nset xlabel 'level'\nset yrange [0:*]\n";
    text += "set style data histograms\nset style histogram rowstacked\nset style fill solid 0.85 border -1\n";
    text += "set boxwidth 0.8\nset key outside right top Left reverse\nset rmargin 20\nset xtics nomirror\n";
    text += "set offsets 0, 0, graph 0.05, 0\n";
    std::string plot = "plot ";
    // A histogram places its bars by row number, not by level, so the axis labels have to come
    // from the data. The first series supplies them through xtic for the whole plot. With a step
    // of 5, levels 5, 10 and 15 get their number and those between get an empty label.
    for (int r = 0; r < kVideoReasons; ++r) {
      plot += r == 0 ? "" : ", \\\n     ";
      plot += fmt::format("{} using {}{} lc rgb '{}' title {}", GnuplotQuote(DataFile(0, "levels")), kFirstVideo + r,
                          r == 0 ? fmt::format(":xtic(int($1) % {} == 0 ? stringcolumn(1) : \"\")", levelStep_) : "",
                          kVideoColours[r], GnuplotQuote(VideoReasonName(static_cast<VideoReason>(r))));
    }
    return text + plot + "\n";
  }

  // Two runs: one panel per reason, both runs' lines in it.
  std::string VideosSideBySide() const {
    // The grid of two by two gives room for four reasons, one panel for each.
    std::string text = Stack(Heading("Rewarded videos watched by level, by reason"), 2, 2);
    for (int r = 0; r < kVideoReasons; ++r) {
      const std::string reason = VideoReasonName(static_cast<VideoReason>(r));
      text += "set title " + GnuplotQuote("Videos watched for: " + reason) + "\n";
      // Both runs have a line in the panel, so the margin is sized for two legend rows: 4.5 + 2 *
      // 1.2 = 6.9.
      text += "set ylabel 'videos per career'\nset yrange [0:*]\n" + BottomMargin(runs_.size());
      std::string plot = "plot ";
      for (std::size_t run = 0; run < runs_.size(); ++run) {
        plot += run == 0 ? "" : ", \\\n     ";
        plot += fmt::format("{} using 1:{} with linespoints pt 7 ps 0.6 lw 2 lc rgb '{}' title {}",
                            GnuplotQuote(DataFile(run, "levels")), kFirstVideo + r, kRunColours[run],
                            GnuplotQuote(runs_[run].name));
      }
      text += plot + "\n";
    }
    return text + "unset multiplot\n";
  }

  // Level reached against play time: every career faintly, the median strongly.
  std::string Progress() const {
    std::string text = "set title " + GnuplotQuote(Heading("Level reached against play time")) + "\n";
    text += "set xlabel 'play time (game minutes)'\nset ylabel 'level reached'\nset xrange [0:*]\n";
    text += "set yrange [0:*]\nset offsets 0, 0, 1, 0\nset key top left opaque Left reverse\n";
    std::string plot = "plot ";
    for (std::size_t run = 0; run < runs_.size(); ++run) {
      const std::string colour = runs_.size() == 1 ? "#1f77b4" : kRunColours[run];
      const std::string who = runs_.size() == 1 ? "" : runs_[run].name + ": ";
      const std::size_t careers = runs_[run].results->careers.size();
      // The legend says so when CareersData has cut the careers off at the limit.
      const std::string faint = careers <= kMaxCareerLines ? "each career"
                                                          : fmt::format("the first {} careers", kMaxCareerLines);
      plot += run == 0 ? "" : ", \\\n     ";
      // '#AARRGGBB': the leading byte is transparency, so crossing careers darken where they bunch.
      plot += fmt::format("{} using 1:2 with steps lw 1 lc rgb '#B0{}' title {}, \\\n     ",
                          GnuplotQuote(DataFile(run, "careers")), colour.substr(1), GnuplotQuote(who + faint));
      plot += fmt::format("{} using 1:2 with steps lw 4 lc rgb '{}' title {}", GnuplotQuote(DataFile(run, "median")),
                          colour, GnuplotQuote(who + "median"));
    }
    return text + plot + "\n";
  }

  const std::vector<PlotRun>& runs_;
  std::string prefix_;
  int firstLevel_ = 1, lastLevel_ = 1, levelStep_ = 1;
};

}  // namespace

// The names serve twice, as the key for Body and as part of the picture's file name, and their
// order is the order of drawing.
const std::vector<std::string>& PlotNames() {
  static const std::vector<std::string> names = {"win_rate", "match_length", "economy", "videos", "progress"};
  return names;
}

// Stops at the first failure, and files written before it stay in place. The data and the script
// must be complete before gnuplot starts, because it reads them from disk.
bool DrawPlots(const std::vector<PlotRun>& runs, const std::string& outDir, const std::string& prefix,
               std::string* error) {
  const std::string dataDir = outDir + "/gnuplot";
  if (!base::PosixFiles::CreateDirectories(dataDir)) {
    if (error) *error = "could not create " + dataDir;
    return false;
  }
  const Script script(runs, prefix);
  // Takes names relative to outDir, the same form the script uses, since gnuplot runs in that
  // folder.
  const auto write = [&](const std::string& relative, const std::string& text) {
    if (base::PosixFiles::WriteFile(outDir + "/" + relative, text)) return true;
    if (error) *error = "could not write " + outDir + "/" + relative;
    return false;
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!write(script.DataFile(r, "levels"), LevelsData(*runs[r].summary)) ||
        !write(script.DataFile(r, "careers"), CareersData(*runs[r].results)) ||
        !write(script.DataFile(r, "median"), MedianData(*runs[r].summary))) {
      return false;
    }
  }
  const std::string scriptName = "gnuplot/" + prefix + "plots.gp";
  if (!write(scriptName, script.Text())) return false;
  return RunGnuplot(outDir, scriptName, "gnuplot/" + prefix + "plots.log", error);
}

}  // namespace sim
