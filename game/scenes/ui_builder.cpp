/*
 * Turns Layout values into live UI objects. MakeImage and MakeText both get their rectangle from
 * MakeRect, which creates the object under its parent and copies the Layout onto it, then add
 * their own component to that object. DisplayFace restyles a text that already exists.
 */
#include "game/scenes/ui_builder.hpp"

#include <algorithm>

#include "engine/canvas_scaler.hpp"
#include "engine/world.hpp"

namespace ui {

Layout Layout::Fill(float margin) {
  Layout l;
  l.anchorMin = {0, 0};
  l.anchorMax = {1, 1};
  // With stretched anchors the size is added to the parent's, so a margin of 20 gives -40: a
  // parent 1080 wide yields a box 1040 wide, centred by the default pivot.
  l.size = {-2 * margin, -2 * margin};
  return l;
}

Layout Layout::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  Layout l;
  l.anchorMin = anchor;
  l.anchorMax = anchor;
  // Sharing the anchor as pivot lines up matching corners: anchor {1, 1} with position {-20, -20}
  // puts the box's top right corner 20 units inside the parent's.
  l.pivot = anchor;
  l.position = position;
  l.size = size;
  return l;
}

engine::Canvas* MakeCanvas(engine::World& world, std::string name, int sortingOrder) {
  engine::GameObject* go = world.CreateGameObject(std::move(name));
  engine::RectTransform::Require(*go);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  scaler->SetMatchWidthOrHeight(0.5f);
  return canvas;
}

engine::RectTransform* MakeRect(engine::GameObject& parent, std::string name, const Layout& layout) {
  engine::GameObject* go = parent.world().CreateGameObject(std::move(name), &parent);
  engine::RectTransform& rect = engine::RectTransform::Require(*go);
  rect.SetAnchorMin(layout.anchorMin);
  rect.SetAnchorMax(layout.anchorMax);
  rect.SetPivot(layout.pivot);
  rect.SetAnchoredPosition(layout.position);
  rect.SetSizeDelta(layout.size);
  return &rect;
}

engine::Image* MakeImage(engine::GameObject& parent, std::string name, const Layout& layout, std::string sprite,
                         glm::vec4 color, bool raycastTarget) {
  engine::RectTransform* rect = MakeRect(parent, std::move(name), layout);
  auto* image = rect->gameObject().AddComponent<engine::Image>();
  image->SetSprite(std::move(sprite));
  image->SetColor(color);
  image->SetRaycastTarget(raycastTarget);
  return image;
}

engine::Text* MakeText(engine::GameObject& parent, std::string name, const Layout& layout, std::string text,
                       int fontSize, glm::vec4 color, engine::TextAnchor alignment) {
  engine::RectTransform* rect = MakeRect(parent, std::move(name), layout);
  auto* label = rect->gameObject().AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(alignment);
  // Labels let taps through, so a caption laid over a button does not block it.
  label->SetRaycastTarget(false);
  return label;
}

void DisplayFace(engine::Text& text) {
  text.SetFont(engine::Text::kDisplayFont);
  // Scaled with the size, so small captions are not swallowed by their outline.
  const float size = static_cast<float>(text.fontSize());
  // The width stays at 2 up to font size 44, then grows: size 88 gives 4. The size is read once,
  // so set it before calling this.
  text.SetOutline({0.04f, 0.03f, 0.07f, 1.0f}, std::max(2.0f, size / 22.0f));
  text.SetShadow({0, 0, 0, 0.55f}, {size / 25.0f, -size / 20.0f});
}

}  // namespace ui
