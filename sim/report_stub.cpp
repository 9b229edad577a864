// Placeholder of the report until the real one is merged: it writes a one-line summary per level
// of the first career, so the command can be tried; reading and merging answer an error.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sim/report.hpp"

namespace sim {

namespace {

bool WriteSummary(const Results& results, const std::string& path, std::string* error) {
  std::ofstream out(path);
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  out << "seed,levelReached,playSeconds,levels\n";
  for (const CareerRecord& career : results.careers) {
    out << career.seed << ',' << career.levelReached << ',' << career.playSeconds << ',' << career.levels.size()
        << '\n';
  }
  return bool(out);
}

}  // namespace

bool WriteReport(const Results& results, const std::string& outDir, std::string* error) {
  std::error_code ignored;
  std::filesystem::create_directories(outDir, ignored);
  return WriteSummary(results, outDir + "/careers.csv", error);
}

bool WriteComparison(const Results& a, const std::string&, const Results& b, const std::string&,
                     const std::string& outDir, std::string* error) {
  std::error_code ignored;
  std::filesystem::create_directories(outDir, ignored);
  return WriteSummary(a, outDir + "/a.csv", error) && WriteSummary(b, outDir + "/b.csv", error);
}

std::optional<Results> ReadResults(const std::string& path, std::string* error) {
  if (error) *error = "cannot read " + path + ": the report is not built in yet";
  return std::nullopt;
}

std::optional<Results> Merge(std::vector<Results>, std::string* error) {
  if (error) *error = "merging is not built in yet";
  return std::nullopt;
}

}  // namespace sim
