// Link tags in UI texts: `Read <link="we">our privacy policy</link>` shows as "Read our privacy
// policy", with "our privacy policy" a link whose identifier is "we". Text parses its string with
// ParseLinkTags when it is set; the renderer draws link spans in the link colour with an
// underline and reports where it drew them (Text::PublishLinkLayout), and Text::LinkAt answers
// the link under a screen point from that.
//
// Tag grammar: `<link="id">` or `<link='id'>` opens a link (the keyword in any case, the
// identifier non-empty, without quotes or angle brackets), `</link>` closes it. Links do not nest.
// Anything else in angle brackets is ordinary text. A malformed tag — an opening tag without its
// closing `>`, an identifier without matching quotes or an empty one, a link opened inside
// another, a link never closed, a `</link>` with nothing open — makes the whole string plain
// text, tags and all, and the parse says why.
//
// Without a renderer (tests, autoplay) nobody reports where the links were drawn, so
// ApproximateLinkBoxes lays the text out with metrics close to the body face's: per-character
// advances from a table of DejaVu Sans widths (printable ASCII; 0.6 em for the rest), the same
// word wrap and alignment rules as the renderer, no kerning. Against the drawn body face a link's
// boxes come out on the same lines and within a couple of pixels at the game's sizes (a 24-unit
// line of 460 pixels: under 2 pixels off), as long as the wrap breaks at the same words; where a
// long paragraph breaks one word differently, the links after that break move with it. The
// display face (the body widths scaled to its condensed letters) and the block font that stands
// in for a missing font file are rougher: within about a tenth of the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rect.hpp"

namespace engine {

// One link of a text: its identifier and the bytes [begin, end) of the shown string it covers.
struct TextLink {
  std::string id;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextLink&) const = default;
};

// One rectangle of a link as laid out: a link that wraps has one per line it is on.
struct TextLinkBox {
  std::size_t link = 0;  // index into the text's links
  Rect rect;             // screen pixels (y up), or relative to the text's rectangle when published
};

struct ParsedLinkText {
  std::string shown;             // the string without its tags; the whole input when malformed
  std::vector<TextLink> links;   // empty when malformed
  std::string error;             // why the tags were not taken, empty when they were (or there are none)
  bool tagged = false;           // the input had well-formed link tags
};

// Splits `text` into what is shown and its links.
ParsedLinkText ParseLinkTags(std::string_view text);

// How a text is laid out, as far as the approximate layout needs to know.
struct LinkLayoutParams {
  float pixelSize = 14;   // the font size in screen pixels
  float lineSpacing = 1;  // multiple of the line height
  float alignX = 0;       // 0 left, 0.5 centre, 1 right
  float alignY = 1;       // 0 bottom, 0.5 middle, 1 top
  bool bold = false;
  bool display = false;   // the poster face
};

// Appends the boxes of `links` in `shown` laid out in `rect` (screen pixels) to `out`, with the
// approximate metrics above. Each box spans the line's height, from the pen before the link's first
// character to the pen after its last one on that line.
void ApproximateLinkBoxes(std::string_view shown, const std::vector<TextLink>& links, const Rect& rect,
                          const LinkLayoutParams& params, std::vector<TextLinkBox>& out);
// The largest size from minSize to maxSize (canvas units, pixelsPerUnit pixels each) at which
// `shown` fits `rectSize` pixels with the approximate metrics; minSize when none does.
int ApproximateBestFitSize(std::string_view shown, glm::vec2 rectSize, LinkLayoutParams params, int minSize,
                           int maxSize, float pixelsPerUnit);

}  // namespace engine
