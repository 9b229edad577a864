/*
 * Fades by blending the canvas group's opacity between _from and _to, which OnShow and OnHide set
 * before Animate starts.
 */
#include "framework/ui/ui_fade_transition.hpp"

#include "engine/canvas_group.hpp"
#include "engine/game_object.hpp"
#include "framework/ui/ui_easing.hpp"

namespace Pylon::UI {

// Looked up on first need and then cached, so the other methods work even before Initialize.
engine::CanvasGroup* UIFadeTransition::Group() {
  if (!_canvasGroup) {
    _canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = gameObject().AddComponent<engine::CanvasGroup>();
  }
  return _canvasGroup;
}

void UIFadeTransition::Initialize(float showTransitionDuration, float hideTransitionDuration) {
  UITransition::Initialize(showTransitionDuration, hideTransitionDuration);
  Group();
}

void UIFadeTransition::HideWithoutAnimation() { Group()->SetAlpha(0); }

void UIFadeTransition::Reset() { Group()->SetAlpha(0); }

void UIFadeTransition::OnShow(Callback done) {
  Reset();
  _from = 0;
  _to = 1;
  Animate(_showTransitionDuration, Core::UIEasing::EaseInOut(), std::move(done));
}

// Starts from the current opacity, so hiding a half-faded object does not jump: from 0.4, an eased
// value of 0.5 gives 0.4 + (0 - 0.4) * 0.5 = 0.2.
void UIFadeTransition::OnHide(Callback done) {
  _from = Group()->alpha();
  _to = 0;
  Animate(_hideTransitionDuration, Core::UIEasing::EaseInOut(), std::move(done));
}

void UIFadeTransition::ApplyPose(float eased) { Group()->SetAlpha(_from + (_to - _from) * eased); }

}  // namespace Pylon::UI
