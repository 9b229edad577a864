/*
 * Turns the fighters' blow and combo events into short-lived captions. Start hides the widgets,
 * sizes the per-number state and connects the handlers, so it has to run before the first blow
 * arrives. The handlers only set text, colour and a timer. Update then runs those timers down on
 * unscaled time, moves and fades the numbers through Place, and hides whatever has expired.
 */
#include "game/scenes/fight_captions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/rect_transform.hpp"
#include "engine/time.hpp"

namespace {

const glm::vec4 kOutline{0.05f, 0.03f, 0.08f, 1.0f};
const glm::vec4 kDropShadow{0, 0, 0, 0.6f};
const glm::vec4 kKnockDownColor{1.0f, 0.55f, 0.12f, 1.0f};
const glm::vec4 kKnockOutColor{1.0f, 0.18f, 0.14f, 1.0f};
const glm::vec4 kComboColor{1.0f, 0.86f, 0.3f, 1.0f};
const glm::vec4 kHitColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kHeavyColor{1.0f, 0.78f, 0.2f, 1.0f};
const glm::vec4 kBlockColor{0.62f, 0.78f, 1.0f, 1.0f};
// The brightest the flash gets: bright enough to feel, not to hide the blow.
constexpr float kFlashPeak = 0.55f;

void DisplayFace(engine::Text& text) {
  text.SetFont(engine::Text::kDisplayFont);
  text.SetOutline(kOutline, 4.0f);
  text.SetShadow(kDropShadow, {4.0f, -5.0f});
}

}  // namespace

void FightCaptions::Start() {
  if (!camera) camera = engine::Camera::main();
  if (!canvas) canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (banner) {
    DisplayFace(*banner);
    banner->gameObject().SetActive(false);
  }
  if (flash) {
    flash->SetColor({1, 1, 1, 0});
    flash->SetRaycastTarget(false);
  }
  // Slots match numbers by index and are sized only here, so adding to numbers later would make
  // FloatNumber and Place index past the end.
  _floating.assign(numbers.size(), Floating{});
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (engine::Text* number = numbers[i].Get()) {
      DisplayFace(*number);
      number->gameObject().SetActive(false);
      _floating[i].age = kNumberSeconds;
    }
  }
  // The lambdas hold a Ref and test it, so an event that finds the component gone does nothing.
  engine::Ref<FightCaptions> self(this);
  auto blow = [self](const BlowTaken& b) {
    if (self) self->OnBlowTaken(b);
  };
  auto combo = [self](int moves) {
    if (self) self->OnComboStarted(moves);
  };
  if (CharacterMove* p = player.Get()) {
    _playerBlow = p->onBlowTaken.Connect(blow);
    _playerCombo = p->onComboStarted.Connect(combo);
  }
  if (CharacterMove* b = bot.Get()) {
    _botBlow = b->onBlowTaken.Connect(blow);
    _botCombo = b->onComboStarted.Connect(combo);
  }
}

void FightCaptions::OnDestroy() {
  _playerBlow.Disconnect();
  _botBlow.Disconnect();
  _playerCombo.Disconnect();
  _botCombo.Disconnect();
}

void FightCaptions::OnBlowTaken(const BlowTaken& blow) {
  using Outcome = BlowTaken::Outcome;
  // A block returns at once, skipping damage number and flash; the other outcomes break out to
  // share both.
  switch (blow.outcome) {
    case Outcome::Blocked:
      FloatNumber("BLOCK", blow.where, kBlockColor, 60);
      return;
    case Outcome::KnockDown:
      ShowBanner("KNOCK DOWN", kKnockDownSeconds, kKnockDownColor, 120);
      break;
    case Outcome::Death:
      ShowBanner("K.O.", kKnockOutSeconds, kKnockOutColor, 170);
      // Set after ShowBanner, which refuses every caption once this is true; the other order would
      // suppress "K.O." itself.
      _knockedOut = true;
      break;
    case Outcome::Hit:
      break;
  }
  // Rounds to the nearest whole number: 0.4 becomes 0 and floats nothing, 0.5 becomes 1.
  const int shown = static_cast<int>(std::lround(blow.damage));
  if (shown > 0) {
    FloatNumber(std::to_string(shown), blow.where, blow.heavy ? kHeavyColor : kHitColor, blow.heavy ? 112 : 84);
  }
  if (blow.heavy && flash) _flashLeft = kFlashSeconds;
}

void FightCaptions::OnComboStarted(int moves) {
  if (moves < 2) return;  // a single move is no combo
  ShowBanner(std::to_string(moves) + " HIT COMBO", kComboSeconds, kComboColor, 96);
}

// There is one banner and no queue: a new caption replaces the text and restarts the countdown,
// even if the old one had time left.
void FightCaptions::ShowBanner(const std::string& text, float seconds, glm::vec4 color, int size) {
  engine::Text* caption = banner.Get();
  // The knock-out is the last word of the match.
  if (!caption || _knockedOut) return;
  caption->SetText(text);
  caption->SetColor(color);
  caption->SetFontSize(size);
  caption->gameObject().SetActive(true);
  _bannerLeft = seconds;
}

void FightCaptions::FloatNumber(const std::string& text, glm::vec3 where, glm::vec4 color, int size) {
  if (numbers.empty()) return;
  engine::Camera* view = camera.Get();
  // Start may have found no main camera, so look again and keep the result for later blows.
  if (!view) view = (camera = engine::Camera::main()).Get();
  if (!view) return;
  const glm::vec3 screen = view->WorldToScreenPoint(where);
  if (screen.z <= 0.0f) return;  // behind the camera: nowhere to show it
  // Falls back to 1 so the division below is never by zero. At scale 1.5, a blow at pixel 540
  // lands at canvas 360, before the sideways shift.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const std::size_t i = _next;
  // Advances before the null check, so an empty slot loses one number but does not block the next.
  _next = (_next + 1) % numbers.size();
  engine::Text* number = numbers[i].Get();
  if (!number) return;
  // Numbers of one combo land close together; alternate sides so they do not stack.
  const float side = (i % 2 == 0) ? -24.0f : 24.0f;
  _floating[i] = Floating{0.0f, glm::vec2(screen.x, screen.y) / scale + glm::vec2(side, 0.0f), color};
  number->SetText(text);
  number->SetFontSize(size);
  number->gameObject().SetActive(true);
  // Placed right away, so a reused number does not show its previous position or faded colour
  // until the next Update.
  Place(i);
}

void FightCaptions::Place(std::size_t i) {
  engine::Text* number = numbers[i].Get();
  if (!number) return;
  const Floating& f = _floating[i];
  // Halfway through, at 0.45 s, t is 0.5: the rise is 150 * 0.75 = 112.5 and alpha is 1 - 0.1 /
  // 0.6, about 0.83.
  const float t = std::clamp(f.age / kNumberSeconds, 0.0f, 1.0f);
  // Quick rise that slows; full colour for the first 40 %, then fading out.
  const float rise = kNumberRise * (1.0f - (1.0f - t) * (1.0f - t));
  const float alpha = t < 0.4f ? 1.0f : 1.0f - (t - 0.4f) / 0.6f;
  if (auto* rect = number->gameObject().GetComponent<engine::RectTransform>()) {
    rect->SetAnchoredPosition(f.from + glm::vec2(0.0f, rise));
  }
  number->SetColor({f.color.x, f.color.y, f.color.z, f.color.w * alpha});
}

void FightCaptions::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  if (_bannerLeft > 0.0f) {
    _bannerLeft -= dt;
    if (_bannerLeft <= 0.0f && banner) banner->gameObject().SetActive(false);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    engine::Text* number = numbers[i].Get();
    // Being active is what marks a number as in flight; idle ones do not age.
    if (!number || !number->gameObject().activeSelf()) continue;
    _floating[i].age += dt;
    if (_floating[i].age >= kNumberSeconds) {
      number->gameObject().SetActive(false);
      continue;
    }
    Place(i);
  }
  if (engine::Image* white = flash.Get()) {
    // Stops at zero so alpha cannot go negative. With 0.075 s left, alpha is 0.55 * 0.5 = 0.275.
    _flashLeft = std::max(0.0f, _flashLeft - dt);
    white->SetColor({1, 1, 1, kFlashPeak * _flashLeft / kFlashSeconds});
  }
}

std::string FightCaptions::bannerText() const {
  const engine::Text* caption = banner.Get();
  return caption && caption->gameObject().activeSelf() ? caption->text() : std::string();
}

float FightCaptions::flashAlpha() const {
  const engine::Image* white = flash.Get();
  return white ? white->color().w : 0.0f;
}
