// AnimationEventRelay: passes the clip events of an Animator on a fighter's model up to the
// receiver on the look holder above it (the fighter's UnitAnimator). Clip events reach only the
// components of the animator's own object, and the model builder puts the animator on the model,
// one level below the holder; UnitAnimator adds this relay there when it starts.
#pragma once

#include "engine/animation_event.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

class AnimationEventRelay : public engine::Component, public engine::AnimationEventReceiver {
 public:
  // The component the events go to; it must also be an AnimationEventReceiver.
  engine::Ref<engine::Component> target;

  // Hands `event` to the target, when it is still there.
  void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
