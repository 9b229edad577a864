// One whole match at level 0 played by the autoplayer on the headless host, as fast as it runs:
// from the scene's first frame to the result. Reports the game time played per second of wall time
// (goal: at least 10,000 × real time) and the frames per second, at the game's own 1/60 s step and
// at coarse 1/10 s and 1/4 s steps (what a tool that only needs the outcome could run at), and the
// heap allocations per frame (goal: none once the match is under way; the first frames warm the
// pools, so a whole match counts a few).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/common/counted_new.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using engine::testing::TestWorld;

void BM_WholeMatchLevel0(benchmark::State& state) {
  const double step = 1.0 / static_cast<double>(state.range(0));
  double gameSeconds = 0, wallSeconds = 0, frames = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
    TestWorld tw;
    tw.host().SetStep(step);
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    Autoplayer::Options options;
    options.matches = 0;
    options.accuracy = 0.9;
    options.seed = 7;
    Autoplayer* player = Autoplayer::Start(tw.world(), options);
    player->print = [](const std::string&) {};
    tw.StepFrames(1);  // the build
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    const double startTime = engine::Time::time();
    const GameManager* game = engine::Objects::FindObjectOfType<GameManager>();
    const uint64_t allocationsBefore = BenchAllocations();
    int n = 0;
    for (; n < 200000; ++n) {
      if (game->status == GameStatus::SUCCESS || game->status == GameStatus::FAIL) break;
      tw.world().Step();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    allocations += double(BenchAllocations() - allocationsBefore);
    gameSeconds += engine::Time::time() - startTime;
    frames += n;
    state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["game_s_per_match"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = gameSeconds / wallSeconds;
  state.counters["frames_per_s"] = frames / wallSeconds;
  state.counters["allocs_per_frame"] = allocations / frames;
}
BENCHMARK(BM_WholeMatchLevel0)->Arg(60)->Arg(10)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
