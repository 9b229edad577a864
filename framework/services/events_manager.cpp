/*
 * Keeps one score event in the World's statics; raising and clearing both go through
 * ScoresChanged, so they act on the same event object.
 */
#include "framework/services/events_manager.hpp"

#include "engine/world.hpp"

namespace Pylon::Signals {

namespace {
struct ScoresSignal {
  engine::Event<void(float)> changed;
};
}  // namespace

engine::Event<void(float)>& EventsManager::ScoresChanged() {
  return engine::World::Require().Statics<ScoresSignal>().changed;
}

void EventsManager::InvokeScoresChangedEvent(float score) { ScoresChanged().Invoke(score); }

void EventsManager::RemoveAllScoresEventListeners() { ScoresChanged().Clear(); }

}  // namespace Pylon::Signals
