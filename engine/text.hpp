// Text: a Graphic that draws a string (UTF-8) in its rectangle, with a font size, style and an
// alignment inside the rectangle. Labels, counters and the text of input fields are made of it;
// the renderer lays the glyphs out.
#pragma once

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
  // The font's name; empty is the default font.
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
};

}  // namespace engine
