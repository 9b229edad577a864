/*
 * Stores the settings of a group and tells the UISystem when the group comes or goes, or when an
 * inherited switch really changes.
 */
#include "engine/canvas_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/rect_transform.hpp"
#include "engine/ui_system.hpp"

namespace engine {

CanvasGroup::CanvasGroup() : ui_(&UISystem::Of(world())) {
  // Groups act through the layout chain, which only RectTransforms are part of.
  RectTransform::Require(gameObject());
  ui_->Restructured();
}

CanvasGroup::~CanvasGroup() { ui_->Restructured(); }

void CanvasGroup::SetInteractable(bool value) {
  // Setting the same value again must not report a state change.
  if (interactable_ == value) return;
  interactable_ = value;
  ui_->StateChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
  if (ignoreParentGroups_ == value) return;
  ignoreParentGroups_ = value;
  ui_->StateChanged();
}

// std::clamp would let NaN through, so it becomes 0 first.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace engine
