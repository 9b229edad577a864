/*
 * Moves a rectangle between its resting anchored position and a place just outside the canvas.
 * Initialize records the resting position and OnShow may refresh it; OnHide works out the target
 * from the current layout, and FinishHide stores where the rectangle ended up, which the next
 * OnShow starts from. Both directions set _from and _to and hand over to the base's Animate, which
 * calls back into ApplyPose.
 */
#include "framework/ui/ui_move_out_transition.hpp"

#include <utility>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "framework/ui/ui_easing.hpp"

namespace Pylon::UI {

namespace {

// Width × pivot x + the lower x edge (and the same for y): the pivot's place measured from the
// rectangle's own pivot-relative edges, in its own units.
glm::vec2 PivotOffset(const engine::RectTransform& rect) {
  const engine::Rect r = rect.rect();
  // With width 200, pivot x 0.5 and lower edge -100, x comes out as 200 * 0.5 - 100 = 0.
  return {r.width * rect.pivot().x + r.x, r.height * rect.pivot().y + r.y};
}

// Replaces a zero scale by 1 on each axis separately, so (0, 2) becomes (1, 2). The results are
// used as divisors, and a rectangle scaled to nothing would otherwise give infinite or NaN
// positions.
glm::vec2 SafeScale(glm::vec2 scale) {
  return {scale.x != 0 ? scale.x : 1.0f, scale.y != 0 ? scale.y : 1.0f};
}

}  // namespace

engine::RectTransform* UIMoveOutTransition::CanvasRect() {
  // The rectangle is looked up until one is found and then cached, so changing _parentCanvas after
  // that has no effect here.
  if (!_canvasTransform) {
    if (!_parentCanvas) {
      if (engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>()) {
        _parentCanvas = canvas->rootCanvas();
      }
    }
    if (_parentCanvas) _canvasTransform = &_parentCanvas->rectTransform();
  }
  return _canvasTransform;
}

void UIMoveOutTransition::Initialize(float showTransitionDuration, float hideTransitionDuration) {
  UITransition::Initialize(showTransitionDuration, hideTransitionDuration);
  if (engine::RectTransform* rect = TargetRect()) _startPos = glm::vec3(rect->anchoredPosition(), 0.0f);
  CanvasRect();
}

glm::vec2 UIMoveOutTransition::CanvasPositionIn(const engine::RectTransform& to) const {
  // This const method reads only the cached pointer, so CanvasRect must have run first; without a
  // canvas the answer is the rectangle's own position.
  if (!_canvasTransform) return to.anchoredPosition();
  const engine::ResolvedRect& canvas = _canvasTransform->Resolve();
  const glm::vec2 screenPoint = canvas.origin + PivotOffset(*_canvasTransform) * canvas.scale;
  const engine::ResolvedRect& target = to.Resolve();
  // Example in x with both pivot offsets 0: canvas origin 960, target origin 1160 and target scale
  // 2 give (960 - 1160) / 2 = -100, and an anchored position of 50 then yields -50.
  const glm::vec2 localPoint = (screenPoint - target.origin) / SafeScale(target.scale);
  return to.anchoredPosition() + localPoint - PivotOffset(to);
}

glm::vec2 UIMoveOutTransition::HiddenPositionFor(MoveOutDirection direction) {
  engine::RectTransform* rect = TargetRect();
  engine::RectTransform* canvasRect = CanvasRect();
  if (!rect || !canvasRect) return rect ? rect->anchoredPosition() : glm::vec2(0.0f);
  const glm::vec2 current = rect->anchoredPosition();
  const engine::ResolvedRect& canvas = canvasRect->Resolve();
  const engine::ResolvedRect& target = rect->Resolve();
  // The canvas's size in the moving rectangle's units.
  const glm::vec2 canvasSize = canvas.localSize * canvas.scale / SafeScale(target.scale);
  glm::vec2 hidden = current;
  const bool stretched = rect->anchorMin() == glm::vec2(0.0f) && rect->anchorMax() == glm::vec2(1.0f);
  if (stretched) {
    switch (direction) {
      case MoveOutDirection::left: hidden.x -= canvasSize.x; break;
      case MoveOutDirection::right: hidden.x += canvasSize.x; break;
      case MoveOutDirection::top: hidden.y += canvasSize.y; break;
      case MoveOutDirection::bottom: hidden.y -= canvasSize.y; break;
    }
    return hidden;
  }
  // Example in x: a canvas 1920 wide with pivot 0.5 at position 0 has its edges at -960 and 960. A
  // rectangle 200 wide with pivot 0.5 goes to -960 - 100 = -1060 on the left, which puts its right
  // edge at -960, or to 1060 on the right.
  const glm::vec2 canvasPivot = CanvasPositionIn(*rect);
  const glm::vec2 cp = canvasRect->pivot();
  const float canvasLeft = canvasPivot.x - canvasSize.x * cp.x;
  const float canvasRight = canvasPivot.x + canvasSize.x * (1 - cp.x);
  const float canvasBottom = canvasPivot.y - canvasSize.y * cp.y;
  const float canvasTop = canvasPivot.y + canvasSize.y * (1 - cp.y);
  const engine::Rect own = rect->rect();
  const glm::vec2 pivot = rect->pivot();
  switch (direction) {
    case MoveOutDirection::left: hidden.x = canvasLeft - own.width * (1 - pivot.x); break;
    case MoveOutDirection::right: hidden.x = canvasRight + own.width * pivot.x; break;
    case MoveOutDirection::top: hidden.y = canvasTop + own.height * pivot.y; break;
    case MoveOutDirection::bottom: hidden.y = canvasBottom - own.height * (1 - pivot.y); break;
  }
  return hidden;
}

void UIMoveOutTransition::OnShow(Callback done) {
  engine::RectTransform* rect = TargetRect();
  if (!rect) {
    if (done) done();
    return;
  }
  // Must be read before the next line moves the rectangle. With the flag off, a finished hide
  // leaves the rectangle off the canvas, so the position recorded by Initialize is kept instead.
  if (_returnToStartPositionAfterHide) _startPos = glm::vec3(rect->anchoredPosition(), 0.0f);
  rect->SetAnchoredPosition(glm::vec2(_hiddenPosition));
  _from = glm::vec2(_hiddenPosition);
  _to = glm::vec2(_startPos);
  Animate(_showTransitionDuration, Core::UIEasing::EaseOut(), std::move(done));
}

void UIMoveOutTransition::OnHide(Callback done) {
  engine::RectTransform* rect = TargetRect();
  if (!rect) {
    if (done) done();
    return;
  }
  // Starts from the current position, so a hide that interrupts a show carries on from there
  // without a jump.
  _from = rect->anchoredPosition();
  _to = HiddenPositionFor(_moveOutDirection);
  _hideDone = std::move(done);
  Animate(_hideTransitionDuration, Core::UIEasing::EaseIn(), Callback::Bind(this, &UIMoveOutTransition::FinishHide));
}

void UIMoveOutTransition::FinishHide() {
  engine::RectTransform* rect = TargetRect();
  // Recorded before the rectangle is put back, or the next show would start from the resting
  // position and not move.
  _hiddenPosition = glm::vec3(rect->anchoredPosition(), 0.0f);
  if (_returnToStartPositionAfterHide) rect->SetAnchoredPosition(glm::vec2(_startPos));
  // Emptied before the call, so a callback that starts another hide keeps the new _hideDone.
  Callback done = std::exchange(_hideDone, Callback());
  if (done) done();
}

void UIMoveOutTransition::ApplyPose(float eased) {
  if (engine::RectTransform* rect = TargetRect()) rect->SetAnchoredPosition(_from + (_to - _from) * eased);
}

}  // namespace Pylon::UI
