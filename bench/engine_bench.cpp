// Engine benchmarks: what the main loop costs per component, per routine and per event raise.
//
// What we hold the engine to:
//   - a component Update, called by the World, costs at most 5 ns and at most 1.5x a hand-written
//     loop of virtual calls over the same objects;
//   - resuming a routine that waits a frame costs at most 15 ns and at most 2x resuming a bare
//     coroutine handle;
//   - starting a routine and letting it finish costs at most 50 ns and, once the frame pool is
//     warm, never touches the heap;
//   - raising an event of 8 subscribers never touches the heap;
//   - a steady frame of a busy World (1,000 components, ~1,000 routines) allocates nothing.
//
// Heap traffic is counted by replacing the global operator new in this executable: every
// allocation made anywhere in the process (engine, standard library) bumps one counter, and a
// benchmark reports the difference across its timed loop divided by the work done.
//
// The per-call counters (ns_per_update, ns_per_resume, ...) are timed with a steady clock around
// the timed loop, so they read in nanoseconds whatever unit the table's time column uses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define RINGSIDE_BENCH_HAS_BACKTRACE 1
#endif

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/routine.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

// ---- allocation counting -------------------------------------------------------------------

namespace {

std::atomic<uint64_t> g_allocations{0};

// When on, the first few allocations record where they came from, so a benchmark that finds heap
// traffic where there should be none can say who made it.
std::atomic<bool> g_traceAllocations{false};
constexpr int kMaxTracedSites = 8;
constexpr int kTraceDepth = 16;
struct TracedSite {
  void* frames[kTraceDepth];
  int depth;
  std::size_t size;
};
TracedSite g_sites[kMaxTracedSites];
std::atomic<int> g_siteCount{0};

void RecordSite(std::size_t size) {
#ifdef RINGSIDE_BENCH_HAS_BACKTRACE
  // Switched off while recording: backtrace() must not find its way back in here.
  if (!g_traceAllocations.exchange(false, std::memory_order_relaxed)) return;
  int index = g_siteCount.load(std::memory_order_relaxed);
  if (index < kMaxTracedSites) {
    g_sites[index].depth = backtrace(g_sites[index].frames, kTraceDepth);
    g_sites[index].size = size;
    g_siteCount.store(index + 1, std::memory_order_relaxed);
  }
  g_traceAllocations.store(true, std::memory_order_relaxed);
#else
  (void)size;
#endif
}

void* CountedAlloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_traceAllocations.load(std::memory_order_relaxed)) RecordSite(size);
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_traceAllocations.load(std::memory_order_relaxed)) RecordSite(size);
  std::size_t a = std::size_t(align);
  std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple of the alignment
  void* p = std::aligned_alloc(a, rounded ? rounded : a);
  if (!p) throw std::bad_alloc();
  return p;
}

uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace

// The count for the other benchmark files of this executable, which must not replace operator new
// a second time.
extern "C" uint64_t RingsideBenchAllocationCount() { return Allocations(); }

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedAlloc(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedAlloc(size, align);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::World;
using engine::testing::TestWorld;
using Clock = std::chrono::steady_clock;

double NanosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Runs `fn` one more time with allocation tracing on and prints where the heap was asked, so a
// non-zero allocs counter comes with its culprits.
template <class Fn>
void ReportAllocationSites(const char* what, Fn&& fn) {
  g_siteCount.store(0, std::memory_order_relaxed);
  g_traceAllocations.store(true, std::memory_order_relaxed);
  fn();
  g_traceAllocations.store(false, std::memory_order_relaxed);
  int sites = g_siteCount.load(std::memory_order_relaxed);
  if (sites == 0) return;
  std::fprintf(stderr, "\n%s: heap allocations in a warm pass (first %d shown):\n", what, sites);
#ifdef RINGSIDE_BENCH_HAS_BACKTRACE
  for (int i = 0; i < sites; ++i) {
    std::fprintf(stderr, "  allocation of %zu bytes from:\n", g_sites[i].size);
    std::fflush(stderr);
    backtrace_symbols_fd(g_sites[i].frames, g_sites[i].depth, 2);
  }
#endif
}

// ---- components ----------------------------------------------------------------------------

// Declares Update, so it joins the World's Update list.
class CountingComponent : public Component {
 public:
  void Update() override { ++count; }
  uint64_t count = 0;
};

// Overrides no per-frame hook: the World must not touch it in the frame at all.
class IdleComponent : public Component {
 public:
  uint64_t count = 0;
};

constexpr int kComponents = 10'000;

// Fills `tw` with kComponents components of type T, `perObject` to a game object, and steps past
// their Start so every later frame is a steady one.
template <class T>
std::vector<Component*> Populate(TestWorld& tw, int perObject) {
  std::vector<Component*> made;
  made.reserve(kComponents);
  for (int o = 0; o < kComponents / perObject; ++o) {
    GameObject* go = tw.Create("o");
    for (int c = 0; c < perObject; ++c) made.push_back(go->template AddComponent<T>());
  }
  tw.StepFrames(3);
  return made;
}

// The fastest of a few batches of frames, as the fixed cost to take off a measured frame.
double BestFrameNanos(World& world, int batches, int framesPerBatch) {
  double best = 1e30;
  for (int b = 0; b < batches; ++b) {
    auto start = Clock::now();
    for (int f = 0; f < framesPerBatch; ++f) world.Step();
    best = std::min(best, NanosSince(start) / framesPerBatch);
  }
  return best;
}

// Averaged like the timed loop it is compared with, so the ratio is not flattered either way.
double PlainLoopNanosPerCall(const std::vector<Component*>& components, int passes) {
  auto start = Clock::now();
  for (int r = 0; r < passes; ++r) {
    for (Component* c : components) c->Update();
    benchmark::ClobberMemory();
  }
  return NanosSince(start) / (double(passes) * double(components.size()));
}

// ---- 1. the Update phase -------------------------------------------------------------------
// Arg: components per game object (1: 10,000 objects, each with a Transform and one component;
// 100: 100 objects of 100 components, so the components sit closer together in memory).

void BM_ComponentUpdate(benchmark::State& state) {
  const int perObject = int(state.range(0));
  TestWorld tw;
  std::vector<Component*> components = Populate<CountingComponent>(tw, perObject);

  // The frame's fixed work, measured on a World just as big whose components have no Update, is
  // taken off so ns_per_update is the cost of the Update calls alone.
  double fixedFrameNs;
  {
    TestWorld idle;
    Populate<IdleComponent>(idle, perObject);
    fixedFrameNs = BestFrameNanos(idle.world(), 5, 50);
  }
  const double plainNs = PlainLoopNanosPerCall(components, 200);

  World& world = tw.world();
  const uint64_t allocsBefore = Allocations();
  auto start = Clock::now();
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  const double frameNs = NanosSince(start) / double(state.iterations());
  const uint64_t allocs = Allocations() - allocsBefore;

  benchmark::DoNotOptimize(static_cast<CountingComponent*>(components[0])->count);
  state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
  const double perUpdate = (frameNs - fixedFrameNs) / kComponents;
  state.counters["ns_per_update"] = perUpdate;
  state.counters["fixed_frame_ns"] = fixedFrameNs;
  state.counters["plain_ns_per_call"] = plainNs;
  state.counters["x_plain"] = perUpdate / plainNs;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ComponentUpdate)->ArgName("per_object")->Arg(1)->Arg(100);

// A frame of 10,000 components that override no per-frame hook: the fixed cost of a frame.
void BM_ComponentFrameNoUpdate(benchmark::State& state) {
  TestWorld tw;
  std::vector<Component*> components = Populate<IdleComponent>(tw, int(state.range(0)));
  World& world = tw.world();
  const uint64_t allocsBefore = Allocations();
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = Allocations() - allocsBefore;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ComponentFrameNoUpdate)->ArgName("per_object")->Arg(1)->Arg(100);

// The same virtual Update on the same component objects, called from a plain vector of base
// pointers: what the Update phase would cost with no engine bookkeeping at all.
void BM_PlainVirtualLoop(benchmark::State& state) {
  TestWorld tw;
  std::vector<Component*> components = Populate<CountingComponent>(tw, int(state.range(0)));
  auto start = Clock::now();
  for (auto _ : state) {
    for (Component* c : components) c->Update();
    benchmark::ClobberMemory();
  }
  const double loopNs = NanosSince(start) / double(state.iterations());
  benchmark::DoNotOptimize(static_cast<CountingComponent*>(components[0])->count);
  state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
  state.counters["ns_per_call"] = loopNs / kComponents;
}
BENCHMARK(BM_PlainVirtualLoop)->ArgName("per_object")->Arg(1)->Arg(100);

// The plain loop plus the one thing the World's loop does besides the call: read a state flag of
// each component. The flags sit past the first cache line of a component (behind Object's name),
// so with components spread over memory this read, not the list walk, is the World's extra cost.
void BM_PlainCheckedLoop(benchmark::State& state) {
  TestWorld tw;
  std::vector<Component*> components = Populate<CountingComponent>(tw, int(state.range(0)));
  auto start = Clock::now();
  for (auto _ : state) {
    for (Component* c : components) {
      if (c && c->isActiveAndEnabled()) c->Update();
    }
    benchmark::ClobberMemory();
  }
  const double loopNs = NanosSince(start) / double(state.iterations());
  benchmark::DoNotOptimize(static_cast<CountingComponent*>(components[0])->count);
  state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
  state.counters["ns_per_call"] = loopNs / kComponents;
}
BENCHMARK(BM_PlainCheckedLoop)->ArgName("per_object")->Arg(1)->Arg(100);

// ---- 2. resuming routines ------------------------------------------------------------------

Routine SpinNextFrame() {
  for (;;) co_await engine::NextFrame{};
}

// The routine phase alone: the frame counter is moved on by hand and RunFrame resumes every
// routine, so none of the rest of World::Step is in the number. Arg: routines; 10,000 is the one
// the goal is about, 1,000 shows the cost once the scheduler's tables and frames stay in cache.
void BM_RoutineResume(benchmark::State& state) {
  const int kRoutines = int(state.range(0));
  TestWorld tw;
  World& world = tw.world();
  engine::RoutineScheduler& routines = world.routines();
  for (int i = 0; i < kRoutines; ++i) world.StartRoutine(SpinNextFrame());
  for (int f = 0; f < 5; ++f) {
    ++world.time().frameCount;
    routines.RunFrame();
  }

  const uint64_t allocsBefore = Allocations();
  auto start = Clock::now();
  for (auto _ : state) {
    ++world.time().frameCount;
    routines.RunFrame();
    benchmark::ClobberMemory();
  }
  const double frameNs = NanosSince(start) / double(state.iterations());
  const uint64_t allocs = Allocations() - allocsBefore;
  if (routines.count() != std::size_t(kRoutines)) state.SkipWithError("routines ended early");
  state.SetItemsProcessed(int64_t(state.iterations()) * kRoutines);
  state.counters["ns_per_resume"] = frameNs / kRoutines;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_RoutineResume)->ArgName("routines")->Arg(10'000)->Arg(1'000);

// The smallest coroutine there is: suspends forever, resumed by hand.
struct BareCoroutine {
  struct promise_type {
    BareCoroutine get_return_object() {
      return BareCoroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

BareCoroutine SpinBare() {
  for (;;) co_await std::suspend_always{};
}

void BM_BareCoroutineResume(benchmark::State& state) {
  const int kCoroutines = int(state.range(0));
  std::vector<std::coroutine_handle<>> handles;
  handles.reserve(kCoroutines);
  for (int i = 0; i < kCoroutines; ++i) handles.push_back(SpinBare().handle);
  for (auto h : handles) h.resume();

  auto start = Clock::now();
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  const double passNs = NanosSince(start) / double(state.iterations());
  for (auto h : handles) h.destroy();
  state.SetItemsProcessed(int64_t(state.iterations()) * kCoroutines);
  state.counters["ns_per_resume"] = passNs / kCoroutines;
}
BENCHMARK(BM_BareCoroutineResume)->ArgName("coroutines")->Arg(10'000)->Arg(1'000);

// ---- 3. starting and finishing a routine ---------------------------------------------------

Routine WaitOnce() { co_await engine::WaitSeconds{0.0f}; }

// Arg: routines started per routine phase. 1 pays the phase's own pass for every routine; 1,000
// spreads it, the way a burst of effects starting in one frame would.
void BM_RoutineStartFinish(benchmark::State& state) {
  const int batch = int(state.range(0));
  TestWorld tw;
  World& world = tw.world();
  engine::RoutineScheduler& routines = world.routines();
  auto pass = [&] {
    for (int i = 0; i < batch; ++i) world.StartRoutine(WaitOnce());
    ++world.time().frameCount;
    routines.RunFrame();
  };
  // Warms the frame pool and the scheduler's tables.
  for (int i = 0; i < 3; ++i) pass();

  const uint64_t allocsBefore = Allocations();
  auto start = Clock::now();
  for (auto _ : state) {
    pass();
    benchmark::ClobberMemory();
  }
  const double passNs = NanosSince(start) / double(state.iterations());
  const uint64_t allocs = Allocations() - allocsBefore;
  if (routines.count() != 0) state.SkipWithError("routines did not finish");
  state.SetItemsProcessed(int64_t(state.iterations()) * batch);
  state.counters["ns_per_routine"] = passNs / batch;
  state.counters["allocs_per_iter"] = double(allocs) / (double(state.iterations()) * batch);
  if (allocs) ReportAllocationSites("BM_RoutineStartFinish", pass);
}
BENCHMARK(BM_RoutineStartFinish)->ArgName("batch")->Arg(1)->Arg(1000);

// ---- 4. raising an event -------------------------------------------------------------------

void BM_EventInvoke8(benchmark::State& state) {
  engine::Event<void(int)> event;
  int64_t sum = 0;
  for (int i = 0; i < 8; ++i) event += [&sum](int v) { sum += v; };

  const uint64_t allocsBefore = Allocations();
  for (auto _ : state) {
    event.Invoke(1);
    benchmark::DoNotOptimize(sum);
  }
  const uint64_t allocs = Allocations() - allocsBefore;
  if (sum != int64_t(state.iterations()) * 8) state.SkipWithError("a subscriber was missed");
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["allocs_per_invoke"] = double(allocs) / double(state.iterations());
  if (allocs) ReportAllocationSites("BM_EventInvoke8", [&] { event.Invoke(1); });
}
BENCHMARK(BM_EventInvoke8);

// ---- 5. a steady frame ---------------------------------------------------------------------
// 250 game objects of four components each: one per kind below, and each starts one routine in
// Start, so the World has 1,000 components and 1,000 routines.

// Moves every frame and has a routine ticking every frame.
class Mover : public Component {
 public:
  void Start() override { StartRoutine(Tick()); }
  void Update() override { position += speed * engine::Time::deltaTime(); }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  float position = 0, speed = 2;
  uint64_t ticks = 0;
};

// Follows in LateUpdate, with a routine that ticks every frame.
class Follower : public Component {
 public:
  void Start() override { StartRoutine(Tick()); }
  void LateUpdate() override { target += 0.5f * (1.0f - target); }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  float target = 0;
  uint64_t ticks = 0;
};

// Both per-frame hooks, and a routine on a timer.
class Blinker : public Component {
 public:
  void Start() override { StartRoutine(Blink()); }
  void Update() override { ++frames; }
  void LateUpdate() override { visible = on; }
  Routine Blink() {
    for (;;) {
      on = !on;
      co_await engine::WaitSeconds{0.05f};
    }
  }
  bool on = false, visible = false;
  uint64_t frames = 0;
};

// No per-frame hook: all its work is a routine that waits, then runs a short burst of frames.
class Pulser : public Component {
 public:
  void Start() override { StartRoutine(Pulse()); }
  Routine Pulse() {
    for (;;) {
      co_await engine::WaitSeconds{0.1f};
      for (int i = 0; i < 3; ++i) {
        ++pulses;
        co_await engine::NextFrame{};
      }
    }
  }
  uint64_t pulses = 0;
};

void BM_SteadyFrame(benchmark::State& state) {
  TestWorld tw;
  World& world = tw.world();
  for (int o = 0; o < 250; ++o) {
    GameObject* go = tw.Create("actor");
    go->AddComponent<Mover>();
    go->AddComponent<Follower>();
    go->AddComponent<Blinker>();
    go->AddComponent<Pulser>();
  }
  // Long enough for every timer to have fired and every table to have reached its size.
  tw.StepFrames(120);

  const uint64_t allocsBefore = Allocations();
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = Allocations() - allocsBefore;
  state.counters["routines"] = double(world.routines().count());
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  if (allocs) ReportAllocationSites("BM_SteadyFrame", [&] { world.Step(); });
}
BENCHMARK(BM_SteadyFrame);

}  // namespace
