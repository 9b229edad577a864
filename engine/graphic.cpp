/*
 * Keeps a graphic listed with its World's UISystem only between OnEnable and OnDisable, and reads
 * alpha and canvas through its RectTransform.
 */
#include "engine/graphic.hpp"

#include "engine/canvas.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ui_system.hpp"

namespace engine {

Graphic::Graphic() : ui_(&UISystem::Of(world())), rect_(&RectTransform::Require(gameObject())) {
  ui_->Restructured();
}

Graphic::~Graphic() { ui_->Restructured(); }

glm::vec4 Graphic::drawColor() const {
  glm::vec4 c = color_ * tint_;
  // Only alpha takes the resolved factor: 0.8 under 0.5 draws at 0.4.
  c.w *= rect_->Resolve().alpha;
  return c;
}

Canvas* Graphic::canvas() const { return rect_->Resolve().canvas; }

void Graphic::OnEnable() { ui_->Add(this); }

void Graphic::OnDisable() { ui_->Remove(this); }

}  // namespace engine
