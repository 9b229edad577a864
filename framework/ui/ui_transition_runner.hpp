// UITransitionRunner: moves the running transitions of one World on by the frame's unscaled time,
// in the Animation phase, so the UI keeps moving while the game is paused or in slow motion and
// transitions on inactive objects still finish. One per World (World::Statics). The lists only
// grow to the largest number of transitions running at once; after that, starting, stepping and
// finishing transitions allocate nothing.
#pragma once

#include <vector>

namespace engine {
class World;
}

namespace Pylon::UI::Core {

class UITransition;

class UITransitionRunner {
 public:
  explicit UITransitionRunner(engine::World& world);
  ~UITransitionRunner();
  UITransitionRunner(UITransitionRunner&&) = delete;
  UITransitionRunner& operator=(UITransitionRunner&&) = delete;

  // Starts stepping `transition` (nothing if it is stepped already).
  void Add(UITransition* transition);
  // Stops stepping it; safe while a step is under way.
  void Remove(UITransition* transition);
  // Number of transitions being stepped.
  std::size_t count() const { return active_.size(); }

 private:
  static void Tick(engine::World& world, void* self);
  void Step(float deltaTime);

  engine::World& world_;
  std::vector<UITransition*> active_;
  std::vector<UITransition*> stepping_;  // the list as it stood when the step began
};

}  // namespace Pylon::UI::Core
