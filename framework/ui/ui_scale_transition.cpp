/*
 * Gives the base's Animate its start and end scales; the visible scale is whatever the rectangle
 * has when Initialize runs, so that call must come while it is at full size and before the first
 * show.
 */
#include "framework/ui/ui_scale_transition.hpp"

#include "engine/rect_transform.hpp"
#include "engine/transform.hpp"
#include "framework/ui/ui_easing.hpp"

namespace Velmor::UI {

using Pylon::UI::Core::UIEasing;

void UIScaleTransition::Initialize(float showTransitionDuration, float hideTransitionDuration) {
  UITransition::Initialize(showTransitionDuration, hideTransitionDuration);
  if (engine::RectTransform* rect = TargetRect()) _finishScale = rect->transform().localScale();
}

void UIScaleTransition::Reset() {
  if (engine::RectTransform* rect = TargetRect()) rect->transform().SetLocalScale(_startScale);
}

void UIScaleTransition::OnShow(Callback done) {
  Reset();
  _from = _startScale;
  _to = _finishScale;
  Animate(_showTransitionDuration, UIEasing::EaseOutBack(), std::move(done));
}

void UIScaleTransition::OnHide(Callback done) {
  engine::RectTransform* rect = TargetRect();
  // Starts from the scale reached so far, so hiding in the middle of a show does not jump.
  _from = rect ? rect->transform().localScale() : _finishScale;
  _to = _startScale;
  Animate(_hideTransitionDuration, UIEasing::EaseIn(), std::move(done));
}

void UIScaleTransition::ApplyPose(float eased) {
  // eased may exceed 1: from 0.6 to 1.0 at 1.1 gives 0.6 + 0.4 * 1.1 = 1.04.
  if (engine::RectTransform* rect = TargetRect()) rect->transform().SetLocalScale(_from + (_to - _from) * eased);
}

}  // namespace Velmor::UI
