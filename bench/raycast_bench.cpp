// UI raycast benchmarks: what finding the elements under a point costs on a busy screen.
//
// What we hold the UI to:
//   - RaycastAll over 300 elements (one canvas, nested three deep) costs at most 10 us a call;
//   - a warm raycast, and a steady frame with the pointer held over buttons, leave the heap as they
//     found it.
//
// engine_bench.cpp counts every operator new in this executable but keeps the counter to its own
// file, so heap use here is read from mallinfo2(): the change in bytes in use across the timed
// loop. That catches growth (a vector that keeps reallocating, a cache that keeps adding), not an
// allocation freed again within the same call; the raycast keeps all its scratch in lists it
// reuses, so there is none of either.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <vector>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/pointer_event_data.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::testing::TestWorld;
using Clock = std::chrono::steady_clock;

}  // namespace

// Counted by the operator new replacement in engine_bench.cpp.
extern "C" uint64_t RingsideBenchAllocationCount();

namespace {

double HeapInUse() { return double(mallinfo2().uordblks); }

RectTransform& Place(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
  RectTransform& rt = RectTransform::Require(*go);
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return rt;
}

// A shop-like screen on a 1080 x 1920 display: 12 panels in a 3 x 4 grid, each with 4 rows of 5
// items; every element is an Image raycast target, every item also a Button (300 elements).
struct ShopScreen {
  explicit ShopScreen(TestWorld& tw) {
    tw.host().SetScreen({1080, 1920, 420});
    GameObject* canvas = tw.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (int p = 0; p < 12; ++p) {
      GameObject* panel = tw.Create("panel", canvas);
      const glm::vec2 cell{1.0f / 3.0f, 0.25f};
      const glm::vec2 corner{float(p % 3) * cell.x, float(p / 3) * cell.y};
      Place(panel, corner, corner + cell, {0, 0}, {-12, -12});
      panel->AddComponent<engine::Image>();
      for (int r = 0; r < 4; ++r) {
        GameObject* row = tw.Create("row", panel);
        Place(row, {0, r * 0.25f}, {1, (r + 1) * 0.25f}, {0, 0}, {-8, -6});
        row->AddComponent<engine::Image>();
        for (int i = 0; i < 5; ++i) {
          GameObject* item = tw.Create("item", row);
          const float x = (float(i) + 0.5f) / 5.0f;
          Place(item, {x, 0.5f}, {x, 0.5f}, {0, float(i % 2) * 4.0f}, {56 + 4.0f * float(i), 80});
          item->AddComponent<engine::Image>()->SetSprite("coin");
          item->AddComponent<engine::Button>();
        }
      }
    }
    // Points over items, over rows and panels only, over gaps, and off the screen.
    for (int k = 0; k < 64; ++k) points.push_back({float((k * 173) % 1080), float((k * 389) % 1920)});
    tw.StepFrames(2);
  }
  std::vector<glm::vec2> points;
};

void BM_RaycastAll300(benchmark::State& state) {
  TestWorld tw;
  ShopScreen screen(tw);
  engine::UISystem& ui = engine::UISystem::Of(tw.world());
  if (ui.graphics().size() != 300) state.SkipWithError("the screen should have 300 graphics");

  std::vector<engine::RaycastResult> hits;
  std::size_t totalHits = 0;
  for (glm::vec2 p : screen.points) {
    ui.RaycastAll(p, hits);  // warms the output and the scratch lists
    totalHits += hits.size();
  }

  std::size_t next = 0;
  const double heapBefore = HeapInUse();
  const uint64_t allocsBefore = RingsideBenchAllocationCount();
  const auto start = Clock::now();
  for (auto _ : state) {
    ui.RaycastAll(screen.points[next], hits);
    next = (next + 1) % screen.points.size();
    benchmark::DoNotOptimize(hits.data());
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  const double heapGrowth = HeapInUse() - heapBefore;
  state.counters["allocs_per_iter"] =
      double(RingsideBenchAllocationCount() - allocsBefore) / double(state.iterations());

  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["us_per_raycast"] = ns / 1000.0 / double(state.iterations());
  state.counters["hits_per_raycast"] = double(totalHits) / double(screen.points.size());
  state.counters["heap_bytes_growth"] = heapGrowth;
}
BENCHMARK(BM_RaycastAll300);

// A frame of the same screen with the pointer held over an item: the hover raycast and the
// refresh of 240 buttons' tints, inside a whole World step.
void BM_UiFrameWithPointerHeld(benchmark::State& state) {
  TestWorld tw;
  ShopScreen screen(tw);
  tw.world().input().QueuePointerDown({190, 290});
  tw.StepFrames(30);  // past every tint fade

  const double heapBefore = HeapInUse();
  const uint64_t allocsBefore = RingsideBenchAllocationCount();
  const auto start = Clock::now();
  for (auto _ : state) {
    tw.world().Step();
    benchmark::ClobberMemory();
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  const double heapGrowth = HeapInUse() - heapBefore;
  state.counters["allocs_per_iter"] =
      double(RingsideBenchAllocationCount() - allocsBefore) / double(state.iterations());
  if (!engine::UISystem::Of(tw.world()).hoveredObject()) state.SkipWithError("the pointer should be over an item");

  state.counters["us_per_frame"] = ns / 1000.0 / double(state.iterations());
  state.counters["heap_bytes_growth"] = heapGrowth;
}
BENCHMARK(BM_UiFrameWithPointerHeld);

}  // namespace
