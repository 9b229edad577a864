#include "render/ad_video_overlay.hpp"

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

// The layout is designed on the phone's portrait screen and scaled to the framebuffer.
constexpr float kDesignWidth = 540;
constexpr float kDesignHeight = 960;

constexpr glm::vec4 kPanelColor{0.04f, 0.05f, 0.08f, 0.97f};
constexpr glm::vec4 kTrackColor{0.22f, 0.24f, 0.30f, 1.0f};
constexpr glm::vec4 kFillColor{0.98f, 0.76f, 0.18f, 1.0f};
constexpr glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDimTextColor{0.72f, 0.75f, 0.82f, 1.0f};
constexpr glm::vec4 kRewardColor{0.45f, 0.92f, 0.45f, 1.0f};
constexpr glm::vec4 kButtonColor{0.92f, 0.92f, 0.95f, 1.0f};
constexpr glm::vec4 kButtonTextColor{0.08f, 0.09f, 0.12f, 1.0f};

// A rectangle of design units `w` x `h` whose centre is `cx`, `cy` (design units from the bottom
// left), on a screen scaled by `s` and shifted by `ox`, `oy` to centre the design area.
engine::Rect Place(float s, float ox, float oy, float cx, float cy, float w, float h) {
  return {ox + (cx - w * 0.5f) * s, oy + (cy - h * 0.5f) * s, w * s, h * s};
}

}  // namespace

AdVideoView DescribeAdVideo(double length, double secondsLeft, bool rewardEarned) {
  AdVideoView view;
  const double left = rewardEarned ? 0.0 : std::clamp(secondsLeft, 0.0, std::max(length, 0.0));
  view.progress = length > 0 ? float(std::clamp(1.0 - left / length, 0.0, 1.0)) : 1.0f;
  if (rewardEarned) {
    view.status = "Reward earned";
    view.closeLabel = "X";
    view.closeIsButton = true;
  } else {
    // Rounded up, so the countdown shows 1 for the last second and never 0 before the reward. The
    // small allowance keeps steps of 1/60 s that sum to a whole second from showing one too many.
    const double whole = std::ceil(left - 1e-6);
    view.countdown = std::to_string(static_cast<long long>(std::max(whole, 1.0)));
    view.closeLabel = "Close";
  }
  return view;
}

AdVideoLayout LayOutAdVideo(int width, int height, bool rewardEarned) {
  const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
  const float s = std::min(w / kDesignWidth, h / kDesignHeight);
  const float ox = (w - kDesignWidth * s) * 0.5f, oy = (h - kDesignHeight * s) * 0.5f;
  AdVideoLayout layout;
  layout.panel = {0, 0, w, h};
  layout.title = Place(s, ox, oy, 270, 760, 460, 56);
  layout.countdown = Place(s, ox, oy, 270, 520, 460, 200);
  layout.bar = Place(s, ox, oy, 270, 360, 420, 22);
  layout.status = Place(s, ox, oy, 270, 520, 460, 80);
  // The close control hugs the screen's own top-right corner, not the design area's.
  const float margin = 18 * s;
  if (rewardEarned) {
    const float size = 64 * s;
    layout.close = {w - margin - size, h - margin - size, size, size};
  } else {
    const float cw = 96 * s, ch = 40 * s;
    layout.close = {w - margin - cw, h - margin - ch, cw, ch};
  }
  // A finger is wider than the small link: the hit area reaches to the corner and a little around.
  const float slack = 12 * s;
  layout.closeHit = engine::Rect::MinMax({layout.close.x - slack, layout.close.y - slack}, {w, h});
  return layout;
}

bool HitsAdVideoClose(glm::vec2 pixel, int width, int height, bool rewardEarned) {
  const engine::Rect hit = LayOutAdVideo(width, height, rewardEarned).closeHit;
  // The corner's own edge pixels count too.
  return pixel.x >= hit.x && pixel.y >= hit.y && pixel.x <= hit.x + hit.width && pixel.y <= hit.y + hit.height;
}

// The overlay's own World: one canvas of images and texts the UI renderer draws. It is only
// current while it is changed or drawn, so the game's World stays the current one otherwise.
struct AdVideoOverlay::Scene : OverlayWorld {
  UiRenderer renderer;
  bool drawable = false;

  engine::Image* panel = nullptr;
  engine::Text* title = nullptr;
  engine::Text* countdown = nullptr;
  engine::Image* track = nullptr;
  engine::Image* fill = nullptr;
  engine::Text* status = nullptr;
  engine::Image* closeButton = nullptr;
  engine::Text* closeText = nullptr;

  Scene() : OverlayWorld("/overlay") {
    engine::WorldScope scope(*world);
    engine::GameObject* canvas = world->CreateGameObject("AdVideoCanvas");
    canvas->AddComponent<engine::Canvas>();
    panel = AddImage(*canvas, "Panel", kPanelColor, "");
    title = AddText(*canvas, "Title", "Rewarded video", kDimTextColor, true);
    countdown = AddText(*canvas, "Countdown", "", kTextColor, true);
    track = AddImage(*canvas, "Track", kTrackColor, "bar");
    track->SetType(engine::Image::Type::Sliced);
    fill = AddImage(*canvas, "Fill", kFillColor, "bar");
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    status = AddText(*canvas, "Status", "Reward earned", kRewardColor, true);
    closeButton = AddImage(*canvas, "CloseButton", kButtonColor, "circle");
    closeText = AddText(*canvas, "CloseText", "", kTextColor, false);
  }

  engine::Image* AddImage(engine::GameObject& parent, const char* name, glm::vec4 color, const char* sprite) {
    auto* image = Child(parent, name).AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    return image;
  }
  engine::Text* AddText(engine::GameObject& parent, const char* name, const char* text, glm::vec4 color, bool bold) {
    auto* label = Child(parent, name).AddComponent<engine::Text>();
    label->SetText(text);
    label->SetColor(color);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetFontStyle(bold ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    return label;
  }

  static void Put(engine::Graphic& graphic, const engine::Rect& rect) {
    engine::RectTransform& t = graphic.rectTransform();
    t.SetAnchoredPosition({rect.x, rect.y});
    t.SetSizeDelta({rect.width, rect.height});
  }
  static void Show(engine::Component& c, bool shown) {
    if (c.gameObject().activeSelf() != shown) c.gameObject().SetActive(shown);
  }

  // Brings the canvas to the video's state on a `width` x `height` screen.
  void Update(const engine::HostOverlay::Video& video, int width, int height) {
    const bool earned = video.rewardEarned;
    const AdVideoView view = DescribeAdVideo(video.length, video.secondsLeft, earned);
    const AdVideoLayout layout = LayOutAdVideo(width, height, earned);
    host.SetScreen({width, height, 160});

    // Past the screen's edges, so the panel's rounded corners stay out of sight.
    const float bleed = 16;
    Put(*panel, {layout.panel.x - bleed, layout.panel.y - bleed, layout.panel.width + 2 * bleed,
                 layout.panel.height + 2 * bleed});
    Put(*title, layout.title);
    title->SetFontSize(int(std::lround(layout.title.height * 0.7f)));
    Show(*countdown, !earned);
    Put(*countdown, layout.countdown);
    countdown->SetText(view.countdown);
    countdown->SetFontSize(int(std::lround(layout.countdown.height * 0.8f)));
    Put(*track, layout.bar);
    Put(*fill, layout.bar);
    fill->SetFillAmount(view.progress);
    Show(*status, earned);
    Put(*status, layout.status);
    status->SetFontSize(int(std::lround(layout.status.height * 0.6f)));

    Show(*closeButton, view.closeIsButton);
    Put(*closeButton, layout.close);
    Put(*closeText, layout.close);
    closeText->SetText(view.closeLabel);
    closeText->SetColor(view.closeIsButton ? kButtonTextColor : kDimTextColor);
    closeText->SetFontStyle(view.closeIsButton ? engine::FontStyle::Bold : engine::FontStyle::Normal);
    closeText->SetFontSize(int(std::lround(layout.close.height * (view.closeIsButton ? 0.6f : 0.55f))));
  }
};

AdVideoOverlay::AdVideoOverlay() = default;

AdVideoOverlay::~AdVideoOverlay() = default;

bool AdVideoOverlay::Init() {
  scene_ = std::make_unique<Scene>();
  scene_->drawable = scene_->renderer.Init();
  return scene_->drawable;
}

void AdVideoOverlay::Shutdown() { scene_.reset(); }

std::optional<engine::HostOverlay::Video> AdVideoOverlay::Video() const {
  if (!source_) return std::nullopt;
  return source_->Showing();
}

bool AdVideoOverlay::Active() const { return Video().has_value(); }

void AdVideoOverlay::Advance(double realSeconds) {
  if (Video()) source_->Advance(realSeconds);
}

bool AdVideoOverlay::HandlePress(glm::vec2 pixel, int width, int height) {
  auto video = Video();
  if (!video) return false;
  if (HitsAdVideoClose(pixel, width, height, video->rewardEarned)) source_->Close();
  return true;
}

bool AdVideoOverlay::CloseVideo() {
  if (!Video()) return false;
  source_->Close();
  return true;
}

void AdVideoOverlay::Draw(int width, int height) {
  if (!scene_ || !scene_->drawable || width <= 0 || height <= 0) return;
  auto video = Video();
  if (!video) return;
  engine::WorldScope scope(*scene_->world);
  scene_->Update(*video, width, height);
  scene_->renderer.Draw(*scene_->world, width, height);
}

}  // namespace render
