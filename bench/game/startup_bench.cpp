// Start-up: from an empty World to the main scene's first frame, headless, through the real
// preloader and its services with an instantly answering fetch (goal: at most 300 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/launch_options.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

void BM_StartToMainSceneFirstFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    engine::testing::TestWorld tw;
    // Clocked like a headless run: an answer with a delay waits for the World's real time.
    auto answers = std::make_shared<sdk::ManualExecutor>([&tw] { return tw.world().time().realtime; });
    Pylon::LaunchOptions::Current().executor = answers;
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kPreloaderIndex);
    frames = 0;
    while (tw.world().scenes().activeScene().buildIndex != MainScene::kMainIndex && frames < 2000) {
      answers->RunAll();
      tw.world().Step();
      ++frames;
    }
    tw.world().Step();  // the main scene's first frame
    answers->SetClock(nullptr);  // the World's statics keep the executor until the World is gone
    benchmark::DoNotOptimize(frames);
  }
  state.counters["frames_to_main"] = frames;
}
BENCHMARK(BM_StartToMainSceneFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
