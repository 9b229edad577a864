/*
 * Aims the fixture's pointer at the centre of a UI element. The Component overloads look up the
 * RectTransform and pass it to the overload taking one, which computes the screen point, queues
 * the events and steps the frames.
 */
#include "engine/testing/ui_pointer.hpp"

#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace engine::testing {

namespace {
const RectTransform* RectOf(const Component& element) {
  const RectTransform* rect = element.GetComponent<RectTransform>();
  if (!rect) Log::Error("UI pointer: '" + element.name() + "' has no RectTransform to aim at");
  return rect;
}
}  // namespace

glm::vec2 ScreenCentre(const RectTransform& rect) { return rect.screenRect().center(); }

void PressOn(TestWorld& tw, const RectTransform& rect) {
  tw.PointerDown(ScreenCentre(rect));
  tw.StepFrames(1);
}

void ReleaseOn(TestWorld& tw, const RectTransform& rect) {
  // The centre is read again here, so a release follows an element that moved since PressOn.
  tw.PointerUp(ScreenCentre(rect));
  tw.StepFrames(1);
}

// The point is computed once, so press and release land on the same spot even if the element moves
// between them; HoldOn does likewise.
void TapOn(TestWorld& tw, const RectTransform& rect) { tw.Tap(ScreenCentre(rect)); }

void HoldOn(TestWorld& tw, const RectTransform& rect, double seconds) { tw.Hold(ScreenCentre(rect), seconds); }

void PressOn(TestWorld& tw, const Component& element) {
  if (const RectTransform* rect = RectOf(element)) PressOn(tw, *rect);
}

void ReleaseOn(TestWorld& tw, const Component& element) {
  if (const RectTransform* rect = RectOf(element)) ReleaseOn(tw, *rect);
}

void TapOn(TestWorld& tw, const Component& element) {
  if (const RectTransform* rect = RectOf(element)) TapOn(tw, *rect);
}

void HoldOn(TestWorld& tw, const Component& element, double seconds) {
  if (const RectTransform* rect = RectOf(element)) HoldOn(tw, *rect, seconds);
}

}  // namespace engine::testing
