// UI pointer helpers: drive the pointer onto a UI element the way a player's finger would, at the
// centre of its rectangle on screen. Each helper queues its pointer events and runs the frames it
// says, so the UI system has dispatched them when it returns. For an element without a
// RectTransform they log an error and do nothing.
#pragma once

#include <glm/vec2.hpp>

#include "engine/component.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"

namespace engine::testing {

// The centre of the element's rectangle on screen, pixels.
glm::vec2 ScreenCentre(const RectTransform& rect);

// Presses on the element's centre and runs one frame.
void PressOn(TestWorld& tw, const RectTransform& rect);
void PressOn(TestWorld& tw, const Component& element);
// Releases the pointer over the element's centre and runs one frame.
void ReleaseOn(TestWorld& tw, const RectTransform& rect);
void ReleaseOn(TestWorld& tw, const Component& element);
// Presses, runs a frame, releases and runs another.
void TapOn(TestWorld& tw, const RectTransform& rect);
void TapOn(TestWorld& tw, const Component& element);
// Presses, holds for `seconds` of frames, releases and runs the release frame.
void HoldOn(TestWorld& tw, const RectTransform& rect, double seconds);
void HoldOn(TestWorld& tw, const Component& element, double seconds);

}  // namespace engine::testing
