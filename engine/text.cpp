/*
 * Keeps a text's parsed links and answers which one lies under a screen point. Changes that move
 * glyphs raise layoutGeneration_, and PublishLinkLayout stamps the renderer's boxes with that
 * number. LinkBoxes reuses those boxes while the stamp and measurements match and otherwise
 * approximates the layout; LinkAt tests whatever it returns.
 */
#include "engine/text.hpp"

#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/rect_transform.hpp"

namespace engine {

namespace {

// Where text sits in its rectangle, as fractions: x 0 left .. 1 right, y 0 bottom .. 1 top.
void Align(TextAnchor anchor, float& x, float& y) {
  // Relies on TextAnchor listing three columns per row, top row first: value 5 gives column 2 and
  // row 1, so x is 1.0 and y is 0.5.
  const int i = static_cast<int>(anchor);
  x = float(i % 3) * 0.5f;
  y = 1.0f - float(i / 3) * 0.5f;
}

}  // namespace

void Text::SetText(std::string text) {
  // Setting the same string again neither parses nor discards the drawn layout.
  if (text == text_) return;
  text_ = std::move(text);
  Parse();
}

void Text::SetSupportRichText(bool value) {
  if (value == richText_) return;
  richText_ = value;
  Parse();
}

void Text::Parse() {
  ++layoutGeneration_;
  if (!richText_ || text_.find('<') == std::string::npos) {
    // The common case (labels, counters): nothing to parse, nothing kept.
    parsed_.tagged = false;
    // An empty list is what lets LinkBoxes and LinkAt return early.
    parsed_.links.clear();
    parsed_.shown.clear();
    return;
  }
  parsed_ = ParseLinkTags(text_);
  if (!parsed_.error.empty()) {
    Log::Error("Text '" + name() + "': " + parsed_.error + "; shown as plain text", this);
    parsed_.shown.clear();  // displayText() is text_ itself
  }
}

void Text::SetFontSize(int size) {
  if (size <= 0) {
    Log::Error("Text '" + name() + "': font size must be above 0, got " + std::to_string(size), this);
    return;
  }
  fontSize_ = size;
  ++layoutGeneration_;
}

void Text::PublishLinkLayout(const Rect& rect, float pixelsPerUnit, const std::vector<TextLinkBox>& boxes) const {
  drawn_.generation = layoutGeneration_;
  drawn_.rectSize = rect.size();
  drawn_.pixelsPerUnit = pixelsPerUnit;
  drawn_.boxes.assign(boxes.begin(), boxes.end());
  // Stored relative to the rectangle's corner so they survive a move: a box at x 130 in a
  // rectangle at 100 is kept as 30, and comes back as 180 once the rectangle is at 150.
  for (TextLinkBox& box : drawn_.boxes) {
    box.rect.x -= rect.x;
    box.rect.y -= rect.y;
  }
}

void Text::LinkBoxes(std::vector<TextLinkBox>& out) const {
  out.clear();
  if (parsed_.links.empty() || !isActiveAndEnabled()) return;
  const ResolvedRect& resolved = rectTransform().Resolve();
  if (!resolved.canvasesEnabled || !resolved.rootCanvas) return;
  const Rect rect = resolved.screenRect();
  const float pixelsPerUnit = resolved.scale.y;
  if (pixelsPerUnit <= 0) return;
  // The drawn layout holds while nothing that moves glyphs changed; the rectangle may have moved.
  const bool drawnHolds = drawn_.generation == layoutGeneration_ &&
                          std::fabs(drawn_.rectSize.x - rect.width) < 0.5f &&
                          std::fabs(drawn_.rectSize.y - rect.height) < 0.5f &&
                          std::fabs(drawn_.pixelsPerUnit - pixelsPerUnit) < 1e-4f;
  if (drawnHolds) {
    for (TextLinkBox box : drawn_.boxes) {
      box.rect.x += rect.x;
      box.rect.y += rect.y;
      out.push_back(box);
    }
    return;
  }
  LinkLayoutParams params;
  params.bold = bold();
  params.display = font_ == kDisplayFont;
  params.lineSpacing = lineSpacing_;
  Align(alignment_, params.alignX, params.alignY);
  int size = fontSize_;
  // Best fit replaces the set size; either way the size is in canvas units until scaled below, so
  // 14 at 2 pixels per unit becomes 28.
  if (bestFit_) size = ApproximateBestFitSize(displayText(), rect.size(), params, bestFitMin_, bestFitMax_, pixelsPerUnit);
  params.pixelSize = float(size) * pixelsPerUnit;
  ApproximateLinkBoxes(displayText(), parsed_.links, rect, params, out);
}

std::optional<std::string> Text::LinkAt(glm::vec2 screenPoint, const Camera* camera) const {
  static_cast<void>(camera);  // overlay canvases: screen points are canvas points
  if (parsed_.links.empty()) return std::nullopt;
  std::vector<TextLinkBox> boxes;
  LinkBoxes(boxes);
  for (const TextLinkBox& box : boxes) {
    // The index fits parsed_.links because a new parse changes the generation, which rules out
    // boxes drawn for an older string.
    if (box.rect.Contains(screenPoint)) return parsed_.links[box.link].id;
  }
  return std::nullopt;
}

}  // namespace engine
