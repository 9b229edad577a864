/*
 * Turns window sizes and DOM key names into the engine's terms with stateless functions, where a
 * zero result means nothing usable.
 */
#include "render/browser_input.hpp"

#include <cmath>

#include "engine/input.hpp"

namespace render::browser {

glm::vec2 FitAspect(double width, double height, double aspect) {
  // The negated comparisons also reject NaN, which a plain `<= 0` test would let through.
  if (!(width > 0) || !(height > 0) || !(aspect > 0)) return {0, 0};
  double w = width;
  double h = w / aspect;
  // Full width is tried first: 1920 by 1080 at 9/16 would need a height of 3413, so height decides
  // and the width 607.5 floors to 607.
  if (h > height) {
    h = height;
    w = h * aspect;
  }
  return {static_cast<float>(std::floor(w)), static_cast<float>(std::floor(h))};
}

int MapKey(std::string_view key) {
  struct Named {
    std::string_view name;
    int code;
  };
  static constexpr Named kNamed[] = {
      {"Backspace", engine::Keys::Backspace}, {"Tab", engine::Keys::Tab},       {"Enter", engine::Keys::Return},
      {"Escape", engine::Keys::Escape},       {"Esc", engine::Keys::Escape},     {"Delete", engine::Keys::Delete},
      {"ArrowLeft", engine::Keys::Left},      {"ArrowRight", engine::Keys::Right}, {"ArrowUp", engine::Keys::Up},
      {"ArrowDown", engine::Keys::Down},      {"Spacebar", engine::Keys::Space},
  };
  for (const Named& n : kNamed) {
    if (key == n.name) return n.code;
  }
  // The length check leaves a lone "F" to the letter case below and holds n to two digits; "F13"
  // gives 0.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? engine::Keys::F1 + (n - 1) : 0;
  }
  // A printable ASCII key is named by its character; the engine's code is the unshifted one.
  if (key.size() == 1 && key[0] >= 32 && key[0] < 127) {
    const char c = key[0];
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    // Shifted symbols such as "!" keep their own code; only letters are folded.
    return c;
  }
  return 0;
}

}  // namespace render::browser
