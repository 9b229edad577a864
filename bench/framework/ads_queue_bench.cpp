// The ads provider's share of a frame while the ad network has flooded its queue: the per-frame
// step (availability check, refetch rule, one queued notification run) with thousands waiting
// (goal: at most 1 µs per frame). The notifications are the provider's own (loaded, reward), so
// each run does the work a real one does.
#include <benchmark/benchmark.h>

#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/ads_provider.hpp"

namespace {

class BenchProvider : public Pylon::AdsProvider {
 public:
  using AdsProvider::AdsProvider;
  void InitAds() override { _isInitialized = true; }
};

void BM_AdsQueueDrainPerFrame(benchmark::State& state) {
  engine::testing::TestWorld tw;
  auto* provider = tw.Create("Services")->AddComponent<BenchProvider>();
  provider->Init();
  const int queued = static_cast<int>(state.range(0));
  auto fill = [&] {
    for (int i = 0; i < queued; ++i) {
      if (i % 2 == 0) {
        provider->OnRVLoaded("rv");
      } else {
        provider->OnRVReward();
      }
    }
  };
  fill();
  int left = queued;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      fill();
      left = queued;
      state.ResumeTiming();
    }
    provider->Update();  // what the frame spends on the provider
    --left;
  }
  state.SetLabel("one queued notification per frame");
}
BENCHMARK(BM_AdsQueueDrainPerFrame)->Arg(1000)->Arg(100000);

}  // namespace
