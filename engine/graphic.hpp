// Graphic: the base of the UI components that draw something in their rectangle (Image, Text).
// It holds the colour, whether raycasts hit it, and the tint a Button's transition puts over the
// colour. While it is enabled on an active object it is listed with the World's UISystem, which
// raycasts against it; the renderer draws it with drawColor(). Adding a graphic adds a
// RectTransform to its object when there is none.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

#include "engine/component.hpp"

namespace engine {

class Canvas;
class RectTransform;
class UISystem;

class Graphic : public Component {
 public:
  ~Graphic() override;

  // The colour, RGBA 0..1; white by default.
  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 color) { color_ = color; }
  // True (the default): raycasts hit the rectangle and it blocks what lies beneath.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // The colour a selectable's transition multiplies over color(); white when none does.
  glm::vec4 tint() const { return tint_; }
  void SetTint(glm::vec4 tint) { tint_ = tint; }
  // The colour to draw with: color x tint, alpha also multiplied by the canvas groups above.
  glm::vec4 drawColor() const;

  // The nearest canvas above the graphic, or null.
  Canvas* canvas() const;
  // The rectangle the graphic fills.
  RectTransform& rectTransform() const { return *rect_; }

  // Lifecycle: an enabled graphic on an active object is listed for raycasts and drawing.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic();

 private:
  friend class UISystem;

  UISystem* ui_;
  RectTransform* rect_;
  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
  bool raycastTarget_ = true;
  int32_t index_ = -1;  // position in the UISystem's list while enabled
};

}  // namespace engine
