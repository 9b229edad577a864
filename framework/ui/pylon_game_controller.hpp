// PylonGameController: the abstract base of the game's own controller, the one object that pauses
// and resumes the game for the framework. The first controller created becomes BaseInstance and
// lives across scene loads; any later one is refused and removes its object. The typed accessor
// is GameControllerBase<T>.
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace Pylon {

class PylonGameController : public engine::Component {
 public:
  // The controller that counts, or null. Framework code reads it; only this class sets it.
  static PylonGameController* BaseInstance();

  // Creation step: records the first controller and keeps it across scene loads; a second one is
  // logged and its object destroyed. Overrides call this.
  void Awake() override;

  // Stops the game (time, input, sound) while the framework shows something over it.
  virtual void PauseGame() = 0;
  // Undoes PauseGame.
  virtual void ResumeGame() = 0;

 private:
  struct State {
    engine::Ref<PylonGameController> baseInstance;
  };
  static State& GetState();
};

}  // namespace Pylon
