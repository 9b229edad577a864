/*
 * Forwards through a cross-cast, so a target that is gone or no receiver drops the event.
 */
#include "game/match/animation_event_relay.hpp"

void AnimationEventRelay::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (auto* receiver = dynamic_cast<engine::AnimationEventReceiver*>(target.Get())) receiver->OnAnimationEvent(event);
}
