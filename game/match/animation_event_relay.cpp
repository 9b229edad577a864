#include "game/match/animation_event_relay.hpp"

#include "game/match/unit_animator.hpp"

void AnimationEventRelay::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (UnitAnimator* driver = target.Get()) driver->OnAnimationEvent(event);
}
