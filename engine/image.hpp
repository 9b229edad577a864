// Image: a Graphic that draws a sprite (named; the renderer looks it up) in its rectangle, whole or
// partly filled — the fill is what health bars, cooldown rings and the combo needle's gauge use.
// With no sprite it draws a plain rectangle of its colour, which is also how full-screen blockers
// and dimmers are made.
#pragma once

#include <string>

#include "engine/graphic.hpp"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  // The sprite's name; empty draws a plain rectangle.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  // How the sprite fills the rectangle: whole, nine-sliced, tiled or partly (Filled).
  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  // The part shown in Filled type, 0 (nothing) to 1 (all); clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // The shape of the fill in Filled type.
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  // Where the fill starts: for Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial fills
  // 0 bottom, 1 left (Radial360: right), 2 top, 3 right (Radial360: left).
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  // Radial fills go clockwise (the default) or counter-clockwise.
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  // True: the sprite keeps its proportions inside the rectangle.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }

 private:
  std::string sprite_;
  Type type_ = Type::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
