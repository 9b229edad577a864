// UIScaleTransition: scales the rectangle from _startScale up to its visible scale on a show, along
// an ease-out curve that overshoots by about 8 % and settles (a dialog popping in), and back down
// to _startScale on a hide, along an ease-in curve.
#pragma once

#include <glm/vec3.hpp>

#include "framework/ui/ui_transition.hpp"

namespace Velmor::UI {

class UIScaleTransition : public Pylon::UI::Core::UITransition {
 public:
  // Set on the scene object: the scale a show starts from.
  glm::vec3 _startScale{0.6f, 0.6f, 1.0f};

  // Records the rectangle's current scale as the visible one.
  void Initialize(float showTransitionDuration, float hideTransitionDuration) override;
  // Scale set to _startScale.
  void Reset() override;

  glm::vec3 finishScale() const { return _finishScale; }

 protected:
  void OnShow(Callback done) override;
  void OnHide(Callback done) override;
  void ApplyPose(float eased) override;

 private:
  glm::vec3 _finishScale{1.0f};
  glm::vec3 _from{1.0f};
  glm::vec3 _to{1.0f};
};

}  // namespace Velmor::UI
