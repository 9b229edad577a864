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

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace engine
