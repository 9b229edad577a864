// The balance simulator's outputs: a run's results.json, its CSV tables and its plots; two runs of
// the same seeds side by side; reading a results.json back; and joining the shards of one run.
// `ringside simulate` and `ringside simulate-merge` call these. Failures answer false or nullopt
// with a one-line reason in *error; nothing is thrown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/results.hpp"

namespace sim {

// results.json, levels.csv, careers.csv and the plots (PNG and SVG, drawn with gnuplot) into outDir,
// which is created when missing. A shard's part (shardCount > 1) gets no plots: a part of the seeds
// says little, and the merged run draws them. Without gnuplot the JSON and the CSV files are still
// written and the answer is false, *error saying so.
bool WriteReport(const Results& results, const std::string& outDir, std::string* error);
// Two runs of the same seeds side by side: compare.csv and side-by-side plots, into outDir. The
// plots are named compare_<plot>.png/.svg, so the folder of one of the runs' reports will do.
bool WriteComparison(const Results& a, const std::string& nameA, const Results& b,
                     const std::string& nameB, const std::string& outDir, std::string* error);
// Reads a results.json; nullopt and *error on failure.
std::optional<Results> ReadResults(const std::string& path, std::string* error);
// Joins shard parts of one run (same settings apart from the shard, each shard once); nullopt and *error otherwise.
std::optional<Results> Merge(std::vector<Results> parts, std::string* error);

}  // namespace sim
