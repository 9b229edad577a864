// CanvasGroup: settings one object passes down to all the UI under it — an alpha that multiplies
// into every graphic's colour, whether its selectables may be used and whether it catches
// raycasts. Groups nest: alphas multiply, and interactable or blocksRaycasts false on any group
// above wins, unless a group sets ignoreParentGroups, which makes it start afresh. Fading a popup
// in, or letting taps fall through a decoration, is done with one. A disabled group has no effect.
#pragma once

#include "engine/component.hpp"

namespace engine {

class UISystem;

class CanvasGroup final : public Component {
 public:
  // Made by AddComponent; adds a RectTransform to the object when it has none.
  CanvasGroup();
  ~CanvasGroup() override;

  // 0 is invisible, 1 opaque; clamped to 0..1.
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  // False: no button or input field under the group reacts (they still block raycasts).
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // False: raycasts pass through everything under the group to what lies beneath.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  // True: the groups above this one have no effect on it or its children.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value);

 private:
  UISystem* ui_;
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
