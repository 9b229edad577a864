// CanvasScaler: decides the scale factor of the Canvas on its object, so a layout made for one
// screen fits others. ConstantPixelSize keeps a fixed factor; ScaleWithScreenSize compares the
// screen with a reference resolution:
//   - MatchWidthOrHeight blends the width ratio w and the height ratio h in log space:
//     factor = w^(1-m) * h^m, m = matchWidthOrHeight (0 follows the width, 1 the height);
//   - Expand takes min(w, h), so the whole reference layout always fits on the screen;
//   - Shrink takes max(w, h), so the reference layout always covers the screen.
// The factor is worked out again only when the screen size or a setting changes. The Canvas asks
// for it; game code may too.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/component.hpp"

namespace engine {

class UISystem;

class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  // Made by AddComponent; adds a Canvas to the object when it has none.
  CanvasScaler();
  ~CanvasScaler() override;

  // Fixed factor, or one that follows the screen size.
  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode mode);
  // Screen pixels per canvas unit in ConstantPixelSize; must be above 0.
  float constantScaleFactor() const { return constantFactor_; }
  void SetConstantScaleFactor(float factor);
  // The resolution the layout was made for, pixels; both sides must be above 0.
  glm::vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution);
  // How the width and height ratios combine in ScaleWithScreenSize.
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode);
  // 0 matches the width, 1 the height; clamped to 0..1.
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  // Sprite pixels per canvas unit the renderer assumes for sprites without their own figure.
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float pixelsPerUnit);

  // The factor for the current screen size: screen pixels per canvas unit.
  float scaleFactor() const;

 private:
  float Compute(int screenWidth, int screenHeight) const;

  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float constantFactor_ = 1;
  glm::vec2 referenceResolution_{800.0f, 600.0f};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float referencePixelsPerUnit_ = 100;

  UISystem* ui_;
  uint64_t settingsVersion_ = 1;
  mutable uint64_t cachedVersion_ = 0;
  mutable int cachedWidth_ = -1;
  mutable int cachedHeight_ = -1;
  mutable float cachedFactor_ = 1;
};

}  // namespace engine
