#include "framework/ui/ui_easing.hpp"

namespace Pylon::UI::Core {

const engine::AnimationCurve& UIEasing::EaseInOut() {
  static const engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  return curve;
}

const engine::AnimationCurve& UIEasing::EaseIn() {
  // Flat at the start, slope 2 at the end: a quadratic ease-in.
  static const engine::AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 2, 0}});
  return curve;
}

const engine::AnimationCurve& UIEasing::EaseOut() {
  static const engine::AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}});
  return curve;
}

const engine::AnimationCurve& UIEasing::EaseOutBack() {
  // Fast rise, a peak of 1.08 at 70 % of the way, settling flat on 1.
  static const engine::AnimationCurve curve({{0, 0, 0, 3.2f}, {0.7f, 1.08f, 0, 0}, {1, 1, 0, 0}});
  return curve;
}

}  // namespace Pylon::UI::Core
