#include "framework/ui/pylon_game_controller.hpp"

#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/world.hpp"

namespace Pylon {

PylonGameController::State& PylonGameController::GetState() { return engine::World::Require().Statics<State>(); }

PylonGameController* PylonGameController::BaseInstance() { return GetState().baseInstance.Get(); }

void PylonGameController::Awake() {
  State& state = GetState();
  // The record is never cleared by hand: a destroyed controller reads as none through its Ref.
  if (PylonGameController* live = state.baseInstance.Get(); live && live != this) {
    engine::Log::Error("You are trying to create more than one instance of GameController");
    engine::Objects::Destroy(&gameObject());
    return;
  }
  state.baseInstance = this;
  engine::Objects::DontDestroyOnLoad(&gameObject());
}

}  // namespace Pylon
