// TextLines: how a text is read and broken into lines, shared by the renderer (which lays the glyphs
// out with the font's real advances and kerning) and the engine's own approximate layout of link
// spans (Text::LinkAt in runs without a renderer). One rule for both keeps the hit test on the
// lines the player sees: a line breaks between words once the next word would run past the width,
// a word wider than the line stays whole, and a '\n' always breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::text_lines {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The codepoint at `i`, moving `i` past it; malformed bytes read as U+FFFD, one byte each.
uint32_t Decode(std::string_view s, std::size_t& i);

// Blanks a line may break at.
inline bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }

// One line: bytes [begin, end) are drawn, the next line starts at `next`.
struct Line {
  std::size_t begin, end, next;
  float width;   // ems, trailing blanks left out
  bool newline;  // it ended at a '\n'
};

// The line from `pos`, wrapped at `wrapEms` (0: no wrap); `advance(previous, codepoint)` answers
// a character's advance in ems (kerning against the one before included, if the caller has it).
template <class Advance>
Line NextLine(std::string_view text, std::size_t pos, float wrapEms, Advance&& advance) {
  float pen = 0, width = 0;
  uint32_t prev = 0;
  bool canBreak = false;
  std::size_t breakEnd = pos, breakNext = pos;
  float breakWidth = 0;
  for (std::size_t i = pos; i < text.size();) {
    const std::size_t start = i;
    const uint32_t cp = Decode(text, i);
    if (cp == '\n') return {pos, start, i, width, true};
    if (cp == '\r') continue;
    const float step = advance(prev, cp);
    if (IsSpace(cp)) {
      if (!IsSpace(prev) && start > pos) {
        breakEnd = start;
        breakWidth = width;
        canBreak = true;
      }
      breakNext = i;
      pen += step;
      prev = cp;
      continue;
    }
    if (wrapEms > 0 && canBreak && pen + step > wrapEms) return {pos, breakEnd, breakNext, breakWidth, false};
    pen += step;
    width = pen;
    prev = cp;
  }
  return {pos, text.size(), text.size(), width, false};
}

// Best fit's choice: the largest size from minSize to maxSize for which `fits(size)` holds (sizes
// that fit form a run from the bottom); minSize when none does.
template <class Fits>
int LargestFitting(int minSize, int maxSize, Fits&& fits) {
  if (minSize < 1) minSize = 1;
  if (maxSize < minSize) maxSize = minSize;
  if (!fits(minSize)) return minSize;
  int lo = minSize, hi = maxSize;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace engine::text_lines
