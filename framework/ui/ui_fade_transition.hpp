// UIFadeTransition: fades the object's canvas group in on a show (from opacity 0) and out on a
// hide, along an ease-in-out curve. Its hidden pose is opacity 0.
#pragma once

#include "framework/ui/ui_transition.hpp"

namespace engine {
class CanvasGroup;
}

namespace Pylon::UI {

class UIFadeTransition : public Core::UITransition {
 public:
  // Takes the object's canvas group (adds one when the object has none).
  void Initialize(float showTransitionDuration, float hideTransitionDuration) override;
  // Opacity 0 at once, calling nothing.
  void HideWithoutAnimation() override;
  // Opacity 0.
  void Reset() override;

  engine::CanvasGroup* canvasGroup() const { return _canvasGroup; }

 protected:
  void OnShow(Callback done) override;
  void OnHide(Callback done) override;
  void ApplyPose(float eased) override;

 private:
  engine::CanvasGroup* Group();

  engine::CanvasGroup* _canvasGroup = nullptr;
  float _from = 0;
  float _to = 1;
};

}  // namespace Pylon::UI
