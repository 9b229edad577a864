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

#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "render/scene_renderer.hpp"

namespace {
std::atomic<uint64_t> g_allocations{0};

// Out of line, so the compiler never pairs an inlined malloc with an inlined delete.
[[gnu::noinline]] void* CountedAlloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void CountedFree(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

using engine::testing::TestWorld;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A hidden window with a GL ES 3.0 context on whatever video driver SDL picks (offscreen here).
class GlContext {
 public:
  GlContext() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("scene bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  ~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ok() const { return context_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// Keeps the fighters trading combos for ever (a fighter that would die is healed at once), so the
// frames measured have both fighters moving and hit effects playing.
class Sparring {
 public:
  explicit Sparring(TestWorld& tw) : tw_(tw) {
    player_ = MainScene::Player();
    bot_ = MainScene::Bot();
    combos_ = Combos::Instance();
    for (CharacterMove* f : {player_, bot_}) {
      f->powerMultiplier = 5;
      f->SetHealth(1e9f);
    }
    attackDone_ = [this] { attacker_->Attack(attackDone_, comboDone_, 0); };
    comboDone_ = [this] {
      walking_ = 2;
      player_->MoveToStart([this] { --walking_; });
      bot_->MoveToStart([this] { --walking_; });
      phase_ = 2;
    };
  }

  void Frame() {
    if (phase_ == 2 && walking_ <= 0) phase_ = 0;
    if (phase_ == 0 && player_->readyForAttack && bot_->readyForAttack) {
      phase_ = 1;
      attacker_ = (turn_ % 2 == 0) ? player_ : bot_;
      GameManager::Instance()->status = GameStatus::START;
      attacker_->Combo(0, combos_->tripleHit[std::size_t(turn_) % combos_->tripleHit.size()].combo);
      ++turn_;
      attacker_->Attack(attackDone_, comboDone_, 0);
    }
    tw_.world().Step();
  }

 private:
  TestWorld& tw_;
  CharacterMove* player_;
  CharacterMove* bot_;
  CharacterMove* attacker_ = nullptr;
  Combos* combos_;
  std::function<void()> attackDone_, comboDone_;
  int phase_ = 0;
  int walking_ = 0;
  int turn_ = 0;
};

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  std::size_t i = std::min(samples.size() - 1, std::size_t(p * double(samples.size() - 1) + 0.5));
  return samples[i];
}

// The main scene, fighting, with a renderer drawing it; `measure` runs once per iteration.
void RunScene(benchmark::State& state, bool wholeFrame) {
  GlContext gl;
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
  Sparring sparring(tw);
  // Warm: every move and effect once, and the draw lists at their largest.
  for (int i = 0; i < 900; ++i) {
    sparring.Frame();
    renderer.Draw(tw.world(), kWidth, kHeight);
  }
  glFinish();

  std::vector<double> samples;
  samples.reserve(1 << 16);
  uint64_t drawAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sparring.Frame();
    state.ResumeTiming();
    uint64_t before = g_allocations.load(std::memory_order_relaxed);
    auto start = std::chrono::steady_clock::now();
    renderer.Draw(tw.world(), kWidth, kHeight);
    if (wholeFrame) glFinish();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    drawAllocations += g_allocations.load(std::memory_order_relaxed) - before;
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
