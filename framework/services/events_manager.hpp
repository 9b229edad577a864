// EventsManager: a global "the score changed" signal for games that keep a score. Ringside keeps
// none, so nothing here is subscribed; the signal is class-wide state of the current World, so
// every test World has its own. Main loop only.
#pragma once

#include "engine/event.hpp"

namespace Pylon::Signals {

class EventsManager {
 public:
  // The signal; subscribers receive the new score.
  static engine::Event<void(float)>& ScoresChanged();
  // Raises ScoresChanged with score.
  static void InvokeScoresChangedEvent(float score);
  // Drops every subscriber of ScoresChanged.
  static void RemoveAllScoresEventListeners();
};

}  // namespace Pylon::Signals
