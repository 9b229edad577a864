#include "framework/ui/ui_transition_runner.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "framework/ui/ui_transition.hpp"

namespace Pylon::UI::Core {

UITransitionRunner::UITransitionRunner(engine::World& world) : world_(world) {
  active_.reserve(16);
  stepping_.reserve(16);
  world_.AddPhaseHook(engine::FramePhase::Animation, &UITransitionRunner::Tick, this);
}

UITransitionRunner::~UITransitionRunner() { world_.RemovePhaseHook(engine::FramePhase::Animation, this); }

void UITransitionRunner::Add(UITransition* transition) {
  if (std::find(active_.begin(), active_.end(), transition) == active_.end()) active_.push_back(transition);
}

void UITransitionRunner::Remove(UITransition* transition) {
  auto it = std::find(active_.begin(), active_.end(), transition);
  if (it != active_.end()) active_.erase(it);
  std::replace(stepping_.begin(), stepping_.end(), transition, static_cast<UITransition*>(nullptr));
}

void UITransitionRunner::Tick(engine::World& world, void* self) {
  static_cast<UITransitionRunner*>(self)->Step(world.time().unscaledDeltaTime);
}

void UITransitionRunner::Step(float deltaTime) {
  if (active_.empty()) return;
  stepping_.assign(active_.begin(), active_.end());
  // A transition that finishes may start or stop others (a waiting child, the group's next show);
  // those changes show in the next step, and a removed one is skipped here.
  for (std::size_t i = 0; i < stepping_.size(); ++i) {
    if (UITransition* t = stepping_[i]) t->Advance(deltaTime);
  }
  stepping_.clear();
}

}  // namespace Pylon::UI::Core
