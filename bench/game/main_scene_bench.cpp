// Main-scene benchmarks: building the main scene from content (the first time in a process and
// later), reloading it, and one headless frame of the scene with both fighters fighting (goals:
// at most 20 ms and 100 µs). Allocations are counted with a replaced operator new and reported
// per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "engine/animator_system.hpp"
#include "bench/common/counted_new.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/content/content.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/scenes/sparring.hpp"


namespace {

using engine::testing::TestWorld;


void BM_MainSceneBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      TestWorld tw;
      MainScene::Register(tw.world());
      tw.world().scenes().LoadScene(MainScene::kMainIndex);
      state.ResumeTiming();
      tw.world().Step();  // the load happens at the start of this frame
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainSceneBuild)->Unit(benchmark::kMillisecond);

// The first build of a process: no content parsed yet (later builds share what it parsed).
void BM_MainSceneBuildFirstInProcess(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      content::ClearCache();
      TestWorld tw;
      MainScene::Register(tw.world());
      tw.world().scenes().LoadScene(MainScene::kMainIndex);
      state.ResumeTiming();
      tw.world().Step();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainSceneBuildFirstInProcess)->Unit(benchmark::kMillisecond);

// What every level costs: the main scene loaded and played a frame, then loaded again — the old
// scene torn down, the new one built, and its first frame.
void BM_MainSceneReload(benchmark::State& state) {
  TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  for (auto _ : state) {
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.world().Step();
  }
  state.counters["objects"] = double(tw.world().gameObjects().size());
}
BENCHMARK(BM_MainSceneReload)->Unit(benchmark::kMillisecond);

void BM_MainSceneFightingFrame(benchmark::State& state) {
  TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  Sparring sparring;
  // Warm: every move, effect and sound, and the pools at the most the turns need at once.
  for (int i = 0; i < 6000; ++i) sparring.Frame(tw.world());
  // The headless host's record of the sounds played is for tests and grows with the run; the
  // frame measured is the game's.
  tw.host().SetRecordSounds(false);
  uint64_t before = BenchAllocations();
  for (auto _ : state) sparring.Frame(tw.world());
  state.counters["allocs_per_frame"] = double(BenchAllocations() - before) / double(state.iterations());
  state.counters["animators"] = double(tw.world().Statics<engine::AnimatorSystem>().count());
  state.counters["objects"] = double(tw.world().gameObjects().size());
}
BENCHMARK(BM_MainSceneFightingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
