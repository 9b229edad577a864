/*
 * Connects a canvas to its World's UISystem: creation and destruction are reported as structure
 * changes, while enabling and disabling add it to and remove it from the system's list.
 */
#include "engine/canvas.hpp"

#include <cmath>
#include <string>

#include "engine/canvas_scaler.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ui_system.hpp"

namespace engine {

Canvas::Canvas() : ui_(&UISystem::Of(world())), rect_(&RectTransform::Require(gameObject())) {
  ui_->Restructured();
}

Canvas::~Canvas() { ui_->Restructured(); }

float Canvas::scaleFactor() const {
  // The lookup, a null result included, is reused until the UI system's generation changes;
  // whether the scaler is enabled is tested on every call.
  if (scalerGeneration_ != ui_->generation()) {
    scalerGeneration_ = ui_->generation();
    scaler_ = gameObject().GetComponent<CanvasScaler>();
  }
  if (scaler_ && scaler_->isActiveAndEnabled()) return scaler_->scaleFactor();
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // Negated so that NaN is refused too.
  if (!(factor > 0) || !std::isfinite(factor)) {
    Log::Error("Canvas '" + name() + "': scale factor must be above 0, got " + std::to_string(factor), this);
    return;
  }
  scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
  Canvas* root = rect_->Resolve().rootCanvas;
  return root ? root : const_cast<Canvas*>(this);
}

void Canvas::OnEnable() {
  // Enabling again takes a new, higher number.
  order_ = ++ui_->canvasOrder_;
  ui_->Add(this);
}

void Canvas::OnDisable() { ui_->Remove(this); }

}  // namespace engine
