// UIMoveOutTransition: slides the rectangle off the canvas by one side on a hide (ease-in: it
// gathers speed as it leaves) and back in from there on a show (ease-out: it arrives fast and
// settles).
//
// Where it goes on a hide (HiddenPositionFor): the rectangle leaves the canvas rectangle fully on
// the chosen side, in its parent's anchored coordinates, with the other axis unchanged.
//   - A rectangle stretched over its whole parent (anchors 0,0 to 1,1) moves by the full canvas
//     width (left, right) or height (top, bottom).
//   - Any other rectangle moves so that its far edge lies on the canvas edge: for the left side its
//     right edge on the canvas's left edge, and so on. The canvas edges come from
//     CanvasPositionIn, the canvas's pivot written as an anchored position of the moving rectangle.
// Sizes are taken in the rectangle's own units, which are its parent's while its scale is 1.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/ui/move_out_direction.hpp"
#include "framework/ui/ui_transition.hpp"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Pylon::UI {

class UIMoveOutTransition : public Core::UITransition {
 public:
  // Set on the scene object.
  MoveOutDirection _moveOutDirection = MoveOutDirection::left;
  // The canvas whose rectangle bounds the movement; the object's root canvas when left unset.
  engine::Canvas* _parentCanvas = nullptr;
  bool _returnToStartPositionAfterHide = true;

  // Records the current anchored position as the start position; takes the canvas's rectangle.
  void Initialize(float showTransitionDuration, float hideTransitionDuration) override;
  // Nothing: a show moves to the hidden position itself.
  void Reset() override {}

  // The position of the canvas rectangle's pivot as an anchored position in `to`: take the canvas
  // rectangle's position as a screen point, add the canvas's pivot offset, convert the point into
  // a local point of `to`, and answer `to`'s anchored position plus that point minus `to`'s own
  // pivot offset.
  glm::vec2 CanvasPositionIn(const engine::RectTransform& to) const;
  // The anchored position at which the rectangle has fully left the canvas on `direction`'s side.
  glm::vec2 HiddenPositionFor(MoveOutDirection direction);

  glm::vec3 startPos() const { return _startPos; }
  glm::vec3 hiddenPosition() const { return _hiddenPosition; }

 protected:
  void OnShow(Callback done) override;
  void OnHide(Callback done) override;
  void OnAbort() override { _hideDone = Callback(); }
  void ApplyPose(float eased) override;

 private:
  engine::RectTransform* CanvasRect();
  void FinishHide();

  glm::vec3 _startPos{0.0f};
  glm::vec3 _hiddenPosition{0.0f};
  engine::RectTransform* _canvasTransform = nullptr;
  glm::vec2 _from{0.0f};
  glm::vec2 _to{0.0f};
  Callback _hideDone;
};

}  // namespace Pylon::UI
