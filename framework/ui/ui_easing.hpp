// UIEasing: the eased shapes the transitions move along, each a curve over progress 0..1 (value 0 at
// the start pose, 1 at the end pose) on the engine's AnimationCurve. Built once per process and only
// read afterwards, so sampling them each frame allocates nothing.
//   - EaseInOut: slow start and end (fades);
//   - EaseIn: slow start, full speed at the end (leaving: move-out and scale hides);
//   - EaseOut: full speed at the start, settling at the end (arriving: move-out shows);
//   - EaseOutBack: arrives, overshoots by about 8 % and settles (a popping scale show).
#pragma once

#include "engine/animation_curve.hpp"

namespace Pylon::UI::Core {

class UIEasing {
 public:
  static const engine::AnimationCurve& EaseInOut();
  static const engine::AnimationCurve& EaseIn();
  static const engine::AnimationCurve& EaseOut();
  static const engine::AnimationCurve& EaseOutBack();
};

}  // namespace Pylon::UI::Core
