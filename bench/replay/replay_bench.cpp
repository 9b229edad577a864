// What verifying a replay costs: the stored replay of a won match with a multiplied reward (4391
// frames, seed 2) played back without and with the digest checks, against the same session played
// plainly headless by the autoplayer (no replay, no tap). Each iteration is a whole run from a fresh
// data folder; what the runs print goes to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/desktop_runner.hpp"
#include "app/replay_command.hpp"

namespace {

const std::string kStored = std::string(RINGSIDE_SOURCE_DIR) + "/tests/replays/won_with_multiplied_reward.replay";

// Standard output into /dev/null for a scope.
class Quiet {
 public:
  Quiet() : saved_(dup(1)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Quiet() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

void BM_PlainHeadlessRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    char pattern[] = "/tmp/ringside-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    runner::DesktopOptions options;
    options.headless = true;
    options.autoplay.on = true;
    options.autoplay.levels = 1;
    options.seed = 2;
    options.dataPath = dir;
    state.ResumeTiming();
    {
      Quiet quiet;
      benchmark::DoNotOptimize(runner::RunDesktop(options));
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainHeadlessRun)->Unit(benchmark::kMillisecond);

void Replay(benchmark::State& state, bool verify) {
  for (auto _ : state) {
    Quiet quiet;
    const int code = runner::RunReplayCommand({kStored, false, verify, false}, nullptr);
    if (code != 0) state.SkipWithError("the stored replay did not play to its end");
  }
}

void BM_ReplayPlay(benchmark::State& state) { Replay(state, false); }
BENCHMARK(BM_ReplayPlay)->Unit(benchmark::kMillisecond);

void BM_ReplayVerify(benchmark::State& state) { Replay(state, true); }
BENCHMARK(BM_ReplayVerify)->Unit(benchmark::kMillisecond);

}  // namespace
