// Canvas: the root of a UI hierarchy, drawn as a screen-space overlay on top of the game. Its
// rectangle is the whole screen in canvas units (pixels / scaleFactor); everything under it is laid
// out in that rectangle. Canvases are drawn, and hit, by sortingOrder: a higher order is in front;
// of two with the same order, the one enabled later is. A disabled canvas draws nothing and is
// never hit. A canvas under another canvas is part of its parent's drawing order.
//
// The scale factor comes from a CanvasScaler on the same object when there is an enabled one, and
// otherwise from SetScaleFactor (1 by default).
#pragma once

#include <cstdint>

#include "engine/component.hpp"

namespace engine {

class CanvasScaler;
class RectTransform;
class UISystem;

class Canvas final : public Component {
 public:
  // Made by AddComponent; adds a RectTransform to the object when it has none.
  Canvas();
  ~Canvas() override;

  // Higher is drawn in front.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The factor used when no enabled CanvasScaler drives it; must be above 0 (refused with an error).
  void SetScaleFactor(float factor);
  // This canvas has no canvas above it.
  bool isRootCanvas() const;
  // The canvas covering the screen that this one is part of (itself for a root canvas).
  Canvas* rootCanvas() const;
  // The canvas's own rectangle (driven: it always covers the screen).
  RectTransform& rectTransform() const { return *rect_; }

  // Lifecycle: an enabled canvas is listed with the UI system, and in front of those enabled before.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;

  UISystem* ui_;
  RectTransform* rect_;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  uint64_t order_ = 0;  // when it was last enabled, for canvases of equal sortingOrder
  mutable CanvasScaler* scaler_ = nullptr;
  mutable uint64_t scalerGeneration_ = 0;
};

}  // namespace engine
