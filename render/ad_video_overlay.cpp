#include "render/ad_video_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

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
constexpr float kPi = 3.14159265f;

constexpr glm::vec4 kTrackColor{0.10f, 0.06f, 0.20f, 1.0f};
constexpr glm::vec4 kFillColor{0.98f, 0.76f, 0.18f, 1.0f};
constexpr glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDimTextColor{0.72f, 0.75f, 0.82f, 1.0f};
constexpr glm::vec4 kRewardColor{0.45f, 0.92f, 0.45f, 1.0f};
constexpr glm::vec4 kButtonColor{0.92f, 0.92f, 0.95f, 1.0f};
constexpr glm::vec4 kButtonTextColor{0.08f, 0.09f, 0.12f, 1.0f};
constexpr glm::vec4 kBadgeColor{0.03f, 0.02f, 0.08f, 0.85f};
constexpr glm::vec4 kInk{0.16f, 0.02f, 0.26f, 1.0f};  // the brand's dark purple, for outlines

// The advertisement: Zappo, a sparkling citrus soda that exists only here. Its backdrop drifts
// between two deep violets (dark enough that the white countdown and close link always read on
// it), a lime can bobs in a pulsing glow, bubbles rise, stars twinkle and the slogans take turns.
constexpr glm::vec4 kBackdropA{0.07f, 0.03f, 0.28f, 1.0f};
constexpr glm::vec4 kBackdropB{0.30f, 0.04f, 0.40f, 1.0f};
constexpr glm::vec4 kCanColor{0.58f, 0.93f, 0.18f, 1.0f};
constexpr glm::vec4 kRimColor{0.80f, 0.82f, 0.86f, 1.0f};
constexpr glm::vec4 kLabelColor{1.0f, 0.97f, 0.88f, 1.0f};
constexpr glm::vec4 kLogoColor{1.0f, 0.84f, 0.10f, 1.0f};
constexpr const char* kSlogans[] = {"ZERO DULL. ALL ZING.", "NOW WITH 40% MORE FIZZ", "ASK FOR IT BY NAME"};
constexpr float kSloganSeconds = 3.0f;
constexpr int kBubbles = 14;
constexpr int kStars = 4;

// A rectangle of design units `w` x `h` whose centre is `cx`, `cy` (design units from the bottom
// left), on a screen scaled by `s` and shifted by `ox`, `oy` to centre the design area.
engine::Rect Place(float s, float ox, float oy, float cx, float cy, float w, float h) {
  return {ox + (cx - w * 0.5f) * s, oy + (cy - h * 0.5f) * s, w * s, h * s};
}

// A fixed number in [0, 1) for element `i`, draw `k`: the bubbles' and stars' own paths.
float Unit(int i, int k) {
  std::uint32_t x = std::uint32_t(i) * 0x9E3779B9u + std::uint32_t(k) * 0x85EBCA6Bu + 0x27D4EB2Fu;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return float(x >> 8) / 16777216.0f;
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
  // The controls hug the screen's own corners and edges, not the design area's: the countdown
  // badge top left, the close control top right, the progress bar along the bottom.
  const float margin = 18 * s;
  const float badge = 64 * s;
  layout.countdown = {margin, h - margin - badge, badge, badge};
  layout.title = Place(s, ox, oy, 270, 0, 200, 30);
  layout.title.y = h - margin - (badge + layout.title.height) * 0.5f;
  layout.bar = {margin, margin, w - 2 * margin, 10 * s};
  layout.status = Place(s, ox, oy, 270, 0, 420, 56);
  layout.status.y = layout.bar.y + layout.bar.height + 14 * s;
  const float stageTop = layout.countdown.y - 10 * s, stageBottom = layout.status.y + layout.status.height + 10 * s;
  layout.stage = {0, stageBottom, w, std::max(stageTop - stageBottom, 0.0f)};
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
  engine::Image* glowOuter = nullptr;
  engine::Image* glowInner = nullptr;
  std::vector<engine::Image*> bubbles;
  std::vector<engine::Image*> stars;
  engine::Image* canBody = nullptr;
  engine::Image* canTop = nullptr;
  engine::Image* canBottom = nullptr;
  engine::Image* canLabel = nullptr;
  engine::Image* canShine = nullptr;
  engine::Text* canName = nullptr;
  engine::Text* logo = nullptr;
  engine::Text* product = nullptr;
  engine::Text* slogan = nullptr;
  engine::Text* title = nullptr;
  engine::Image* badge = nullptr;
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
    // Back to front: the backdrop, the glow, the bubbles, the can, the stars, the type, and the
    // video's own controls over everything.
    panel = AddImage(*canvas, "Panel", kBackdropA, "");
    glowOuter = AddImage(*canvas, "GlowOuter", {1.0f, 0.35f, 0.75f, 0.22f}, "circle");
    glowInner = AddImage(*canvas, "GlowInner", {1.0f, 0.80f, 0.30f, 0.30f}, "circle");
    for (int i = 0; i < kBubbles; ++i) {
      bubbles.push_back(AddImage(*canvas, "Bubble", {1, 1, 1, 0.35f + 0.3f * Unit(i, 0)}, "circle"));
    }
    canBody = AddImage(*canvas, "CanBody", kCanColor, "button");
    canLabel = AddImage(*canvas, "CanLabel", kLabelColor, "");
    canTop = AddImage(*canvas, "CanTop", kRimColor, "bar");
    canTop->SetType(engine::Image::Type::Sliced);
    canBottom = AddImage(*canvas, "CanBottom", kRimColor, "bar");
    canBottom->SetType(engine::Image::Type::Sliced);
    canShine = AddImage(*canvas, "CanShine", {1, 1, 1, 0.35f}, "bar");
    canShine->SetType(engine::Image::Type::Sliced);
    canName = AddText(*canvas, "CanName", "ZAPPO", kInk, false);
    canName->SetFont(engine::Text::kDisplayFont);
    for (int i = 0; i < kStars; ++i) stars.push_back(AddImage(*canvas, "Star", {1, 0.95f, 0.6f, 1}, "star"));
    logo = AddText(*canvas, "Logo", "ZAPPO!", kLogoColor, false);
    logo->SetFont(engine::Text::kDisplayFont);
    logo->SetOutline(kInk, 5);
    logo->SetShadow({0, 0, 0, 0.55f}, {5, -6});
    product = AddText(*canvas, "Product", "SPARKLING CITRUS SODA", kTextColor, false);
    product->SetFont(engine::Text::kDisplayFont);
    product->SetShadow({0, 0, 0, 0.5f}, {2, -3});
    slogan = AddText(*canvas, "Slogan", kSlogans[0], {0.55f, 1.0f, 0.35f, 1}, false);
    slogan->SetFont(engine::Text::kDisplayFont);
    slogan->SetOutline(kInk, 3);

    title = AddText(*canvas, "Title", "Rewarded video", kDimTextColor, true);
    badge = AddImage(*canvas, "CountdownBadge", kBadgeColor, "circle");
    countdown = AddText(*canvas, "Countdown", "", kTextColor, false);
    countdown->SetFont(engine::Text::kDisplayFont);
    track = AddImage(*canvas, "Track", kTrackColor, "bar");
    track->SetType(engine::Image::Type::Sliced);
    fill = AddImage(*canvas, "Fill", kFillColor, "bar");
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    status = AddText(*canvas, "Status", "Reward earned", kRewardColor, false);
    status->SetFont(engine::Text::kDisplayFont);
    status->SetOutline({0.02f, 0.12f, 0.02f, 1}, 3);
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

  // The advertisement `t` seconds in, inside `stage`, scaled by `s` (pixels per design unit).
  void Animate(float t, const engine::Rect& stage, float s) {
    const float cx = stage.x + stage.width * 0.5f;
    const float mid = stage.y + stage.height * 0.5f;
    const auto at = [&](float x, float y, float w, float h) {  // design units around the stage's centre
      return engine::Rect{cx + (x - w * 0.5f) * s, mid + (y - h * 0.5f) * s, w * s, h * s};
    };
    // The backdrop breathes between its two violets every few seconds.
    const float drift = 0.5f - 0.5f * std::cos(t * 2.0f * kPi / 6.0f);
    panel->SetColor(kBackdropA + (kBackdropB - kBackdropA) * drift);

    const float canY = -40 + 14 * std::sin(t * 2.4f);
    const float pulse = 1.0f + 0.08f * std::sin(t * 4.0f);
    Put(*glowOuter, at(0, canY, 420 * pulse, 420 * pulse));
    Put(*glowInner, at(0, canY, 260 * (2.0f - pulse), 260 * (2.0f - pulse)));

    // Bubbles rise through the stage at speeds of their own and come round again from below.
    const float rise = stage.height / std::max(s, 1e-3f) + 60;
    for (int i = 0; i < kBubbles; ++i) {
      const float size = 12 + 26 * Unit(i, 1);
      const float speed = 60 + 90 * Unit(i, 2);
      const float y = std::fmod(Unit(i, 3) * rise + t * speed, rise) - rise * 0.5f;
      const float x = (Unit(i, 4) - 0.5f) * 440 + 14 * std::sin(t * (1.5f + Unit(i, 5)) + 6.0f * Unit(i, 6));
      Put(*bubbles[std::size_t(i)], at(x, y, size, size));
    }

    // The can: a slight squash at the bottom of each bob, so it looks like it bounces.
    const float squash = 1.0f - 0.04f * std::cos(t * 2.4f);
    const float cw = 150 * (2.0f - squash), ch = 270 * squash;
    Put(*canBody, at(0, canY, cw, ch));
    Put(*canLabel, at(0, canY + 10, cw, ch * 0.38f));
    Put(*canTop, at(0, canY + ch * 0.5f, cw * 0.92f, 18));
    Put(*canBottom, at(0, canY - ch * 0.5f, cw * 0.92f, 18));
    Put(*canShine, at(-cw * 0.28f, canY, 16, ch * 0.8f));
    Put(*canName, at(0, canY + 10, cw, ch * 0.3f));
    canName->SetFontSize(int(std::lround(ch * 0.27f * s)));

    for (int i = 0; i < kStars; ++i) {
      const float twinkle = 0.5f + 0.5f * std::sin(t * (3.0f + Unit(i, 7) * 2.0f) + 6.28f * Unit(i, 8));
      const float size = (20 + 26 * twinkle) * (0.8f + 0.4f * Unit(i, 9));
      const float x = (i % 2 ? 1.0f : -1.0f) * (120 + 50 * Unit(i, 10));
      const float y = canY + (i < 2 ? 90.0f : -60.0f) + 40 * Unit(i, 11);
      Put(*stars[std::size_t(i)], at(x, y, size, size));
      stars[std::size_t(i)]->SetColor({1, 0.95f, 0.6f, 0.35f + 0.65f * twinkle});
    }

    // The type: the logo pops in and then keeps a beat, the product line slides in from the right,
    // the slogans take turns.
    const float pop = std::min(t / 0.35f, 1.0f);
    const float logoSize = 130 * (0.6f + 0.4f * pop) * (1.0f + 0.03f * std::sin(t * 4.0f));
    Put(*logo, at(0, 250, 520, 150));
    logo->SetFontSize(int(std::lround(logoSize * s)));
    const float slide = std::max(0.0f, 1.0f - t / 0.6f);
    Put(*product, at(540 * slide * slide, 160, 520, 50));
    product->SetFontSize(int(std::lround(40 * s)));
    const int turn = int(t / kSloganSeconds) % int(std::size(kSlogans));
    slogan->SetText(kSlogans[turn]);
    const float phase = std::fmod(t, kSloganSeconds);
    const float fade = std::clamp(std::min(phase / 0.25f, (kSloganSeconds - phase) / 0.25f), 0.0f, 1.0f);
    slogan->SetColor({0.55f, 1.0f, 0.35f, fade});
    Put(*slogan, at(0, -250, 520, 56));
    slogan->SetFontSize(int(std::lround(44 * s)));
  }

  // Brings the canvas to the video's state on a `width` x `height` screen, `t` seconds in.
  void Update(const engine::HostOverlay::Video& video, int width, int height, float t) {
    const bool earned = video.rewardEarned;
    const AdVideoView view = DescribeAdVideo(video.length, video.secondsLeft, earned);
    const AdVideoLayout layout = LayOutAdVideo(width, height, earned);
    host.SetScreen({width, height, 160});
    const float s = std::min(float(width) / kDesignWidth, float(height) / kDesignHeight);

    // Past the screen's edges, so the panel's rounded corners stay out of sight.
    const float bleed = 16;
    Put(*panel, {layout.panel.x - bleed, layout.panel.y - bleed, layout.panel.width + 2 * bleed,
                 layout.panel.height + 2 * bleed});
    Animate(t, layout.stage, s);
    Put(*title, layout.title);
    title->SetFontSize(int(std::lround(layout.title.height * 0.6f)));
    Show(*badge, !earned);
    Show(*countdown, !earned);
    Put(*badge, layout.countdown);
    Put(*countdown, layout.countdown);
    countdown->SetText(view.countdown);
    countdown->SetFontSize(int(std::lround(layout.countdown.height * 0.62f)));
    Put(*track, layout.bar);
    Put(*fill, layout.bar);
    fill->SetFillAmount(view.progress);
    Show(*status, earned);
    Put(*status, layout.status);
    status->SetFontSize(int(std::lround(layout.status.height * 0.8f)));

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

bool AdVideoOverlay::Init(std::shared_ptr<UiAtlases> atlases) {
  scene_ = std::make_unique<Scene>();
  scene_->renderer.Share(std::move(atlases));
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
  if (!Video()) return;
  source_->Advance(realSeconds);
  clock_ += std::max(realSeconds, 0.0);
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

void AdVideoOverlay::Skip() {
  const bool up = Video().has_value();
  if (up && !shown_) clock_ = 0;
  shown_ = up;
}

void AdVideoOverlay::Draw(int width, int height) {
  if (!scene_ || !scene_->drawable || width <= 0 || height <= 0) return;
  auto video = Video();
  if (!video) {
    shown_ = false;
    return;
  }
  if (!shown_) clock_ = 0;  // a new video starts its advertisement from the top
  shown_ = true;
  // The overlay's own clock goes on after the reward, while the viewer decides to close; a host
  // that does not play the video on still shows it at the point the video has reached.
  const double played = std::clamp(video->length - video->secondsLeft, 0.0, std::max(video->length, 0.0));
  engine::WorldScope scope(*scene_->world);
  scene_->Update(*video, width, height, float(std::max(clock_, played)));
  scene_->renderer.Draw(*scene_->world, width, height);
}

}  // namespace render
