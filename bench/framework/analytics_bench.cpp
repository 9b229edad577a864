// Analytics benchmarks: AnalyticsProvider::SendEvent with everything it costs on the device —
// the Firebase stand-in and the engine-analytics stand-in both recording to analytics.jsonl — and
// the per-frame write of those lines, spread over the events (goal: at most 2 µs per event).
// The write happens once per 60 events, a busy frame's worth, and is timed with them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/analytics_provider.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/firebase/app.hpp"
#include "tests/framework/scratch_folder.hpp"

namespace {

constexpr int kEventsPerFrame = 60;

struct AnalyticsBenchWorld {
  AnalyticsBenchWorld() {
    firebase::SetLogCallback([](firebase::LogLevel, const std::string&) {});
    app = firebase::App::Create({});
    firebase::analytics::Initialize(*app);
    firebase::analytics::SetDataPath(folder);
    tw.world().Build([&] {
      provider = tw.Create("Services")->AddComponent<Pylon::AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._tenjinApiKey = "BENCHKEY";
      provider->SetSettings(settings);
      provider->recordsFolder = folder;
      provider->links.firebaseReady = [] { return true; };
      return 0;
    });
    provider->OptInAnalytics();
  }
  ~AnalyticsBenchWorld() {
    provider->FlushRecords();
    firebase::analytics::Terminate();
    firebase::SetLogCallback(nullptr);
  }

  // A folder of this run's own, so benchmarks started side by side do not share records.
  framework_testing::ScratchFolder scratch;
  std::string folder = scratch.str();
  engine::testing::TestWorld tw;
  std::unique_ptr<firebase::App> app;
  Pylon::AnalyticsProvider* provider = nullptr;
};

// A typical game event: two parameters, an integer and a text.
void BM_SendEventWithPayload(benchmark::State& state) {
  AnalyticsBenchWorld bench;
  Pylon::AnalyticsPayload payload{{"level", int64_t{12}}, {"character", std::string("red_boxer")}};
  int sent = 0;
  for (auto _ : state) {
    bench.provider->SendEvent("level_victory", payload);
    if (++sent % kEventsPerFrame == 0) bench.provider->FlushRecords();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventWithPayload);

// The single-pair form, with its blank removal.
void BM_SendEventSinglePair(benchmark::State& state) {
  AnalyticsBenchWorld bench;
  int sent = 0;
  for (auto _ : state) {
    bench.provider->SendEvent("level started", "level_id", int64_t{7});
    if (++sent % kEventsPerFrame == 0) bench.provider->FlushRecords();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventSinglePair);

// An event without parameters.
void BM_SendEventPlain(benchmark::State& state) {
  AnalyticsBenchWorld bench;
  int sent = 0;
  for (auto _ : state) {
    bench.provider->SendEvent("loading_started");
    if (++sent % kEventsPerFrame == 0) bench.provider->FlushRecords();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventPlain);

}  // namespace

namespace {

// Firebase left out: what the provider and the engine's journal cost on their own.
class NullGateway final : public Pylon::FirebaseAnalyticsGateway {
 public:
  void LogEvent(const std::string&) override {}
  void LogEvent(const std::string&, const Params&) override {}
  void Flush() override {}
};

void BM_SendEventWithoutFirebase(benchmark::State& state) {
  AnalyticsBenchWorld bench;
  bench.provider->SetFirebaseGateway(std::make_unique<NullGateway>());
  Pylon::AnalyticsPayload payload{{"level", int64_t{12}}, {"character", std::string("red_boxer")}};
  int sent = 0;
  for (auto _ : state) {
    bench.provider->SendEvent("level_victory", payload);
    if (++sent % kEventsPerFrame == 0) bench.provider->FlushRecords();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventWithoutFirebase);

}  // namespace
