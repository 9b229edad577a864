/*
 * Turns results into files, and files back into results. The writers aggregate first, then write
 * the text files, and draw the plots last, so a gnuplot failure still leaves the data on disk.
 * Reading goes from text to JSON to Results, with any conversion error turned into a message.
 * Merge checks settings and shard indexes before it moves any career, then checks the seeds of the
 * joined list.
 */
#include "sim/report.hpp"

#include <algorithm>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/json_parse.hpp"
#include "base/posix_files.hpp"
#include "sim/aggregate.hpp"
#include "sim/plots.hpp"

namespace sim {

namespace {

// Returns false so that a bool function can report and leave in one statement; functions returning
// an optional ignore the value and return nullopt themselves. A null error drops the message.
bool Fails(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool Write(const std::string& path, const std::string& text, std::string* error) {
  if (base::PosixFiles::ReplaceFile(path, text)) return true;
  return Fails(error, "could not write " + path);
}

bool MakeFolder(const std::string& outDir, std::string* error) {
  if (base::PosixFiles::CreateDirectories(outDir)) return true;
  return Fails(error, "could not create the folder " + outDir);
}

// The settings that make two shard parts one run: all of them but the shard index.
bool SameRun(const Settings& a, const Settings& b) {
  // The remote values are compared as text, so the same values with other spacing count as another
  // run.
  return a.careers == b.careers && a.firstSeed == b.firstSeed && a.levels == b.levels && a.minutes == b.minutes &&
         a.shardCount == b.shardCount && a.playerModel == b.playerModel && a.remoteConfigName == b.remoteConfigName &&
         a.remoteConfig == b.remoteConfig;
}

}  // namespace

bool WriteReport(const Results& results, const std::string& outDir, std::string* error) {
  if (!MakeFolder(outDir, error)) return false;
  const Summary summary = Aggregate(results);
  // The || stops at the first failed write: later files are not attempted, earlier ones stay.
  if (!Write(outDir + "/results.json", nlohmann::json(results).dump() + "\n", error) ||
      !Write(outDir + "/levels.csv", LevelsCsv(summary), error) ||
      !Write(outDir + "/careers.csv", CareersCsv(summary), error)) {
    return false;
  }
  // A shard part holds only some of the run's careers, so it gets no plots and still succeeds.
  // Merge sets shardCount to 1, which lets the joined results through to the drawing below.
  if (results.settings.shardCount > 1 || results.careers.empty()) return true;
  std::string why;
  if (!DrawPlots({{"", &results, &summary}}, outDir, "", &why)) {
    return Fails(error, why + " (results.json, levels.csv and careers.csv are written in " + outDir + ")");
  }
  return true;
}

bool WriteComparison(const Results& a, const std::string& nameA, const Results& b, const std::string& nameB,
                     const std::string& outDir, std::string* error) {
  if (!MakeFolder(outDir, error)) return false;
  const Summary summaryA = Aggregate(a), summaryB = Aggregate(b);
  if (!Write(outDir + "/compare.csv", CompareCsv(summaryA, nameA, summaryB, nameB), error)) return false;
  // One empty run is enough to skip the plots; compare.csv is already written and the call
  // succeeds.
  if (a.careers.empty() || b.careers.empty()) return true;
  // Two runs under one name would share a legend entry; tell them apart.
  const std::string shownA = nameA == nameB ? nameA + " (a)" : nameA;
  const std::string shownB = nameA == nameB ? nameB + " (b)" : nameB;
  std::string why;
  if (!DrawPlots({{shownA, &a, &summaryA}, {shownB, &b, &summaryB}}, outDir, "compare_", &why)) {
    return Fails(error, why + " (compare.csv is written in " + outDir + ")");
  }
  return true;
}

std::optional<Results> ReadResults(const std::string& path, std::string* error) {
  const auto text = base::PosixFiles::ReadFile(path);
  if (!text) {
    Fails(error, path + ": cannot be read");
    return std::nullopt;
  }
  const base::JsonParseResult parsed = base::ParseJson(*text);
  if (!parsed.value) {
    Fails(error, path + ": " + parsed.error);
    return std::nullopt;
  }
  // The conversion runs from_json, which throws on a bad field; caught here, the error gets the
  // path in front.
  try {
    return parsed.value->get<Results>();
  } catch (const std::exception& e) {
    Fails(error, path + ": " + e.what());
    return std::nullopt;
  }
}

std::optional<Results> Merge(std::vector<Results> parts, std::string* error) {
  if (parts.empty()) {
    Fails(error, "no parts to merge");
    return std::nullopt;
  }
  // A reference into parts: it stays valid because parts is never resized and only the careers are
  // moved out below.
  const Settings& first = parts.front().settings;
  const int count = first.shardCount;
  // The max keeps a negative shard count from becoming a huge size. With a count of 0 or less, the
  // index check in the loop refuses the first part.
  std::vector<int> seen(static_cast<std::size_t>(std::max(count, 0)), 0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Settings& s = parts[i].settings;
    if (!SameRun(first, s)) {
      Fails(error, fmt::format("part {} (shard {}/{}) is not of the same run as part 1: its settings differ "
                               "(careers, seeds, levels, minutes, shard count, player model or remote values)",
                               i + 1, s.shardIndex, s.shardCount));
      return std::nullopt;
    }
    if (s.shardIndex < 0 || s.shardIndex >= count) {
      Fails(error, fmt::format("part {} has shard index {}, outside 0..{}", i + 1, s.shardIndex, count - 1));
      return std::nullopt;
    }
    if (seen[static_cast<std::size_t>(s.shardIndex)]++ > 0) {
      Fails(error, fmt::format("shard {}/{} is given more than once", s.shardIndex, count));
      return std::nullopt;
    }
  }
  // Repeats were refused above, so this leaves exactly one part per shard: with a count of 3,
  // parts 0 and 2 alone end in "shard 1/3 is missing".
  for (int shard = 0; shard < count; ++shard) {
    if (seen[static_cast<std::size_t>(shard)] == 0) {
      Fails(error, fmt::format("shard {}/{} is missing", shard, count));
      return std::nullopt;
    }
  }

  Results merged;
  merged.settings = first;
  merged.settings.shardIndex = 0;
  merged.settings.shardCount = 1;
  for (Results& part : parts) {
    for (CareerRecord& career : part.careers) merged.careers.push_back(std::move(career));
  }
  // Brings equal seeds next to each other, which the neighbour check below relies on.
  std::sort(merged.careers.begin(), merged.careers.end(),
            [](const CareerRecord& a, const CareerRecord& b) { return a.seed < b.seed; });
  // Added in 64 bits, since the end may pass the 32-bit range: first seed 4294967295 with 1 career
  // ends at 4294967296. The end itself is exclusive.
  const std::uint64_t seedEnd = static_cast<std::uint64_t>(first.firstSeed) + static_cast<std::uint64_t>(first.careers);
  for (std::size_t i = 0; i < merged.careers.size(); ++i) {
    const std::uint32_t seed = merged.careers[i].seed;
    if (i > 0 && merged.careers[i - 1].seed == seed) {
      Fails(error, fmt::format("the career of seed {} is in more than one part", seed));
      return std::nullopt;
    }
    if (seed < first.firstSeed || seed >= seedEnd) {
      Fails(error, fmt::format("the career of seed {} is outside the run's seeds {}..{}", seed, first.firstSeed,
                               seedEnd - 1));
      return std::nullopt;
    }
  }
  // The seeds are now known to be distinct and in range, so an equal count means none is absent.
  if (merged.careers.size() != static_cast<std::size_t>(first.careers)) {
    Fails(error, fmt::format("the parts hold {} careers, the run has {}", merged.careers.size(), first.careers));
    return std::nullopt;
  }
  return merged;
}

}  // namespace sim
