// Plots: the designer's pictures of a balance simulation, drawn by gnuplot as PNG and SVG — win rate
// and attempts to pass, match length, coins and upgrades, videos by reason (each by level), and
// level reached against play time. One run alone, or two runs of the same seeds in two colours.
// The report writer calls it; the data and the script it hands gnuplot stay in <outDir>/gnuplot/.
#pragma once

#include <string>
#include <vector>

#include "sim/aggregate.hpp"
#include "sim/results.hpp"

namespace sim {

struct PlotRun {
  std::string name;  // in the legends
  const Results* results = nullptr;
  const Summary* summary = nullptr;
};

// The plots' base names, in the order drawn: each is written as <prefix><name>.png and .svg.
const std::vector<std::string>& PlotNames();

// Draws the plots of one run, or of two side by side, into outDir (which must exist). False and
// *error when gnuplot is missing or fails, or a file cannot be written.
bool DrawPlots(const std::vector<PlotRun>& runs, const std::string& outDir, const std::string& prefix,
               std::string* error);

}  // namespace sim
