// Text: a Graphic that draws a string (UTF-8) in its rectangle, with a font size, style and an
// alignment inside the rectangle. Labels, counters and the text of input fields are made of it;
// the renderer lays the glyphs out.
//
// Links: a string with link tags (`<link="we">our privacy policy</link>`, see text_links.hpp)
// shows without them, its link spans drawn in linkColor() with an underline. LinkAt answers the
// identifier of the link under a screen point. The renderer decides where glyphs go, so it reports
// each frame where it drew every link (PublishLinkLayout), and the hit test uses that while the
// text, its style and its rectangle's size are the ones it was drawn with; otherwise (no renderer
// — tests, autoplay — or a change since the last frame drawn) it uses the engine's approximate
// layout, whose accuracy text_links.hpp describes.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphic.hpp"
#include "engine/rect.hpp"
#include "engine/text_anchor.hpp"
#include "engine/text_links.hpp"

namespace engine {

class Camera;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text final : public Graphic {
 public:
  // The string as set, UTF-8, link tags included.
  const std::string& text() const { return text_; }
  // Malformed link tags leave the string plain, with an error line.
  void SetText(std::string text);
  // The string shown: text() without its link tags (text() itself when it has none).
  const std::string& displayText() const { return parsed_.tagged ? parsed_.shown : text_; }
  // The links of displayText(), in order.
  const std::vector<TextLink>& links() const { return parsed_.links; }
  // True (the default): link tags are read as tags. False: the string is shown exactly as set
  // (an input field's text: what the player types is not markup).
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool value);
  // The colour link spans and their underlines are drawn in (the text's alpha applies too).
  glm::vec4 linkColor() const { return linkColor_; }
  void SetLinkColor(glm::vec4 color) { linkColor_ = color; }
  // The identifier of the link under `screenPoint` (pixels from the bottom left), or nothing.
  // `camera` is the camera the text's canvas is seen through, as the press reports it: null for a
  // screen-space overlay canvas, which is what this engine's canvases are, so it goes unused.
  std::optional<std::string> LinkAt(glm::vec2 screenPoint, const Camera* camera = nullptr) const;
  // The boxes LinkAt tests now, in screen pixels: the drawn ones while they hold, else approximate.
  void LinkBoxes(std::vector<TextLinkBox>& out) const;
  // For the renderer: the link boxes (screen pixels) it drew this text with, laid out in `rect`
  // (screen pixels) at `pixelsPerUnit`. Kept until the text or its style changes; a record of what
  // was drawn, not part of the text, hence const.
  void PublishLinkLayout(const Rect& rect, float pixelsPerUnit, const std::vector<TextLinkBox>& boxes) const;
  // The font's name: empty is the body face, kDisplayFont the poster face for captions and numbers.
  static constexpr const char* kDisplayFont = "Display";
  const std::string& font() const { return font_; }
  void SetFont(std::string name) { font_ = std::move(name); ++layoutGeneration_; }
  // Canvas units; must be above 0 (refused with an error).
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  // Normal, bold, italic or both.
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; ++layoutGeneration_; }
  // The style is bold or bold and italic.
  bool bold() const { return fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic; }
  // Where the text sits in the rectangle.
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; ++layoutGeneration_; }
  // Line height as a multiple of the font's.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; ++layoutGeneration_; }
  // True: the renderer picks the largest size from resizeTextMinSize to resizeTextMaxSize that fits.
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool value) { bestFit_ = value; ++layoutGeneration_; }
  // The smallest and largest sizes best fit may pick, canvas units.
  int resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int size) { bestFitMin_ = size; ++layoutGeneration_; }
  int resizeTextMaxSize() const { return bestFitMax_; }
  void SetResizeTextMaxSize(int size) { bestFitMax_ = size; ++layoutGeneration_; }
  // A rim drawn around every glyph, in canvas units (0: none), and its colour.
  float outlineWidth() const { return outlineWidth_; }
  const glm::vec4& outlineColor() const { return outlineColor_; }
  void SetOutline(glm::vec4 color, float width) { outlineColor_ = color; outlineWidth_ = width; }
  // A copy drawn behind the text, moved by `offset` canvas units (x right, y up); alpha 0: none.
  const glm::vec4& shadowColor() const { return shadowColor_; }
  glm::vec2 shadowOffset() const { return shadowOffset_; }
  void SetShadow(glm::vec4 color, glm::vec2 offset) { shadowColor_ = color; shadowOffset_ = offset; }

 private:
  // Where the renderer last drew the links: boxes relative to the rectangle's bottom-left corner.
  struct DrawnLinks {
    uint64_t generation = 0;  // layoutGeneration_ when drawn; 0: never drawn
    glm::vec2 rectSize{0.0f};
    float pixelsPerUnit = 0;
    std::vector<TextLinkBox> boxes;
  };

  // Reads text_'s link tags again.
  void Parse();

  std::string text_;
  bool richText_ = true;
  ParsedLinkText parsed_;
  glm::vec4 linkColor_{0.35f, 0.65f, 1.0f, 1.0f};
  uint64_t layoutGeneration_ = 1;  // counts changes that move glyphs
  mutable DrawnLinks drawn_;
  std::string font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int bestFitMax_ = 40;
  float outlineWidth_ = 0;
  glm::vec4 outlineColor_{0, 0, 0, 1};
  glm::vec4 shadowColor_{0, 0, 0, 0};
  glm::vec2 shadowOffset_{0, 0};
};

}  // namespace engine
