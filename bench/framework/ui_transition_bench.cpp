// A UI group's show and hide cycles once warm: a panel fading in with a popping dialog and a
// sliding button under it (the parent's fade runs before its children). Each iteration is one
// frame; a new show or hide starts as soon as the previous one has finished. Goal: no allocation
// per frame (allocs_per_frame 0), the show and hide starts included. Arg 1 switches the panel's own
// canvas on and off; arg 0 activates and deactivates the panel's object instead, where what the
// engine's activation costs shows as well.
#include <benchmark/benchmark.h>

#include "bench/common/counted_new.hpp"
#include "engine/canvas.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ui/ui_fade_transition.hpp"
#include "framework/ui/ui_group.hpp"
#include "framework/ui/ui_move_out_transition.hpp"
#include "framework/ui/ui_scale_transition.hpp"

namespace {

struct NoProps : Pylon::UI::Core::IUIGroupProperties {};

class BenchPanel : public Pylon::UI::Core::UIGroup<NoProps> {
 protected:
  void Reset() override {}
};

void BM_UIGroupShowHideFrame(benchmark::State& state) {
  engine::testing::TestWorld tw;
  engine::GameObject* canvas = tw.Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* panelObject = tw.Create("Panel", canvas);
  engine::RectTransform::Require(*panelObject);
  panelObject->AddComponent<Pylon::UI::UIFadeTransition>()->_executeBeforeChildTransitions = true;
  engine::GameObject* dialog = tw.Create("Dialog", panelObject);
  engine::RectTransform::Require(*dialog);
  dialog->AddComponent<Velmor::UI::UIScaleTransition>();
  engine::GameObject* button = tw.Create("Button", panelObject);
  engine::RectTransform::Require(*button).SetSizeDelta({200, 80});
  button->AddComponent<Pylon::UI::UIMoveOutTransition>()->_moveOutDirection = Pylon::UI::MoveOutDirection::bottom;
  auto* panel = panelObject->AddComponent<BenchPanel>();
  if (state.range(0) == 1) panel->_canvas = panelObject->AddComponent<engine::Canvas>();
  panel->_showTransitionDuration = 0.25f;
  panel->_hideTransitionDuration = 0.2f;
  panel->Initialize(false);

  int cycles = 0;
  auto frame = [&] {
    if (!panel->TransitionsActive()) {
      if (panel->Visible()) {
        panel->Hide();
        ++cycles;
      } else {
        panel->Show(nullptr);
      }
    }
    tw.world().Step();
  };
  for (int i = 0; i < 600; ++i) frame();  // warm: every list at its working size
  const int cyclesBefore = cycles;
  const uint64_t before = BenchAllocations();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = double(BenchAllocations() - before) / double(state.iterations());
  state.counters["cycles"] = double(cycles - cyclesBefore);
  state.SetLabel(state.range(0) == 1 ? "canvas switched" : "object activated");
}
BENCHMARK(BM_UIGroupShowHideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
