// RectTransform: the layout of a UI object — a rectangle placed in its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta. It sits on the object next to its
// Transform (which stays the first component); the UI hierarchy is the Transform hierarchy. Game
// code sets the layout fields; graphics, raycasts, the test helpers and the renderer read the
// rectangle back in screen pixels.
//
// Units: the rectangle's own fields are in canvas units. A root canvas covers the screen, so its
// rectangle is the screen size divided by the canvas scale factor, and one canvas unit is
// scaleFactor pixels on screen. The Transform's localScale scales the rectangle (and its children)
// about its pivot; its localPosition and rotation play no part in UI layout.
//
// A rectangle whose parent has no RectTransform is not under a canvas: it is laid out in a zero
// rectangle at the screen origin, one unit to a pixel, and is never hit by a raycast.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/rect.hpp"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Transform;
class UISystem;


// What the UI works out for one rectangle from the chain of parents above it: where it is on the
// screen, which canvas it belongs to and what the canvas groups above it allow.
struct ResolvedRect {
  glm::vec2 origin{0.0f};     // screen pixels of the pivot
  glm::vec2 scale{1.0f};      // screen pixels per local unit
  glm::vec2 localMin{0.0f};   // bottom-left corner relative to the pivot, local units
  glm::vec2 localSize{0.0f};  // local units
  Canvas* canvas = nullptr;      // the nearest canvas at or above, null outside any canvas
  Canvas* rootCanvas = nullptr;  // the canvas that covers the screen
  bool canvasesEnabled = true;   // every canvas at or above is enabled
  float alpha = 1;               // canvas-group alpha, multiplied down the hierarchy
  bool interactable = true;      // no canvas group at or above forbids interaction
  bool blocksRaycasts = true;    // no canvas group at or above lets raycasts through
  Rect screen;                   // the rectangle in screen pixels

  // The rectangle in screen pixels.
  Rect screenRect() const { return screen; }
};

class RectTransform final : public Component {
 public:
  // Made by AddComponent; centred anchors and pivot, 100 x 100 units.
  RectTransform();
  ~RectTransform() override;

  // The RectTransform of `go`, added when it has none.
  static RectTransform& Require(GameObject& go);

  // Corners of the anchor rectangle, as fractions of the parent's rectangle (0 to 1).
  glm::vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(glm::vec2 v) { anchorMin_ = v; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(glm::vec2 v) { anchorMax_ = v; }
  // The point the rectangle is placed, scaled and sized about, as a fraction of its size (0 to 1).
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 v) { pivot_ = v; }
  // The pivot relative to the anchors' reference point, canvas units.
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
  // The size minus the anchor rectangle's size, canvas units (the size itself for joined anchors).
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; }
  // The bottom-left corner relative to the bottom-left anchor, canvas units.
  glm::vec2 offsetMin() const;
  // Moves the bottom-left corner; the top-right one stays where it is.
  void SetOffsetMin(glm::vec2 v);
  // The top-right corner relative to the top-right anchor, canvas units.
  glm::vec2 offsetMax() const;
  // Moves the top-right corner; the bottom-left one stays where it is.
  void SetOffsetMax(glm::vec2 v);

  // The rectangle in its own units, relative to the pivot (x, y is the bottom-left corner).
  Rect rect() const;
  // The rectangle in screen pixels.
  Rect screenRect() const;
  // The four corners in screen pixels (z = 0): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
  // The layout worked out afresh from the parent chain.
  const ResolvedRect& Resolve() const;

 protected:
  bool boundToObject() const override { return true; }

 private:
  friend class Button;
  friend class UISystem;

  // The layout for one pass of `stamp`: parents are worked out once per pass however many
  // children ask, which is what keeps a raycast over hundreds of elements cheap.
  const ResolvedRect& Resolve(uint64_t stamp) const;
  // Just ResolvedRect::interactable for pass `stamp`: the canvas groups up the chain, without the
  // geometry. The per-frame button refresh asks this of every button.
  bool InteractableIn(uint64_t stamp) const;
  // Looks the parent's RectTransform and this object's Canvas and CanvasGroup up again when the
  // parent or the set of UI components in the World changed since the last look.
  void RefreshLinks() const;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};

  // The links and the chain flags sit together, apart from the resolved layout: the per-frame
  // button refresh reads only these.
  UISystem* ui_;
  const Transform* transform_;  // the object's Transform, which lives as long as the object
  mutable const Transform* linkParent_ = nullptr;
  mutable uint64_t linkGeneration_ = 0;
  mutable const RectTransform* parentRect_ = nullptr;
  mutable Canvas* canvas_ = nullptr;
  mutable CanvasGroup* group_ = nullptr;
  // What InteractableIn worked out for pass flagsStamp_ (a full Resolve fills it in too): whether
  // a canvas sits at or above, and whether the groups allow interaction.
  mutable uint64_t flagsStamp_ = 0;
  mutable bool flagsUnderCanvas_ = false;
  mutable bool flagsInteractable_ = true;
  mutable uint64_t stamp_ = 0;
  mutable ResolvedRect resolved_;
};

}  // namespace engine
