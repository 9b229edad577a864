/*
 * Takes link tags out of a string and finds where the links fall when the remaining text is laid
 * out with tabled character widths. ParseLinkTags produces the shown string and link spans as byte
 * offsets into it; ApproximateLinkBoxes takes both and makes two passes over the same lines, one
 * to measure the block for vertical alignment and one to place boxes. ApproximateBestFitSize
 * repeats the measuring at trial sizes. Widths stay in ems until a pixel size is applied, and y
 * grows upward.
 */
#include "engine/text_links.hpp"

#include "engine/text_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view kOpen = "<link=";
constexpr std::string_view kClose = "</link>";

// Folds only the text's letters, so `prefix` must be in lower case. `at` must not exceed
// text.size(), or the unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = text[at + i], b = prefix[i];
    if (a != b && !(a >= 'A' && a <= 'Z' && char(a - 'A' + 'a') == b)) return false;
  }
  return true;
}

// The body face's advances for printable ASCII, thousandths of an em (DejaVu Sans, rounded).
constexpr std::array<uint16_t, 95> kAdvances = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,  // ' ' .. '/'
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636,                                // digits
    337, 337, 838, 838, 838, 531, 1000,                                              // ':' .. '@'
    684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863,                 // 'A' .. 'M'
    748, 787, 603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685,                 // 'N' .. 'Z'
    390, 337, 390, 838, 500, 500,                                                    // '[' .. '`'
    613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974,                 // 'a' .. 'm'
    634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525,                 // 'n' .. 'z'
    636, 337, 636, 838,                                                              // '{' .. '~'
};
constexpr float kOtherAdvance = 0.6f;  // ems, for characters outside printable ASCII
constexpr float kBoldWidth = 1.1f;     // the bold face runs about a tenth wider
constexpr float kDisplayWidth = 0.65f; // the poster face is condensed
// Vertical metrics in ems: body face, then display face.
constexpr float kAscent = 0.928f, kDescent = -0.236f;
constexpr float kDisplayAscent = 0.9f, kDisplayDescent = -0.3f;

using text_lines::Decode;
using text_lines::IsSpace;

// A tab counts as four spaces, 4 * 0.318 = 1.272 em. The display face has one width, so `bold` has
// no effect on it.
float Advance(uint32_t cp, const LinkLayoutParams& params) {
  float ems = cp == '\t' ? 4 * kAdvances[0] / 1000.0f
              : cp >= 32 && cp <= 126 ? kAdvances[cp - 32] / 1000.0f
                                      : kOtherAdvance;
  if (params.display) return ems * kDisplayWidth;
  return params.bold ? ems * kBoldWidth : ems;
}

using text_lines::Line;

// The line from `pos`, on the renderer's rule, with the approximate advances.
Line NextLine(std::string_view text, std::size_t pos, float wrapEms, const LinkLayoutParams& params) {
  return text_lines::NextLine(text, pos, wrapEms, [&](uint32_t, uint32_t cp) { return Advance(cp, params); });
}

// Walks the lines of `shown` in a rectangle `width` pixels wide; calls visit(line) for each.
template <class Visit>
void ForEachLine(std::string_view shown, float width, const LinkLayoutParams& params, Visit&& visit) {
  // Zero turns wrapping off in NextLine, so a rectangle without width breaks only at '\n'. The
  // pixel size must not be zero here.
  const float wrapEms = width > 0 ? width / params.pixelSize : 0;
  for (std::size_t pos = 0;;) {
    const Line line = NextLine(shown, pos, wrapEms, params);
    visit(line);
    // A text ending in '\n' still gets its last, empty line: "a\n" is visited twice, the second
    // time with begin and end both 2. An empty text is visited once.
    if (line.next >= shown.size() && !line.newline) break;
    pos = line.next;
  }
}

glm::vec2 Measure(std::string_view shown, float width, const LinkLayoutParams& params) {
  float widest = 0;
  int lines = 0;
  ForEachLine(shown, width, params, [&](const Line& line) {
    widest = std::max(widest, line.width);
    ++lines;
  });
  const float ascent = params.display ? kDisplayAscent : kAscent;
  const float descent = params.display ? kDisplayDescent : kDescent;
  const float px = params.pixelSize;
  // Line spacing stretches the steps between lines but not the last line's own height. In the body
  // face at 20 pixels a line is 1.164 * 20 = 23.28 high, so two lines at spacing 1.5 take 34.92 +
  // 23.28 = 58.2.
  return {widest * px, float(lines - 1) * (ascent - descent) * px * params.lineSpacing + (ascent - descent) * px};
}

}  // namespace

// Copies ordinary bytes to `shown` and records each link by the length of `shown` at its tags, so
// the offsets fit the string without tags: `Read <link="we">our</link>` gives "Read our" with a
// link over [5, 8).
ParsedLinkText ParseLinkTags(std::string_view text) {
  ParsedLinkText out;
  // Drops whatever was collected so far, including earlier links that were well formed, and puts
  // the whole input back as plain text.
  const auto fail = [&](std::size_t at, const char* why) {
    out.shown.assign(text);
    out.links.clear();
    out.tagged = false;
    out.error = "malformed link tag at byte " + std::to_string(at) + " (" + why + ")";
    return out;
  };
  bool open = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      out.shown += text[i++];
      continue;
    }
    if (StartsWithNoCase(text, i, kClose)) {
      if (!open) return fail(i, "a closing tag with no link open");
      out.links.back().end = out.shown.size();
      open = false;
      i += kClose.size();
      continue;
    }
    if (!StartsWithNoCase(text, i, kOpen)) {
      out.shown += text[i++];
      continue;
    }
    if (open) return fail(i, "a link inside a link");
    std::size_t at = i + kOpen.size();
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return fail(i, "the identifier is not in quotes");
    const char quote = text[at];
    // Stops at the first quote or angle bracket of either kind, so an identifier can hold none of
    // them, and one opened with `"` fails if a `'` comes first.
    const std::size_t idEnd = text.find_first_of(std::string_view("\"'<>"), at + 1);
    if (idEnd == std::string_view::npos || text[idEnd] != quote) return fail(i, "the identifier's quotes do not match");
    if (idEnd == at + 1) return fail(i, "an empty identifier");
    if (idEnd + 1 >= text.size() || text[idEnd + 1] != '>') return fail(i, "the tag does not end after the identifier");
    // The end is provisional until the closing tag sets it. A link around no text keeps begin
    // equal to end: it counts as a link but gets no box.
    out.links.push_back({std::string(text.substr(at + 1, idEnd - at - 1)), out.shown.size(), out.shown.size()});
    open = true;
    i = idEnd + 2;
  }
  if (open) return fail(text.size(), "a link that is never closed");
  out.tagged = !out.links.empty();
  return out;
}

void ApproximateLinkBoxes(std::string_view shown, const std::vector<TextLink>& links, const Rect& rect,
                          const LinkLayoutParams& params, std::vector<TextLinkBox>& out) {
  if (links.empty() || shown.empty() || params.pixelSize <= 0) return;
  const float px = params.pixelSize;
  const float ascent = params.display ? kDisplayAscent : kAscent;
  const float descent = params.display ? kDisplayDescent : kDescent;
  const glm::vec2 block = Measure(shown, rect.width, params);
  const float lineHeight = (ascent - descent) * px * params.lineSpacing;
  // The top of the block, since y grows upward. With rect.y 0, a height of 100, a block of 40 and
  // alignY 0.5 this is 0 + 40 + 60 * 0.5 = 70, leaving 30 above and below.
  const float blockTop = rect.y + block.y + (rect.height - block.y) * params.alignY;
  float baseline = std::round(blockTop - ascent * px);
  ForEachLine(shown, rect.width, params, [&](const Line& line) {
    // Each line is aligned by its own width, which leaves out trailing blanks, so a blank at a
    // wrap does not push a right-aligned line to the left.
    const float lineX = std::round(rect.x + (rect.width - line.width * px) * params.alignX);
    for (std::size_t k = 0; k < links.size(); ++k) {
      // Clips the link to this line. A wrapped link passes on several lines and adds a box on
      // each; the blanks swallowed at a break lie past line.end and get none.
      const std::size_t from = std::max(links[k].begin, line.begin);
      const std::size_t to = std::min(links[k].end, line.end);
      if (from >= to) continue;
      float pen = 0, x0 = 0, x1 = 0;
      // Starts at the line's first character, not the link's, because the pen must add up
      // everything before the link. A link's begin has to fall on the start of a character, or x0
      // stays at the line's left edge.
      for (std::size_t i = line.begin; i < to;) {
        const std::size_t start = i;
        if (start == from) x0 = pen;
        const uint32_t cp = Decode(shown, i);
        // NextLine gives '\r' no width either; counting it here would push boxes out of step with
        // line.width.
        if (cp != '\r') pen += Advance(cp, params);
        if (start >= from) x1 = pen;
      }
      out.push_back({k, Rect::MinMax({lineX + x0 * px, baseline + descent * px}, {lineX + x1 * px, baseline + ascent * px})});
    }
    baseline -= lineHeight;
  });
}

int ApproximateBestFitSize(std::string_view shown, glm::vec2 rectSize, LinkLayoutParams params, int minSize,
                           int maxSize, float pixelsPerUnit) {
  // `params` is this function's own copy, so each trial can overwrite its pixel size. The search
  // halves the range and relies on every size below a fitting one fitting too.
  return text_lines::LargestFitting(minSize, maxSize, [&](int size) {
    params.pixelSize = float(size) * pixelsPerUnit;
    const glm::vec2 m = Measure(shown, rectSize.x, params);
    // The width needs a test even with wrapping on, as a word wider than the rectangle is kept
    // whole. Half a pixel of slack absorbs rounding.
    return m.x <= rectSize.x + 0.5f && m.y <= rectSize.y + 0.5f;
  });
}

}  // namespace engine
