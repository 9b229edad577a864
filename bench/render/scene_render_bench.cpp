// Scene renderer benchmarks on SDL's offscreen driver (software GL here) at the phone's 540×960:
// the CPU time to build a frame's draw lists (goal: at most 1 ms) and the whole Draw with the GPU
// work finished, as median and 99th percentile over the iterations, of the main scene with both
// fighters trading combos. Allocations inside Draw are counted with a replaced operator new (the
// software GL driver's own shader compiles count too); a warm frame should make none. Run with
// SDL_VIDEODRIVER=offscreen.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "bench/common/counted_new.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/scenes/sparring.hpp"
#include "render/offscreen_context.hpp"
#include "render/scene_renderer.hpp"


namespace {

using engine::testing::TestWorld;

constexpr int kWidth = 540;
constexpr int kHeight = 960;



double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  std::size_t i = std::min(samples.size() - 1, std::size_t(p * double(samples.size() - 1) + 0.5));
  return samples[i];
}

// The main scene, fighting, with a renderer drawing it; `measure` runs once per iteration.
void RunScene(benchmark::State& state, bool wholeFrame) {
  render::OffscreenContext gl(kWidth, kHeight);
  if (!gl.ok()) {
    state.SkipWithError("no GL ES 3 context (set SDL_VIDEODRIVER=offscreen)");
    return;
  }
  render::SceneRenderer renderer;
  if (!renderer.Init()) {
    state.SkipWithError("scene renderer did not initialise");
    return;
  }
  TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  Sparring sparring;
  // Warm: every move and effect once, and the draw lists at their largest.
  for (int i = 0; i < 900; ++i) {
    sparring.Frame(tw.world());
    renderer.Draw(tw.world(), kWidth, kHeight);
    glFinish();  // a software rasteriser would otherwise queue every warming frame in memory
  }

  std::vector<double> samples;
  samples.reserve(1 << 16);
  uint64_t drawAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sparring.Frame(tw.world());
    state.ResumeTiming();
    uint64_t before = BenchAllocations();
    auto start = std::chrono::steady_clock::now();
    renderer.Draw(tw.world(), kWidth, kHeight);
    if (wholeFrame) glFinish();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    drawAllocations += BenchAllocations() - before;
    samples.push_back(wholeFrame ? ms : renderer.lastBuildMs());
    if (!wholeFrame) glFinish();  // keep the GPU queue from piling up between samples
  }
  state.counters["median_ms"] = Percentile(samples, 0.5);
  state.counters["p99_ms"] = Percentile(samples, 0.99);
  state.counters["allocs_per_draw"] = double(drawAllocations) / double(std::max<std::size_t>(samples.size(), 1));
  state.counters["shapes"] = renderer.lastShapeCount();
  state.counters["particles"] = renderer.lastParticleCount();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_SceneDrawListBuild(benchmark::State& state) { RunScene(state, false); }
BENCHMARK(BM_SceneDrawListBuild)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_SceneWholeDraw(benchmark::State& state) { RunScene(state, true); }
BENCHMARK(BM_SceneWholeDraw)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
