// Text: a Graphic that draws a string (UTF-8) in its rectangle, with a font size, style and an
// alignment inside the rectangle. Labels, counters and the text of input fields are made of it;
// the renderer lays the glyphs out.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/graphic.hpp"
#include "engine/text_anchor.hpp"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text final : public Graphic {
 public:
  // The string shown, UTF-8.
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The font's name: empty is the body face, kDisplayFont the poster face for captions and numbers.
  static constexpr const char* kDisplayFont = "Display";
  const std::string& font() const { return font_; }
  void SetFont(std::string name) { font_ = std::move(name); }
  // Canvas units; must be above 0 (refused with an error).
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  // Normal, bold, italic or both.
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  // The style is bold or bold and italic.
  bool bold() const { return fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic; }
  // Where the text sits in the rectangle.
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  // Line height as a multiple of the font's.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
  // True: the renderer picks the largest size from resizeTextMinSize to resizeTextMaxSize that fits.
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool value) { bestFit_ = value; }
  // The smallest and largest sizes best fit may pick, canvas units.
  int resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int size) { bestFitMin_ = size; }
  int resizeTextMaxSize() const { return bestFitMax_; }
  void SetResizeTextMaxSize(int size) { bestFitMax_ = size; }
  // A rim drawn around every glyph, in canvas units (0: none), and its colour.
  float outlineWidth() const { return outlineWidth_; }
  const glm::vec4& outlineColor() const { return outlineColor_; }
  void SetOutline(glm::vec4 color, float width) { outlineColor_ = color; outlineWidth_ = width; }
  // A copy drawn behind the text, moved by `offset` canvas units (x right, y up); alpha 0: none.
  const glm::vec4& shadowColor() const { return shadowColor_; }
  glm::vec2 shadowOffset() const { return shadowOffset_; }
  void SetShadow(glm::vec4 color, glm::vec2 offset) { shadowColor_ = color; shadowOffset_ = offset; }

 private:
  std::string text_;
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
