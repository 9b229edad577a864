#include "render/text_atlas.hpp"

#include "engine/text_lines.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log.hpp"

// The block font is a header of static functions; not every one of them is used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace render {

namespace {

// Glyphs are baked once at this em size. Distance fields scale well, so one bake serves small
// counters and big titles alike; the spread is wide enough for smooth edges at twice the size.
constexpr float kBakeSize = 40;
// Wide enough for a bold outline around a caption, which is cut from the field outside the glyph.
constexpr int kPadding = 7;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistScale = float(kOnEdge) / kPadding;  // distance value per bake pixel
constexpr int kAtlasWidth = 1024;
using engine::text_lines::kReplacement;

// Codepoints above Latin-1 the game's texts use: dashes, quotes, bullet, ellipsis, euro, arrows,
// stars, ticks and crosses.
constexpr uint32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                         0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2665,
                                         0x2713, 0x2715, 0x221E};

using engine::text_lines::Decode;
using engine::text_lines::IsSpace;

std::string FindFont(std::string_view fileName) {
  const std::filesystem::path usual = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
  std::error_code ec;
  if (std::filesystem::is_regular_file(usual, ec)) return usual.string();
  // Distributions move fonts around; search the whole font folder before giving up.
  std::filesystem::recursive_directory_iterator it("/usr/share/fonts",
                                                   std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename() == fileName) return it->path().string();
  }
  return {};
}

// Squared distances along one row or column (Felzenszwalb and Huttenlocher's lower envelope of
// parabolas): f holds 0 at the pixels measured from and a large value elsewhere; d receives, for
// every pixel, the squared distance to the nearest of them along the line.
void DistanceLine(const std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z,
                  int n) {
  constexpr float kFar = 1e20f;
  int k = 0;
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  for (int q = 1; q < n; ++q) {
    float sq = 0;
    for (;;) {
      const int p = v[size_t(k)];
      sq = ((f[size_t(q)] + float(q * q)) - (f[size_t(p)] + float(p * p))) / float(2 * q - 2 * p);
      if (sq > z[size_t(k)] || k == 0) break;
      --k;
    }
    if (sq <= z[size_t(k)]) sq = z[size_t(k)];
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = sq;
    z[size_t(k) + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k) + 1] < float(q)) ++k;
    const float dq = float(q - v[size_t(k)]);
    d[size_t(q)] = dq * dq + f[size_t(v[size_t(k)])];
  }
}

// The squared distance of every pixel of a w x h mask to the nearest pixel where `target` holds.
std::vector<float> SquaredDistances(const std::vector<uint8_t>& target, int w, int h) {
  const int n = std::max(w, h);
  const auto count = static_cast<size_t>(n);
  std::vector<float> grid(size_t(w) * size_t(h)), f(count), d(count), z(count + 1);
  std::vector<int> v(count);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = target[i] ? 0.0f : 1e20f;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[size_t(y)] = grid[size_t(y * w + x)];
    DistanceLine(f, d, v, z, h);
    for (int y = 0; y < h; ++y) grid[size_t(y * w + x)] = d[size_t(y)];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[size_t(x)] = grid[size_t(y * w + x)];
    DistanceLine(f, d, v, z, w);
    for (int x = 0; x < w; ++x) grid[size_t(y * w + x)] = d[size_t(x)];
  }
  return grid;
}

// stb_truetype's distance fields know lines and quadratic curves only; the cubic curves of an
// OpenType (CFF) face come out torn. For those faces the glyph is rasterised — which does handle
// cubics — at kOversample times the bake size, and the distance field is measured on that
// picture. Answers the field as stbtt_GetGlyphSDF would (size and top-left offset in bake pixels,
// y down); null for a blank glyph. Free it with delete[].
constexpr int kOversample = 4;
unsigned char* RasterisedSdf(const stbtt_fontinfo& info, float scale, int glyph, int padding, float onEdge,
                             float distScale, int* width, int* height, int* xoff, int* yoff) {
  const float hiScale = scale * float(kOversample);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, glyph, hiScale, hiScale, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const int left = floorDiv(x0, kOversample) - padding, top = floorDiv(y0, kOversample) - padding;
  const int w = floorDiv(x1 - 1, kOversample) + 1 + padding - left;
  const int h = floorDiv(y1 - 1, kOversample) + 1 + padding - top;
  const int hw = w * kOversample, hh = h * kOversample;
  std::vector<uint8_t> coverage(size_t(hw) * size_t(hh), 0);
  const int ox = x0 - left * kOversample, oy = y0 - top * kOversample;
  stbtt_MakeGlyphBitmap(&info, coverage.data() + size_t(oy) * size_t(hw) + size_t(ox), x1 - x0, y1 - y0, hw, hiScale,
                        hiScale, glyph);
  std::vector<uint8_t> inside(coverage.size()), outside(coverage.size());
  for (size_t i = 0; i < coverage.size(); ++i) {
    inside[i] = coverage[i] >= 128;
    outside[i] = !inside[i];
  }
  const std::vector<float> toInside = SquaredDistances(inside, hw, hh);
  const std::vector<float> toOutside = SquaredDistances(outside, hw, hh);
  auto* out = new unsigned char[size_t(w) * size_t(h)];
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y * kOversample + kOversample / 2) * size_t(hw) + size_t(x * kOversample + kOversample / 2);
      // Half a fine pixel: the edge lies between a pixel inside and its neighbour outside.
      const float fine = inside[i] ? -(std::sqrt(toOutside[i]) - 0.5f) : std::sqrt(toInside[i]) - 0.5f;
      const float value = onEdge - fine / float(kOversample) * distScale;
      out[size_t(y * w + x)] = uint8_t(std::clamp(value, 0.0f, 255.0f));
    }
  }
  *width = w;
  *height = h;
  *xoff = left;
  *yoff = top;
  return out;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

bool TextAtlas::Init(std::string_view regularPath, std::string_view boldPath, std::string_view displayPath) {
  faces_ = {};
  fallback_ = false;
  width_ = kAtlasWidth;
  height_ = 0;
  pixels_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;

  std::string regular = regularPath.empty() ? FindFont("DejaVuSans.ttf") : std::string(regularPath);
  std::string bold = boldPath.empty() ? FindFont("DejaVuSans-Bold.ttf") : std::string(boldPath);
  std::string display = displayPath.empty() ? FindFont("BebasNeue-Regular.otf") : std::string(displayPath);

  std::vector<uint8_t> data;
  if (regular.empty() || !ReadFile(regular, data) || !BakeTrueType(faces_[0], regular, data)) {
    engine::Log::Error(regular.empty()
                           ? "TextAtlas: DejaVu Sans not found under /usr/share/fonts; drawing text with the "
                             "built-in block font (install fonts-dejavu-core)"
                           : "TextAtlas: cannot read the font \"" + regular +
                                 "\"; drawing text with the built-in block font");
    faces_[0] = {};
    BakeBlockFont(faces_[0]);
    fallback_ = true;
  } else if (bold.empty() || !ReadFile(bold, data) || !BakeTrueType(faces_[1], bold, data)) {
    engine::Log::Warning("TextAtlas: cannot read the bold font \"" + bold + "\"; bold text uses the regular face");
    faces_[1] = {};
  }
  if (!fallback_ && (display.empty() || !ReadFile(display, data) || !BakeTrueType(faces_[2], display, data))) {
    engine::Log::Error(display.empty()
                           ? "TextAtlas: Bebas Neue not found under /usr/share/fonts; captions and numbers use the "
                             "body face (install fonts-bebas-neue)"
                           : "TextAtlas: cannot read the display font \"" + display +
                                 "\"; captions and numbers use the body face");
    faces_[2] = {};
  }
  FinishUVs();
  return !fallback_;
}

float TextAtlas::edgeValue() const { return float(kOnEdge) / 255.0f; }

float TextAtlas::DistancePerPixel(float pixelSize) const {
  // A screen pixel is kBakeSize / pixelSize bake pixels; the field falls kDistScale per bake pixel.
  return pixelSize > 0 ? kDistScale / 255.0f * kBakeSize / pixelSize : 0.0f;
}

float TextAtlas::MaxRimPixels(float pixelSize) const {
  // A texel short of the padding, so the rim never reaches the quad's edge and shows as a box.
  return std::max(0.0f, (float(kPadding) - 1.0f) * pixelSize / kBakeSize);
}

bool TextAtlas::BakeTrueType(Face& face, const std::string& path, std::vector<uint8_t>& fontData) {
  stbtt_fontinfo info;
  const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, fontData.data(), offset)) {
    engine::Log::Error("TextAtlas: \"" + path + "\" is not a TrueType font");
    return false;
  }
  const float unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  face.ascent = float(ascent) / unitsPerEm;
  face.descent = float(descent) / unitsPerEm;
  face.lineGap = float(lineGap) / unitsPerEm;
  face.low.fill(-1);
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
  const bool cubic = info.cff.size > 0;  // OpenType outlines: see RasterisedSdf

  const auto bake = [&](int glyphIndex) -> int16_t {
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
    g.advance = float(advance) / unitsPerEm;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        cubic ? RasterisedSdf(info, scale, glyphIndex, kPadding, kOnEdge, kDistScale, &w, &h, &xoff, &yoff)
              : stbtt_GetGlyphSDF(&info, scale, glyphIndex, kPadding, kOnEdge, kDistScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
      glm::ivec2 at = Allocate(w, h);
      for (int y = 0; y < h; ++y) {
        std::copy_n(sdf + y * w, w, pixels_.begin() + (at.y + y) * width_ + at.x);
      }
      g.tx = at.x;
      g.ty = at.y;
      g.w = float(w);
      g.h = float(h);
      g.left = float(xoff);
      g.top = float(-yoff);
    }
    if (sdf && cubic) {
      delete[] sdf;
    } else if (sdf) {
      stbtt_FreeSDF(sdf, nullptr);
    }
    face.glyphs.push_back(g);
    return int16_t(face.glyphs.size() - 1);
  };

  const auto add = [&](uint32_t cp) {
    const int index = stbtt_FindGlyphIndex(&info, int(cp));
    if (index == 0) return;  // the face has no such glyph; the missing glyph stands in
    int16_t slot = bake(index);
    if (cp < 256) {
      face.low[cp] = slot;
    } else {
      face.high.emplace_back(cp, slot);
    }
  };
  for (uint32_t cp = 32; cp < 127; ++cp) add(cp);
  for (uint32_t cp = 160; cp < 256; ++cp) add(cp);
  for (uint32_t cp : kExtraCodepoints) add(cp);
  std::sort(face.high.begin(), face.high.end());
  face.missing = bake(0);  // the face's own "missing" box
  face.low['\t'] = face.low[' '];

  // Kerning for printable ASCII pairs, looked up once here rather than per glyph per frame.
  int glyphOf[95];
  for (int c = 0; c < 95; ++c) glyphOf[c] = stbtt_FindGlyphIndex(&info, 32 + c);
  face.kern.assign(95 * 95, 0.0f);
  for (int a = 0; a < 95; ++a) {
    for (int b = 0; b < 95; ++b) {
      face.kern[size_t(a * 95 + b)] = float(stbtt_GetGlyphKernAdvance(&info, glyphOf[a], glyphOf[b])) / unitsPerEm;
    }
  }
  return !face.glyphs.empty();
}

void TextAtlas::BakeBlockFont(Face& face) {
  // The block font is drawn on a grid of tenths of an em: capitals are 7 high on a baseline at 7,
  // descenders reach 9. Each glyph's distance field is worked out from its boxes directly.
  constexpr float kUnit = kBakeSize / 10.0f;
  face.ascent = 0.9f;
  face.descent = -0.3f;
  face.lineGap = 0;
  face.low.fill(-1);
  face.kern.clear();
  float quads[4 * 4 * 64];  // x, y, z, colour per vertex; a glyph has at most a few dozen boxes
  for (uint32_t cp = 32; cp < 127; ++cp) {
    char text[2] = {char(cp), 0};
    Glyph g;
    g.advance = float(stb_easy_font_width(text)) / 10.0f;
    const int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof(quads));
    if (count > 0) {
      float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
      for (int v = 0; v < count * 4; ++v) {
        bx0 = std::min(bx0, quads[v * 4]);
        bx1 = std::max(bx1, quads[v * 4]);
        by0 = std::min(by0, quads[v * 4 + 1]);
        by1 = std::max(by1, quads[v * 4 + 1]);
      }
      const int w = int(std::ceil((bx1 - bx0) * kUnit)) + 2 * kPadding;
      const int h = int(std::ceil((by1 - by0) * kUnit)) + 2 * kPadding;
      glm::ivec2 at = Allocate(w, h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          // Texel centre in block units, y down like the block font.
          const float px = bx0 + (float(x) + 0.5f - kPadding) / kUnit;
          const float py = by0 + (float(y) + 0.5f - kPadding) / kUnit;
          float d = 1e9f;
          for (int q = 0; q < count; ++q) {
            const float* v = quads + q * 16;
            const float qx0 = std::min(v[0], v[8]), qx1 = std::max(v[0], v[8]);
            const float qy0 = std::min(v[1], v[9]), qy1 = std::max(v[1], v[9]);
            const float dx = std::max(qx0 - px, px - qx1), dy = std::max(qy0 - py, py - qy1);
            const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
            d = std::min(d, outside + std::min(std::max(dx, dy), 0.0f));
          }
          const float value = float(kOnEdge) - d * kUnit * kDistScale;
          pixels_[size_t((at.y + y) * width_ + at.x + x)] = uint8_t(std::clamp(value, 0.0f, 255.0f));
        }
      }
      g.tx = at.x;
      g.ty = at.y;
      g.w = float(w);
      g.h = float(h);
      g.left = bx0 * kUnit - kPadding;
      g.top = (7.0f - by0) * kUnit + kPadding;
    }
    face.glyphs.push_back(g);
    face.low[cp] = int16_t(face.glyphs.size() - 1);
  }
  face.low['\t'] = face.low[' '];
  face.low[0xA0] = face.low[' '];
  face.missing = face.low['?'];
}

glm::ivec2 TextAtlas::Allocate(int w, int h) {
  w = std::min(w, width_);
  if (shelfX_ + w > width_) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  glm::ivec2 at{shelfX_, shelfY_};
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  if (shelfY_ + h > height_) {
    // Grow in steps of 128 rows; the texture height needs no power of two in GL ES 3.
    height_ = (shelfY_ + h + 127) / 128 * 128;
    pixels_.resize(size_t(width_) * size_t(height_), 0);
  }
  return at;
}

void TextAtlas::FinishUVs() {
  if (height_ == 0) {
    height_ = 1;
    pixels_.assign(size_t(width_), 0);
  }
  for (Face& face : faces_) {
    for (Glyph& g : face.glyphs) {
      g.u0 = float(g.tx) / float(width_);
      g.u1 = (float(g.tx) + g.w) / float(width_);
      g.v0 = float(g.ty) / float(height_);
      g.v1 = (float(g.ty) + g.h) / float(height_);
    }
  }
}

const TextAtlas::Glyph& TextAtlas::Find(const Face& face, uint32_t cp) const {
  static const Glyph kNone;
  int16_t index = -1;
  if (cp < 256) {
    index = face.low[cp];
  } else {
    auto it = std::lower_bound(face.high.begin(), face.high.end(), std::pair<uint32_t, int16_t>{cp, int16_t(-1)});
    if (it != face.high.end() && it->first == cp) index = it->second;
  }
  if (index < 0) index = face.missing;
  return index >= 0 ? face.glyphs[size_t(index)] : kNone;
}

float TextAtlas::Kern(const Face& face, uint32_t a, uint32_t b) const {
  if (face.kern.empty() || a < 32 || a > 126 || b < 32 || b > 126) return 0;
  return face.kern[size_t((a - 32) * 95 + (b - 32))];
}

TextAtlas::Line TextAtlas::NextLine(const Face& face, std::string_view text, size_t pos, float wrapEms) const {
  return engine::text_lines::NextLine(text, pos, wrapEms, [&](uint32_t prev, uint32_t cp) {
    return Find(face, cp).advance * (cp == '\t' ? 4.0f : 1.0f) + Kern(face, prev, cp);
  });
}

float TextAtlas::LineHeight(float pixelSize, bool bold, bool display) const {
  const Face& face = FaceOf(bold, display);
  return (face.ascent - face.descent + face.lineGap) * pixelSize;
}

float TextAtlas::MeasureWidth(std::string_view text, float pixelSize, bool bold, bool display) const {
  TextLayout layout;
  layout.pixelSize = pixelSize;
  layout.bold = bold;
  layout.display = display;
  return Measure(text, layout).x;
}

glm::vec2 TextAtlas::Measure(std::string_view text, const TextLayout& layout, float wrapWidth) const {
  const Face& face = FaceOf(layout);
  const float px = std::max(layout.pixelSize, 0.0f);
  if (px <= 0) return {0, 0};
  const float wrapEms = layout.wrap && wrapWidth > 0 ? wrapWidth / px : 0;
  float widest = 0;
  int lines = 0;
  for (size_t pos = 0;;) {
    Line line = NextLine(face, text, pos, wrapEms);
    widest = std::max(widest, line.width);
    ++lines;
    if (line.next >= text.size() && !line.newline) break;
    pos = line.next;
  }
  const float lineHeight = LineHeight(px, layout.bold, layout.display) * layout.lineSpacing;
  return {widest * px, float(lines - 1) * lineHeight + (face.ascent - face.descent) * px};
}

void TextAtlas::Layout(std::string_view text, const engine::Rect& rect, const TextLayout& layout,
                       std::vector<GlyphQuad>& out) const {
  LayoutImpl(text, rect, layout, out, nullptr, nullptr, nullptr);
}

void TextAtlas::LayoutLinks(std::string_view text, const engine::Rect& rect, const TextLayout& layout,
                            const std::vector<engine::TextLink>& links, std::vector<GlyphQuad>& out,
                            std::vector<uint8_t>& inLink, std::vector<engine::TextLinkBox>& boxes) const {
  LayoutImpl(text, rect, layout, out, &links, &inLink, &boxes);
}

void TextAtlas::LayoutImpl(std::string_view text, const engine::Rect& rect, const TextLayout& layout,
                           std::vector<GlyphQuad>& out, const std::vector<engine::TextLink>* links,
                           std::vector<uint8_t>* inLink, std::vector<engine::TextLinkBox>* boxes) const {
  if (text.empty() || layout.pixelSize <= 0) return;
  const Face& face = FaceOf(layout);
  const float px = layout.pixelSize;
  const float k = px / kBakeSize;
  const float wrapEms = layout.wrap && rect.width > 0 ? rect.width / px : 0;
  const glm::vec2 block = Measure(text, layout, rect.width);
  const float lineHeight = LineHeight(px, layout.bold, layout.display) * layout.lineSpacing;
  const float blockTop = rect.y + block.y + (rect.height - block.y) * layout.alignY;
  // Whole-pixel baselines keep small text from shimmering as it moves.
  float baseline = std::round(blockTop - face.ascent * px);
  for (size_t pos = 0;;) {
    Line line = NextLine(face, text, pos, wrapEms);
    float penX = std::round(rect.x + (rect.width - line.width * px) * layout.alignX);
    uint32_t prev = 0;
    // The link under the pen, and where its box on this line began (x0 < 0: none open).
    size_t link = 0;
    float boxX0 = -1, boxX1 = 0;
    const auto closeBox = [&] {
      if (boxes && boxX0 >= 0 && boxX1 > boxX0) {
        boxes->push_back({link, engine::Rect::MinMax({boxX0, baseline + face.descent * px},
                                                     {boxX1, baseline + face.ascent * px})});
      }
      boxX0 = -1;
    };
    for (size_t i = line.begin; i < line.end;) {
      const size_t start = i;
      const uint32_t cp = Decode(text, i);
      if (cp == '\r') continue;
      penX += Kern(face, prev, cp) * px;
      // Which link this character belongs to, if any.
      bool linked = false;
      if (links) {
        for (size_t n = 0; n < links->size(); ++n) {
          if (start >= (*links)[n].begin && start < (*links)[n].end) {
            if (boxX0 >= 0 && n != link) closeBox();
            if (boxX0 < 0) boxX0 = penX;
            link = n;
            linked = true;
            break;
          }
        }
        if (!linked && boxX0 >= 0) closeBox();
      }
      const Glyph& g = Find(face, cp);
      if (g.w > 0 && !IsSpace(cp)) {
        const float x0 = penX + g.left * k, y1 = baseline + g.top * k;
        out.push_back({x0, y1 - g.h * k, x0 + g.w * k, y1, g.u0, g.v0, g.u1, g.v1});
        if (inLink) inLink->push_back(linked ? 1 : 0);
      }
      penX += g.advance * px * (cp == '\t' ? 4.0f : 1.0f);
      if (linked) boxX1 = penX;
      prev = cp;
    }
    closeBox();
    if (line.next >= text.size() && !line.newline) break;
    pos = line.next;
    baseline -= lineHeight;
  }
}

int TextAtlas::BestFitSize(std::string_view text, glm::vec2 rectSize, const TextLayout& layout, int minSize,
                           int maxSize, float pixelsPerUnit) const {
  TextLayout probe = layout;
  return engine::text_lines::LargestFitting(minSize, maxSize, [&](int size) {
    probe.pixelSize = float(size) * pixelsPerUnit;
    glm::vec2 m = Measure(text, probe, rectSize.x);
    return m.x <= rectSize.x + 0.5f && m.y <= rectSize.y + 0.5f;
  });
}

}  // namespace render
