// The `simulate` and `simulate-merge` commands of the ringside tool: the balance simulator. They
// play many careers of the real game headless, one World per thread (no window, no display), and
// write the report for designers; with --compare the same careers are played under two sets of
// remote values and drawn side by side; --shard plays one part of a run and simulate-merge joins
// the parts' results.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

class SimulateCommands {
 public:
  // Adds both subcommands to `app`.
  explicit SimulateCommands(CLI::App& app);
  // True when the command line chose one of them.
  bool chosen() const;
  // Runs the chosen one: the exit code (0, 1 on a failed run or report, 2 on a bad option or file).
  int Run() const;

 private:
  int RunSimulate() const;
  int RunMerge() const;

  CLI::App* simulate_ = nullptr;
  CLI::App* merge_ = nullptr;
  int careers_ = 200;
  int levels_ = 0;
  double minutes_ = 0;
  long long firstSeed_ = 1;
  int threads_ = 0;
  std::string shard_;
  std::string accuracy_, videos_, policy_;
  std::string remoteConfig_, compare_;
  std::string out_ = "simulation";
  bool quiet_ = false;
  std::vector<std::string> parts_;
  std::string mergeOut_;
};
