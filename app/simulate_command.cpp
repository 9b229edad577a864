/*
 * Turns the options of two subcommands into simulation runs and reports. The constructor binds
 * each option to a member field, the command-line parse fills those fields, and only then do
 * chosen() and Run() have a meaningful answer. A simulate run checks its texts and files, plays
 * the careers once, or twice for a comparison, and writes the results. A merge reads finished
 * results back, joins them and writes one report. Unusable input ends in exit code 2, a report
 * that cannot be written in 1.
 */
#include "app/simulate_command.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "sim/player_model.hpp"
#include "sim/remote_values.hpp"
#include "sim/report.hpp"
#include "sim/simulation.hpp"

namespace {

constexpr int kBadInput = 2;

// Prints the reason and hands back the exit code, so a caller can refuse input in a single return
// statement.
int Bad(const std::string& line) {
  std::fprintf(stderr, "ringside: %s\n", line.c_str());
  return kBadInput;
}

// The name a values file goes by in a comparison: its file name without the extension.
std::string RunName(const std::string& path) {
  // "configs/easy.json" gives "easy". An empty path means no values file was named, and the result
  // also serves as a folder name under the output folder.
  return path.empty() ? std::string("defaults") : std::filesystem::path(path).stem().string();
}

}  // namespace

// CLI11 keeps references to the fields bound here, so this object must stay at its address until
// the command line has been parsed.
SimulateCommands::SimulateCommands(CLI::App& app) {
  simulate_ = app.add_subcommand("simulate", "Balance simulation: play many careers headless on all cores and "
                                             "write the report (win rates, coins, upgrades, videos, level against time)");
  simulate_->add_option("--careers", careers_, "Careers to play (one per seed)")->check(CLI::Range(1, 10000000));
  // levels_ stays 0 unless the option is given, which lets RunSimulate tell "not given" from a
  // number. The pointer is kept so that --minutes can exclude this option.
  auto* levels = simulate_->add_option("--levels", levels_, "Levels each career passes (default 30)")
                     ->check(CLI::Range(1, 100000));
  simulate_->add_option("--minutes", minutes_, "Game minutes each career plays, in place of --levels")
      ->check(CLI::Range(0.01, 1e6))
      ->excludes(levels);
  // The upper bound is the largest 32-bit unsigned value, so the cast in RunSimulate loses
  // nothing.
  simulate_->add_option("--first-seed", firstSeed_, "Seed of the first career; career k plays seed S + k")
      ->check(CLI::Range(1LL, 4294967295LL));
  simulate_->add_option("--threads", threads_, "Worker threads (default: all cores)")->check(CLI::Range(1, 4096));
  simulate_->add_option("--shard", shard_, "Play part i of n (0 <= i < n): the careers k with k % n == i");
  simulate_->add_option("--accuracy", accuracy_, "Tap accuracy: 0..1, normal:MEAN,SD or uniform:LOW,HIGH (default 0.8)");
  simulate_->add_option("--videos", videos_,
                        "Chance of taking a video by reason, e.g. multiplier=0.5,revival=0.5,upgrade=0.2,store=0.1 "
                        "(the default)");
  simulate_->add_option("--policy", policy_, "Upgrade and store policy: none, cheapest or greedy (default)");
  simulate_->add_option("--remote-config", remoteConfig_, "JSON file of remote values, active from the first start");
  simulate_->add_option("--compare", compare_,
                        "Also play the same careers under this remote values file and draw both side by side");
  simulate_->add_option("--out", out_, "Folder the report goes to (default: simulation)");
  simulate_->add_flag("--quiet", quiet_, "No progress line");

  merge_ = app.add_subcommand("simulate-merge", "Join the results.json of the shards of one simulation into one report");
  merge_->add_option("parts", parts_, "The shards' results.json files")->required();
  merge_->add_option("--out", mergeOut_, "Folder the joined report goes to")->required();
}

bool SimulateCommands::chosen() const { return simulate_->parsed() || merge_->parsed(); }

// Call only when chosen() is true: whatever is not simulate goes to the merge.
int SimulateCommands::Run() const { return simulate_->parsed() ? RunSimulate() : RunMerge(); }

int SimulateCommands::RunSimulate() const {
  std::string error;
  // Starts from the default player; each option given overrides its own part, and an empty one
  // leaves the default in place.
  Autoplayer::Options player = sim::DefaultPlayer();
  if (!accuracy_.empty() && !sim::ParseAccuracy(accuracy_, player, &error)) return Bad(error);
  if (!videos_.empty() && !sim::ParseVideos(videos_, player, &error)) return Bad(error);
  if (!policy_.empty() && !sim::ParsePolicy(policy_, player, &error)) return Bad(error);

  sim::RunOptions run;
  sim::Settings& settings = run.settings;
  settings.careers = careers_;
  settings.firstSeed = static_cast<std::uint32_t>(firstSeed_);
  settings.minutes = minutes_;
  // A time limit switches the level limit off: --minutes 5 gives 0 levels, --levels 12 gives 12,
  // and neither gives 30.
  settings.levels = minutes_ > 0 ? 0 : (levels_ > 0 ? levels_ : 30);
  if (!shard_.empty()) {
    int i = -1, n = 0;
    char end = 0;
    // The trailing %c catches leftover text: "1/4" converts two items and passes, "1/4x" converts
    // three and is refused, as is "4/4" because i must stay below n.
    if (std::sscanf(shard_.c_str(), "%d/%d%c", &i, &n, &end) != 2 || n < 1 || i < 0 || i >= n) {
      return Bad("--shard: expected i/n with 0 <= i < n, not \"" + shard_ + "\"");
    }
    settings.shardIndex = i;
    settings.shardCount = n;
  }
  // A description only: the defaults written here must be kept in step with those DefaultPlayer()
  // really plays.
  settings.playerModel = "accuracy=" + (accuracy_.empty() ? std::string("0.8") : accuracy_) + " videos=" +
                         (videos_.empty() ? std::string("multiplier=0.5,revival=0.5,upgrade=0.2,store=0.1") : videos_) +
                         " policy=" + (policy_.empty() ? std::string("greedy") : policy_);
  if (!remoteConfig_.empty()) {
    std::optional<std::string> text = sim::ReadRemoteValues(remoteConfig_, &error);
    if (!text) return Bad(error);
    settings.remoteConfigName = std::filesystem::path(remoteConfig_).filename().string();
    settings.remoteConfig = *text;
  }
  // Read before the first simulation, so a bad comparison file ends the command before any career
  // is played. Whether it holds a value later decides between one run and two.
  std::optional<std::string> otherText;
  if (!compare_.empty()) {
    otherText = sim::ReadRemoteValues(compare_, &error);
    if (!otherText) return Bad(error);
  }
  run.career.player = player;
  run.career.remoteConfigFile = remoteConfig_;
  run.threads = threads_;
  run.progress = !quiet_;

  const sim::Results a = sim::Simulate(run);
  if (!otherText) {
    if (!sim::WriteReport(a, out_, &error)) {
      std::fprintf(stderr, "ringside: simulate: %s\n", error.c_str());
      return 1;
    }
    std::printf("simulate: %zu careers; the report is in %s\n", a.careers.size(), out_.c_str());
    return 0;
  }
  // Copying the whole run keeps seeds, shard, limits and player equal, so the remote values are
  // the only difference between the two sides.
  sim::RunOptions other = run;
  other.settings.remoteConfigName = std::filesystem::path(compare_).filename().string();
  other.settings.remoteConfig = *otherText;
  other.career.remoteConfigFile = compare_;
  const sim::Results b = sim::Simulate(other);
  // Two files with the same stem would share one folder: "a/easy.json" against "b/easy.json"
  // become "easy" and "easy-2".
  const std::string nameA = RunName(remoteConfig_), nameB = RunName(compare_) == nameA ? nameA + "-2" : RunName(compare_);
  // The chain stops at the first failure, so error describes that one and later parts are not
  // written; reports already written stay.
  if (!sim::WriteReport(a, out_ + "/" + nameA, &error) || !sim::WriteReport(b, out_ + "/" + nameB, &error) ||
      !sim::WriteComparison(a, nameA, b, nameB, out_, &error)) {
    std::fprintf(stderr, "ringside: simulate: %s\n", error.c_str());
    return 1;
  }
  std::printf("simulate: %zu careers under %s and under %s; the report is in %s\n", a.careers.size(), nameA.c_str(),
              nameB.c_str(), out_.c_str());
  return 0;
}

int SimulateCommands::RunMerge() const {
  std::vector<sim::Results> parts;
  std::string error;
  // One unreadable file refuses the whole merge, before anything is written.
  for (const std::string& path : parts_) {
    std::optional<sim::Results> part = sim::ReadResults(path, &error);
    if (!part) return Bad("simulate-merge: " + error);
    parts.push_back(std::move(*part));
  }
  // Results that cannot be joined count as bad input, hence exit code 2 rather than the 1 of a
  // failed write.
  std::optional<sim::Results> whole = sim::Merge(std::move(parts), &error);
  if (!whole) return Bad("simulate-merge: " + error);
  if (!sim::WriteReport(*whole, mergeOut_, &error)) {
    std::fprintf(stderr, "ringside: simulate-merge: %s\n", error.c_str());
    return 1;
  }
  std::printf("simulate-merge: %zu careers; the report is in %s\n", whole->careers.size(), mergeOut_.c_str());
  return 0;
}
