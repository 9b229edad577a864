// Animator benchmarks: the Animation phase of a busy ring.
//
// What we hold the animation to: 20 animators of 15 bones each (position and rotation curves on
// every bone, a two-state controller that cross-fades for a quarter of every second) cost at most
// 20 µs per frame together, and a warm frame touches the heap not at all.
//
// The phase is timed by calling AnimatorSystem::Evaluate directly with a 60 Hz delta: that is all
// the Animation phase hook does, so the number carries none of the rest of World::Step.
//
// Heap traffic: engine_bench.cpp in this executable already replaces the global operator new, and
// its counter is private to that file, so this file does not count calls. It reads mallinfo2()
// before and after the timed loop instead and reports the growth of the bytes in use, which
// catches anything kept (a vector growing, a cache filling) though not a block taken and handed
// back within one frame. If the executable offers RingsideBenchAllocationCount() (a global
// counter of operator new calls), allocs_per_frame reports from it too.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/animator_system.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"

// Defined by whichever bench file owns the operator new replacement, when it offers one.
extern "C" uint64_t RingsideBenchAllocationCount() __attribute__((weak));

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorSystem;
using engine::GameObject;
using engine::testing::TestWorld;
using Clock = std::chrono::steady_clock;

constexpr int kAnimators = 20;
constexpr int kBones = 15;
constexpr float kFrame = 1.0f / 60.0f;

// One clip: every bone keyed on position (x, y, z) and rotation, four keys per curve, 1 s loop.
nlohmann::json MakeClip(const std::string& name, float phase, bool quaternion) {
  nlohmann::json bones = nlohmann::json::array();
  for (int b = 0; b < kBones; ++b) {
    auto wave = [&](float amplitude, float offset) {
      nlohmann::json points = nlohmann::json::array();
      for (int k = 0; k < 4; ++k) {
        float t = float(k) / 3.0f;
        points.push_back({t, amplitude * float(((k + b) % 3) - 1) + offset + phase});
      }
      return nlohmann::json{{"linear", points}};
    };
    nlohmann::json bone = {{"path", "Bone" + std::to_string(b)},
                           {"position", {{"x", wave(0.1f, 0)}, {"y", wave(0.2f, 1)}, {"z", wave(0.1f, 0)}}}};
    if (quaternion) {
      bone["quaternion"] = {{"x", wave(0.2f, 0)}, {"y", wave(0.2f, 0)}, {"z", wave(0.1f, 0)}, {"w", wave(0.1f, 1)}};
    } else {
      bone["rotation"] = {{"x", wave(30, 0)}, {"y", wave(45, 0)}, {"z", wave(15, 0)}};
    }
    bones.push_back(bone);
  }
  return {{"name", name}, {"length", 1.0}, {"loop", true}, {"bones", bones}};
}

// Two states that hand over to each other at the end of every pass with a 0.25 s cross-fade.
std::shared_ptr<const AnimatorController> MakeController(bool quaternion) {
  nlohmann::json doc = {
      {"clips", {MakeClip("Guard", 0.0f, quaternion), MakeClip("Bounce", 0.3f, quaternion)}},
      {"states", {{{"name", "Guard"}, {"clip", "Guard"}}, {{"name", "Bounce"}, {"clip", "Bounce"}}}},
      {"transitions",
       {{{"from", "Guard"}, {"to", "Bounce"}, {"hasExitTime", true}, {"exitTime", 1.0}, {"duration", 0.25}},
        {{"from", "Bounce"}, {"to", "Guard"}, {"hasExitTime", true}, {"exitTime", 1.0}, {"duration", 0.25}}}}};
  return AnimatorController::Load(doc, "bench.json");
}

std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Arg: 0 for Euler-angle rotation curves (three curves and a conversion per bone), 1 for
// quaternion curves (four curves and a normalisation).
void BM_AnimatorPhase(benchmark::State& state) {
  const bool quaternion = state.range(0) == 1;
  TestWorld tw;
  auto controller = MakeController(quaternion);
  if (!controller) {
    state.SkipWithError("the controller did not load");
    return;
  }
  for (int a = 0; a < kAnimators; ++a) {
    GameObject* model = tw.Create("Fighter" + std::to_string(a));
    for (int b = 0; b < kBones; ++b) tw.Create("Bone" + std::to_string(b), model);
    Animator* animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    // Spread the animators over the second so some are always mid-fade.
    animator->Play(a % 2 ? "Bounce" : "Guard", 0, float(a) / kAnimators);
  }
  AnimatorSystem& system = tw.world().Statics<AnimatorSystem>();
  // Warm: bind every animator and run through both states and a fade each way.
  for (int f = 0; f < 150; ++f) system.Evaluate(kFrame);

  const std::size_t heapBefore = HeapInUse();
  const uint64_t allocsBefore = RingsideBenchAllocationCount ? RingsideBenchAllocationCount() : 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    system.Evaluate(kFrame);
    benchmark::ClobberMemory();
  }
  const double frameNs =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
  const std::size_t heapAfter = HeapInUse();

  state.SetItemsProcessed(int64_t(state.iterations()) * kAnimators);
  state.counters["us_per_frame"] = frameNs / 1000.0;
  state.counters["ns_per_bone"] = frameNs / (kAnimators * kBones);
  state.counters["heap_growth_bytes"] = double(heapAfter > heapBefore ? heapAfter - heapBefore : 0);
  if (RingsideBenchAllocationCount) {
    state.counters["allocs_per_frame"] =
        double(RingsideBenchAllocationCount() - allocsBefore) / double(state.iterations());
  }
}
BENCHMARK(BM_AnimatorPhase)->ArgName("quaternion")->Arg(0)->Arg(1);

}  // namespace
