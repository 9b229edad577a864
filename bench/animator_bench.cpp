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
//
// BM_FighterAnimator is the cost of one animator of a fighter-like model per frame: 14 bones
// under a hips bone, each with a MeshRenderer, quaternion and position curves of five keys,
// punches with events that a script triggers in turn and that fade back to a looping idle, a
// float set every frame, and two dozen any-state transitions to check. Arg drawn:1 has the
// renderers marked drawn (the pose is written), drawn:0 leaves them undrawn under the
// CullUpdateTransforms mode (the state machine and events run, the pose is skipped).
//
// BM_CulledIdleAnimator is a culled animator on a frame where nothing happens (a crowd member
// headless): held to 20 ns per animator.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation_event.hpp"
#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/animator_system.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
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

constexpr int kFighters = 8;
constexpr int kFighterBones = 14;
constexpr int kPunches = 6;
constexpr int kModes = 16;

// A five-key wave for one channel of a fighter clip.
nlohmann::json FighterWave(int bone, int channel, float amplitude, float offset, float length) {
  nlohmann::json points = nlohmann::json::array();
  for (int k = 0; k < 5; ++k) {
    points.push_back({length * float(k) / 4.0f, amplitude * float(((k + bone + channel) % 3) - 1) + offset});
  }
  return points;
}

nlohmann::json FighterClip(const std::string& name, float length, bool loop, int events) {
  nlohmann::json bones = nlohmann::json::array();
  for (int b = 0; b < kFighterBones; ++b) {
    bones.push_back({{"path", b == 0 ? std::string("Hips") : "Hips/Bone" + std::to_string(b)},
                     {"position",
                      {{"x", FighterWave(b, 0, 0.05f, 0, length)},
                       {"y", FighterWave(b, 1, 0.05f, 0.3f, length)},
                       {"z", FighterWave(b, 2, 0.05f, 0, length)}}},
                     {"quaternion",
                      {{"x", FighterWave(b, 3, 0.2f, 0, length)},
                       {"y", FighterWave(b, 4, 0.2f, 0, length)},
                       {"z", FighterWave(b, 5, 0.1f, 0, length)},
                       {"w", FighterWave(b, 6, 0.05f, 0.95f, length)}}}});
  }
  nlohmann::json clipEvents = nlohmann::json::array();
  for (int e = 0; e < events; ++e) {
    clipEvents.push_back({{"time", length * float(e + 1) / float(events + 1)}, {"functionName", "Hit"}});
  }
  return {{"name", name}, {"length", length}, {"loop", loop}, {"bones", bones}, {"events", clipEvents}};
}

std::shared_ptr<const AnimatorController> MakeFighterController() {
  nlohmann::json params = {{{"name", "Move"}, {"type", "float"}}, {{"name", "Mode"}, {"type", "int"}}};
  nlohmann::json clips = {FighterClip("Idle", 0.8f, true, 0), FighterClip("Walk", 0.4f, true, 0)};
  nlohmann::json states = {{{"name", "Idle"}, {"clip", "Idle"}}, {{"name", "Walk"}, {"clip", "Walk"}}};
  nlohmann::json transitions = {
      {{"from", "Idle"}, {"to", "Walk"}, {"duration", 0.1},
       {"conditions", {{{"mode", "greater"}, {"parameter", "Move"}, {"threshold", 0.1}}}}},
      {{"from", "Walk"}, {"to", "Idle"}, {"duration", 0.1},
       {"conditions", {{{"mode", "less"}, {"parameter", "Move"}, {"threshold", 0.1}}}}}};
  for (int p = 0; p < kPunches; ++p) {
    const std::string name = "Punch" + std::to_string(p);
    params.push_back({{"name", name}, {"type", "trigger"}});
    clips.push_back(FighterClip(name, 0.55f + 0.05f * float(p), false, 3));
    states.push_back({{"name", name}, {"clip", name}});
    transitions.push_back({{"from", "any state"}, {"to", name}, {"duration", 0.05},
                           {"conditions", {{{"mode", "if"}, {"parameter", name}}}}});
    transitions.push_back({{"from", name}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0}, {"duration", 0.1}});
  }
  for (int m = 1; m <= kModes; ++m) {
    transitions.push_back({{"from", "any state"}, {"to", m % 2 ? "Idle" : "Walk"}, {"duration", 0.2},
                           {"conditions", {{{"mode", "equals"}, {"parameter", "Mode"}, {"threshold", m}}}}});
  }
  nlohmann::json doc = {{"parameters", params}, {"clips", clips}, {"states", states}, {"transitions", transitions}};
  return AnimatorController::Load(doc, "fighter_bench.json");
}

class HitCounter : public engine::Component, public engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(const engine::AnimationEvent&) override { ++hits; }
  int hits = 0;
};

void BM_FighterAnimator(benchmark::State& state) {
  const bool drawn = state.range(0) == 1;
  TestWorld tw;
  auto controller = MakeFighterController();
  if (!controller) {
    state.SkipWithError("the controller did not load");
    return;
  }
  std::vector<Animator*> animators;
  std::vector<engine::MeshRenderer*> renderers;
  std::vector<HitCounter*> counters;
  for (int a = 0; a < kFighters; ++a) {
    GameObject* model = tw.Create("Fighter" + std::to_string(a));
    GameObject* hips = tw.Create("Hips", model);
    renderers.push_back(hips->AddComponent<engine::MeshRenderer>());
    for (int b = 1; b < kFighterBones; ++b) {
      renderers.push_back(tw.Create("Bone" + std::to_string(b), hips)->AddComponent<engine::MeshRenderer>());
    }
    counters.push_back(model->AddComponent<HitCounter>());
    Animator* animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    animators.push_back(animator);
  }
  for (engine::MeshRenderer* r : renderers) r->SetDrawn(drawn);
  AnimatorSystem& system = tw.world().Statics<AnimatorSystem>();
  static const std::string kPunchNames[kPunches] = {"Punch0", "Punch1", "Punch2", "Punch3", "Punch4", "Punch5"};
  long frame = 0;
  // What game code does each frame: the move input every frame, a punch now and then.
  auto play = [&] {
    for (int a = 0; a < kFighters; ++a) {
      const long f = frame + a * 7;
      animators[a]->SetFloat("Move", (f / 90) % 2 ? 0.5f : 0.0f);
      if (f % 45 == 0) animators[a]->SetTrigger(kPunchNames[(f / 45) % kPunches]);
    }
    system.Evaluate(kFrame);
    ++frame;
  };
  for (int f = 0; f < 300; ++f) play();

  int hitsBefore = 0;
  for (HitCounter* c : counters) hitsBefore += c->hits;
  const auto start = Clock::now();
  for (auto _ : state) {
    play();
    benchmark::ClobberMemory();
  }
  const double frameNs =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFighters);
  state.counters["ns_per_animator"] = frameNs / kFighters;
  int hits = -hitsBefore;
  for (HitCounter* c : counters) hits += c->hits;
  state.counters["events_per_s"] = benchmark::Counter(double(hits), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FighterAnimator)->ArgName("drawn")->Arg(1)->Arg(0);

// A crowd member's animator in a World nobody draws: the fighter controller left in its looping
// idle (no events, no parameter set, no transition ready) under CullUpdateTransforms, so nothing
// fires and no pose is written; what remains is the frame's bookkeeping, per animator.
void BM_CulledIdleAnimator(benchmark::State& state) {
  constexpr int kCrowd = 16;
  TestWorld tw;
  auto controller = MakeFighterController();
  if (!controller) {
    state.SkipWithError("the controller did not load");
    return;
  }
  for (int a = 0; a < kCrowd; ++a) {
    GameObject* model = tw.Create("Fan" + std::to_string(a));
    GameObject* hips = tw.Create("Hips", model);
    hips->AddComponent<engine::MeshRenderer>();
    Animator* animator = model->AddComponent<Animator>();
    animator->SetController(controller);
    animator->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
  }
  AnimatorSystem& system = tw.world().Statics<AnimatorSystem>();
  for (int f = 0; f < 60; ++f) system.Evaluate(kFrame);
  const auto start = Clock::now();
  for (auto _ : state) {
    system.Evaluate(kFrame);
    benchmark::ClobberMemory();
  }
  const double frameNs =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kCrowd);
  state.counters["ns_per_animator"] = frameNs / kCrowd;
}
BENCHMARK(BM_CulledIdleAnimator);

}  // namespace
