// Report: what a simulation's results become on disk — results.json, levels.csv, careers.csv and
// the plots — and the side-by-side comparison of two runs of the same seeds; the reading and the
// joining of shard parts. Called by `ringside simulate` and `ringside simulate-merge`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/results.hpp"

namespace sim {
// results.json, levels.csv, careers.csv and the plots (PNG and SVG, drawn with gnuplot) into outDir.
bool WriteReport(const Results& results, const std::string& outDir, std::string* error);
// Two runs of the same seeds side by side: compare.csv and side-by-side plots, into outDir.
bool WriteComparison(const Results& a, const std::string& nameA, const Results& b,
                     const std::string& nameB, const std::string& outDir, std::string* error);
// Reads a results.json; nullopt and *error on failure.
std::optional<Results> ReadResults(const std::string& path, std::string* error);
// Joins shard parts of one run (same settings apart from the shard, each shard once); nullopt and *error otherwise.
std::optional<Results> Merge(std::vector<Results> parts, std::string* error);
}  // namespace sim
