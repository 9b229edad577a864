// Rect: an axis-aligned rectangle by its min corner and size. On the screen the min corner is the
// bottom left (pixels from the bottom left); in immediate-mode GUI space it is the top left.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  glm::vec2 size() const { return {width, height}; }
  // Inside, counting the bottom and left edges but not the top and right ones.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
};

}  // namespace engine
