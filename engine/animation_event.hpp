// AnimationEvent: a call a clip asks for at an authored moment (the punch lands, a foot touches
// the floor). The Animator fires it once per pass of the clip on every component of its game
// object that implements AnimationEventReceiver; the component reads functionName to decide what
// to do, the way the game's C# handlers were dispatched by method name. Disabled components get
// the call too (only destroyed ones are skipped), as the game's handlers were looked up by name.
#pragma once

#include <string>

namespace engine {

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

// Implemented (by multiple inheritance) by components that want their object's clip events. The
// animator finds receivers with dynamic_cast when an event fires, so nothing needs registering.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Called in the Animation phase of the frame the clip's time passes the event.
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
