/*
 * Works out a canvas scale factor from the screen size and the settings, and caches it. Setters
 * that affect the factor raise settingsVersion_, and scaleFactor compares that version and the
 * screen size with those of the cached result before calling Compute. A new setting that Compute
 * reads must raise the version as well, or the old factor stays in use.
 */
#include "engine/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace engine {

CanvasScaler::CanvasScaler() : ui_(&UISystem::Of(world())) {
  // A scaler means nothing without the canvas it scales.
  if (!gameObject().GetComponent<Canvas>()) gameObject().AddComponent<Canvas>();
  ui_->Restructured();
}

CanvasScaler::~CanvasScaler() { ui_->Restructured(); }

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
  mode_ = mode;
  ++settingsVersion_;
}

void CanvasScaler::SetConstantScaleFactor(float factor) {
  if (!(factor > 0) || !std::isfinite(factor)) {
    Log::Error("CanvasScaler '" + name() + "': scale factor must be above 0, got " + std::to_string(factor), this);
    return;
  }
  constantFactor_ = factor;
  ++settingsVersion_;
}

void CanvasScaler::SetReferenceResolution(glm::vec2 resolution) {
  // Compute divides by both sides; the negated tests also refuse NaN.
  if (!(resolution.x > 0) || !(resolution.y > 0)) {
    Log::Error("CanvasScaler '" + name() + "': reference resolution must be above 0 on both sides, got " +
                   std::to_string(resolution.x) + " x " + std::to_string(resolution.y),
               this);
    return;
  }
  referenceResolution_ = resolution;
  ++settingsVersion_;
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
  matchMode_ = mode;
  ++settingsVersion_;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  match_ = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
  ++settingsVersion_;
}

void CanvasScaler::SetReferencePixelsPerUnit(float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0)) {
    Log::Error("CanvasScaler '" + name() + "': reference pixels per unit must be above 0, got " +
                   std::to_string(pixelsPerUnit),
               this);
    return;
  }
  // The version stays as it is because Compute does not read this value.
  referencePixelsPerUnit_ = pixelsPerUnit;
}

float CanvasScaler::scaleFactor() const {
  ScreenInfo screen = world().host().screen();
  // The version starts at 1 and the cached one at 0, so the first call always computes.
  if (cachedVersion_ != settingsVersion_ || cachedWidth_ != screen.width || cachedHeight_ != screen.height) {
    cachedVersion_ = settingsVersion_;
    cachedWidth_ = screen.width;
    cachedHeight_ = screen.height;
    cachedFactor_ = Compute(screen.width, screen.height);
  }
  return cachedFactor_;
}

// With an 800 x 600 reference, a 1600 x 600 screen gives w = 2 and h = 1: Expand returns 1, Shrink
// 2, and a match of 0.5 about 1.41.
float CanvasScaler::Compute(int screenWidth, int screenHeight) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constantFactor_;
  const float w = float(screenWidth) / referenceResolution_.x;
  const float h = float(screenHeight) / referenceResolution_.y;
  float factor = 1;
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight:
      // Blended in log space: halfway between a ratio of 2 and of 0.5 is 1, not 1.25.
      factor = std::exp2(std::log2(w) * (1.0f - match_) + std::log2(h) * match_);
      break;
    case ScreenMatchMode::Expand: factor = std::min(w, h); break;
    case ScreenMatchMode::Shrink: factor = std::max(w, h); break;
  }
  // A screen side of 0 makes log2 minus infinity, which ends as a factor of 0 or, when weighted by
  // 0, as NaN. Both fail this test. The fallback is cached like any result, so the error is not
  // logged again until the screen or a setting changes.
  if (!(factor > 0) || !std::isfinite(factor)) {
    Log::Error("CanvasScaler '" + name() + "': a " + std::to_string(screenWidth) + " x " +
                   std::to_string(screenHeight) + " screen gives no usable scale factor; using 1",
               this);
    return 1;
  }
  return factor;
}

}  // namespace engine
