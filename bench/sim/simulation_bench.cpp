// The balance simulator's throughput: careers and levels per second of wall time on 1, 2, 4, 8
// and all cores. Each thread plays the same number of careers, so near-linear scaling shows as
// careers/s growing with the argument and the game time per second and thread staying level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "sim/player_model.hpp"
#include "sim/simulation.hpp"

namespace {

constexpr int kCareersPerThread = 3;
constexpr int kLevels = 5;

void BM_SimulateCareers(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  sim::RunOptions run;
  run.settings.careers = threads * kCareersPerThread;
  run.settings.levels = kLevels;
  run.career.player = sim::DefaultPlayer();
  run.threads = threads;
  std::int64_t careers = 0, levels = 0;
  double gameSeconds = 0;
  for (auto _ : state) {
    const sim::Results results = sim::Simulate(run);
    for (const sim::CareerRecord& career : results.careers) {
      levels += static_cast<std::int64_t>(career.levels.size());
      gameSeconds += career.playSeconds;
    }
    careers += static_cast<std::int64_t>(results.careers.size());
    benchmark::DoNotOptimize(results.careers.data());
  }
  state.counters["careers/s"] = benchmark::Counter(double(careers), benchmark::Counter::kIsRate);
  state.counters["levels/s"] = benchmark::Counter(double(levels), benchmark::Counter::kIsRate);
  // Careers of other seeds differ in length; the game time played per second and per thread is
  // the figure that stays level when the scaling is linear.
  state.counters["game s/s/thread"] = benchmark::Counter(gameSeconds / threads, benchmark::Counter::kIsRate);
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
  const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int t : {1, 2, 4, 8}) {
    if (t < all) b->Arg(t);
  }
  b->Arg(all);
}

BENCHMARK(BM_SimulateCareers)->Apply(ThreadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
