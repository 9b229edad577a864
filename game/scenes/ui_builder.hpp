// UiBuilder: short hands the scene builders use to lay out the match's screens — a scaled canvas,
// panels anchored to parts of the screen, images and texts. Sizes are in canvas units of the
// 1080 × 1920 reference screen the layouts are drawn for.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/text.hpp"

namespace ui {

// The colours the match's screens share (linear RGBA, 0 to 1).
inline const glm::vec4 kWhite{1, 1, 1, 1};
inline const glm::vec4 kGold{1.0f, 0.82f, 0.22f, 1};
inline const glm::vec4 kCard{0.05f, 0.05f, 0.09f, 0.8f};    // the dark card behind a title
inline const glm::vec4 kShadow{0, 0, 0, 0.55f};             // the drop shadow of a caption

// Where a rectangle sits in its parent: anchors (0 to 1), pivot (0 to 1), position and size.
struct Layout {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};  // canvas units from the anchors
  glm::vec2 size{100.0f};    // canvas units (added to the anchors' span)

  // Stretched over the whole parent, inset by `margin` canvas units.
  static Layout Fill(float margin = 0);
  // A box of `size` at `position` from an anchor point of the parent (0 to 1 on each axis).
  static Layout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
};

// A screen-space canvas scaled from the 1080 × 1920 reference, matching width and height halfway.
engine::Canvas* MakeCanvas(engine::World& world, std::string name, int sortingOrder = 0);
// An empty rectangle under `parent`.
engine::RectTransform* MakeRect(engine::GameObject& parent, std::string name, const Layout& layout);
// An image (sprite name, colour) under `parent`; raycastTarget off unless it should catch taps.
engine::Image* MakeImage(engine::GameObject& parent, std::string name, const Layout& layout, std::string sprite,
                         glm::vec4 color, bool raycastTarget = false);
// A text under `parent`.
engine::Text* MakeText(engine::GameObject& parent, std::string name, const Layout& layout, std::string text,
                       int fontSize, glm::vec4 color, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// Sets `text` in the display face with the screens' outline and drop shadow: captions and numbers.
void DisplayFace(engine::Text& text);

}  // namespace ui
