// Connectivity: this World's verdict on whether the internet can be reached, and the event raised
// when it changes. The internet checker (services) writes both; the ads core reads them here, so it
// needs no service to know whether a video can be fetched. Class-wide state of the current World,
// so every test World has its own. Main loop only.
#pragma once

#include "engine/event.hpp"
#include "engine/world.hpp"

namespace Pylon {

class InternetChecker;

struct Connectivity {
  // Counts as online until a check says otherwise.
  bool internetAvailable = true;
  // Raised by the checker (and only by it) with the new verdict each time it changes.
  engine::Event<void(bool), InternetChecker> changed;

  // The state of the current World.
  static Connectivity& Current() { return engine::World::Require().Statics<Connectivity>(); }
  // The current verdict; true without a World, so code run outside one is never held back.
  static bool InternetAvailable() {
    engine::World* world = engine::World::Current();
    return world ? world->Statics<Connectivity>().internetAvailable : true;
  }
};

}  // namespace Pylon
