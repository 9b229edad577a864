// TextAtlas: the glyphs every text on screen is drawn with — DejaVu Sans, regular and bold, for the
// body text and Bebas Neue, the poster face of captions and numbers — baked once as signed-distance
// glyphs into one single-channel atlas, so a single bake serves every size from a small health
// number to a full-width title, and the distance field gives outlines for free. It decodes UTF-8, measures, wraps and lays
// lines out in a rectangle with an alignment, and picks the best-fit size. The UiRenderer owns one
// and uploads pixels() as a texture; tests use it without a GL context.
//
// The font files are looked for at run time. When they cannot be read, one error line says so and
// the atlas is built from a small built-in block font instead, so text stays readable; without
// the display face, one error line says so and display text is set in the body face.
//
// Units: sizes are in pixels of em (the font size), positions in screen pixels with y up.
#pragma once

#include "engine/text_lines.hpp"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rect.hpp"
#include "engine/text_links.hpp"

namespace render {

// One glyph placed by a layout: its quad (screen pixels, y up) and its atlas coordinates (0 to 1,
// v0 at the quad's top edge).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// How a block of text is laid out.
struct TextLayout {
  float pixelSize = 16;     // em size in pixels; above 0
  bool bold = false;
  bool display = false;     // the poster face (bold does not apply to it)
  float lineSpacing = 1;    // multiple of the font's line height
  float alignX = 0;         // each line inside the rectangle: 0 left, 0.5 centre, 1 right
  float alignY = 1;         // the block inside the rectangle: 0 bottom, 0.5 middle, 1 top
  bool wrap = false;        // break lines between words at the rectangle's width
};

class TextAtlas {
 public:
  TextAtlas();
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // Bakes the atlas from the regular, bold and display font files; empty paths look for DejaVu Sans
  // and Bebas Neue under /usr/share/fonts. A regular face that cannot be read logs one error line
  // and the block font stands in; answers false then. A missing bold face alone borrows the
  // regular one; a missing display face logs one error line and display text uses the body face.
  bool Init(std::string_view regularPath = {}, std::string_view boldPath = {}, std::string_view displayPath = {});
  // True when the display face was baked (not replaced by the body face).
  bool hasDisplayFace() const { return !faces_[2].glyphs.empty(); }
  // True when the built-in block font stands in for a missing font file.
  bool fallback() const { return fallback_; }

  // The atlas: width() x height() bytes, one distance value per texel, rows top to bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Drops the texels once they are uploaded; the glyph metrics and the atlas size stay, which is
  // all measuring and layout need (the atlas is baked whole and never grows).
  void ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }
  // The distance value of a glyph's outline, 0 to 1 (the shader's edge).
  float edgeValue() const;
  // How far the distance value falls per pixel outside the edge of text `pixelSize` high, and the
  // widest rim (pixels) the field holds at that size: outlines and shadows are cut from it.
  float DistancePerPixel(float pixelSize) const;
  float MaxRimPixels(float pixelSize) const;

  // How far the font reaches above the baseline at `pixelSize`, pixels.
  float Ascent(float pixelSize, bool bold = false, bool display = false) const {
    return FaceOf(bold, display).ascent * pixelSize;
  }
  // Height of one line at `pixelSize` before line spacing, pixels.
  float LineHeight(float pixelSize, bool bold = false, bool display = false) const;
  // Width of the widest line of `text` (lines split at '\n' only), pixels.
  float MeasureWidth(std::string_view text, float pixelSize, bool bold = false, bool display = false) const;
  // Size of the block `text` makes under `layout` (wrapped at `wrapWidth` pixels when it wraps).
  glm::vec2 Measure(std::string_view text, const TextLayout& layout, float wrapWidth = 0) const;
  // Appends the glyphs of `text` laid out in `rect` (screen pixels, y up) to `out`; whitespace
  // makes no quads. Lines that do not fit overflow the rectangle rather than vanish.
  void Layout(std::string_view text, const engine::Rect& rect, const TextLayout& layout,
              std::vector<GlyphQuad>& out) const;
  // As Layout, for a text with links (byte ranges of `text`): also appends, for each quad added,
  // whether it belongs to a link to `inLink`, and each link's boxes to `boxes` — one per line it is
  // on, from the pen before its first character to the pen after its last, the line's ascent to
  // its descent (screen pixels). These are the boxes the link hit test uses.
  void LayoutLinks(std::string_view text, const engine::Rect& rect, const TextLayout& layout,
                   const std::vector<engine::TextLink>& links, std::vector<GlyphQuad>& out,
                   std::vector<uint8_t>& inLink, std::vector<engine::TextLinkBox>& boxes) const;
  // How far below the baseline an underline of text `pixelSize` high sits, and how thick it is (pixels).
  float UnderlineOffset(float pixelSize) const { return pixelSize * 0.12f; }
  float UnderlineThickness(float pixelSize) const { return pixelSize * 0.07f > 1.0f ? pixelSize * 0.07f : 1.0f; }
  // The largest size from `minSize` to `maxSize` (font units, `pixelsPerUnit` pixels each) at which
  // `text` fits in `rectSize` pixels under `layout`; `minSize` when none does.
  int BestFitSize(std::string_view text, glm::vec2 rectSize, const TextLayout& layout, int minSize, int maxSize,
                  float pixelsPerUnit) const;

 private:
  // One baked glyph. Offsets and sizes in bake pixels; advance in ems.
  struct Glyph {
    float advance = 0;
    float left = 0, top = 0;  // bitmap's top-left relative to the pen on the baseline, y up
    float w = 0, h = 0;       // bitmap size; 0 for blank glyphs
    int tx = 0, ty = 0;       // bitmap's top-left texel in the atlas
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  struct Face {
    float ascent = 0.9f, descent = -0.3f, lineGap = 0;  // ems
    std::array<int16_t, 256> low{};                      // glyph index by codepoint below 256, -1 none
    std::vector<std::pair<uint32_t, int16_t>> high;      // sorted codepoints from 256 up
    std::vector<Glyph> glyphs;
    int16_t missing = -1;                                // drawn for codepoints the face lacks
    std::vector<float> kern;                             // ems, for printable ASCII pairs; empty: none
  };
  // One line found by the line breaker: bytes [begin, end) drawn, the next line at `next`.
  using Line = engine::text_lines::Line;

  const Face& FaceOf(bool bold, bool display = false) const {
    if (display && !faces_[2].glyphs.empty()) return faces_[2];
    return faces_[bold && faces_[1].glyphs.size() ? 1 : 0];
  }
  const Face& FaceOf(const TextLayout& layout) const { return FaceOf(layout.bold, layout.display); }
  const Glyph& Find(const Face& face, uint32_t codepoint) const;
  void LayoutImpl(std::string_view text, const engine::Rect& rect, const TextLayout& layout, std::vector<GlyphQuad>& out,
                  const std::vector<engine::TextLink>* links, std::vector<uint8_t>* inLink,
                  std::vector<engine::TextLinkBox>* boxes) const;
  float Kern(const Face& face, uint32_t a, uint32_t b) const;
  // The line starting at `pos`; `wrapEms` above 0 breaks between words past that width.
  Line NextLine(const Face& face, std::string_view text, size_t pos, float wrapEms) const;
  bool BakeTrueType(Face& face, const std::string& path, std::vector<uint8_t>& fontData);
  void BakeBlockFont(Face& face);
  // Finds room for a w x h bitmap in the atlas (growing it downwards); answers its top-left texel.
  glm::ivec2 Allocate(int w, int h);
  void FinishUVs();

  std::array<Face, 3> faces_;  // regular, bold, display
  bool fallback_ = false;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace render
