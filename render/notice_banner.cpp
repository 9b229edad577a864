#include "render/notice_banner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas.hpp"
#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "render/overlay_world.hpp"
#include "render/ui_renderer.hpp"

namespace render {

namespace {

// Designed on the phone's portrait screen like the video overlay, and scaled to the framebuffer.
constexpr float kDesignWidth = 540;
constexpr float kDesignHeight = 960;
constexpr float kFadeSeconds = 0.5f;

constexpr glm::vec4 kPanelColor{0.42f, 0.06f, 0.06f, 0.92f};
constexpr glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

NoticeLayout LayOutNotice(int width, int height) {
  const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
  const float s = std::min(w / kDesignWidth, h / kDesignHeight);
  // Across the screen's own width, below the match's top bar (health, level, coins) and above the
  // fighters, so it hides none of the game's own readouts.
  const float margin = 12 * s;
  const float stripHeight = 76 * s;
  NoticeLayout layout;
  layout.panel = {margin, h - 226 * s - stripHeight, w - 2 * margin, stripHeight};
  const float inset = 14 * s;
  layout.text = {layout.panel.x + inset, layout.panel.y + 6 * s, layout.panel.width - 2 * inset,
                 layout.panel.height - 12 * s};
  return layout;
}

float NoticeOpacity(double secondsLeft) {
  if (secondsLeft <= 0) return 0;
  return static_cast<float>(std::min(1.0, secondsLeft / kFadeSeconds));
}

// The banner's own World: one canvas with the strip and its text. It is only current while it is
// changed or drawn, so the game's World stays the current one otherwise.
struct NoticeBanner::Scene : OverlayWorld {
  UiRenderer renderer;
  bool drawable = false;
  engine::Image* panel = nullptr;
  engine::Text* label = nullptr;

  Scene() : OverlayWorld("/notice") {
    engine::WorldScope scope(*world);
    engine::GameObject* canvas = world->CreateGameObject("NoticeCanvas");
    canvas->AddComponent<engine::Canvas>();
    panel = Child(*canvas, "Panel").AddComponent<engine::Image>();
    panel->SetSprite("panel");
    panel->SetType(engine::Image::Type::Sliced);
    label = Child(*canvas, "Text").AddComponent<engine::Text>();
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetFontStyle(engine::FontStyle::Bold);
    label->SetResizeTextForBestFit(true);
  }


  static void Put(engine::Graphic& graphic, const engine::Rect& rect) {
    engine::RectTransform& t = graphic.rectTransform();
    t.SetAnchoredPosition({rect.x, rect.y});
    t.SetSizeDelta({rect.width, rect.height});
  }

  void Update(const std::string& text, float opacity, int width, int height) {
    const NoticeLayout layout = LayOutNotice(width, height);
    host.SetScreen({width, height, 160});
    Put(*panel, layout.panel);
    panel->SetColor({kPanelColor.x, kPanelColor.y, kPanelColor.z, kPanelColor.w * opacity});
    Put(*label, layout.text);
    label->SetText(text);
    label->SetColor({kTextColor.x, kTextColor.y, kTextColor.z, kTextColor.w * opacity});
    // Two lines fit the strip; a long reason shrinks rather than spills out of it.
    const int size = int(std::lround(layout.text.height * 0.34f));
    label->SetFontSize(size);
    label->SetResizeTextMinSize(std::max(6, size / 2));
    label->SetResizeTextMaxSize(size);
  }
};

NoticeBanner::NoticeBanner() = default;

NoticeBanner::~NoticeBanner() = default;

bool NoticeBanner::Init(std::shared_ptr<UiAtlases> atlases) {
  scene_ = std::make_unique<Scene>();
  scene_->renderer.Share(std::move(atlases));
  scene_->drawable = scene_->renderer.Init();
  return scene_->drawable;
}

void NoticeBanner::Shutdown() { scene_.reset(); }

void NoticeBanner::Show(std::string text, double seconds) {
  text_ = std::move(text);
  secondsLeft_ = std::max(0.0, seconds);
  if (secondsLeft_ == 0) text_.clear();
}

void NoticeBanner::Advance(double realSeconds) {
  if (!Visible() || realSeconds <= 0) return;
  secondsLeft_ -= realSeconds;
  if (secondsLeft_ <= 0) {
    secondsLeft_ = 0;
    text_.clear();
  }
}

void NoticeBanner::Draw(int width, int height) {
  if (!Visible() || !scene_ || !scene_->drawable || width <= 0 || height <= 0) return;
  engine::WorldScope scope(*scene_->world);
  scene_->Update(text_, NoticeOpacity(secondsLeft_), width, height);
  scene_->renderer.Draw(*scene_->world, width, height);
}

}  // namespace render
