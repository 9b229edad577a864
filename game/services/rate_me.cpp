/*
 * Decides after a victory whether to raise the rating panel, animates it and records the outcome.
 * LevelDone checks the level number, the elapsed time and isRate, then ShowOffer restores the
 * panel's parts and starts Open; RateGame reads the star count and starts Close. Both animations
 * share one routine handle, so starting one stops the other, and each takes its starting position
 * and backdrop colour from the current state. Awake has to run first, because it loads the stored
 * record and sets the parked height that Close returns to.
 */
#include "game/services/rate_me.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/common.hpp>

#include "engine/application.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "framework/services/time_zone.hpp"
#include "game/core/match_context.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"

namespace {

using namespace std::chrono;

constexpr float kBackdropOpacity = 0.8f;
constexpr float kClosedScale = 0.6f;

glm::vec4 WithAlpha(glm::vec4 color, float alpha) { return {color.x, color.y, color.z, alpha}; }

// Reads exactly `digits` decimal digits from `text` at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t digits) {
  // Too short a text gives nothing, which also keeps the loop inside the view. Signs and spaces
  // are refused below, so "-1" or " 7" never passes as a number.
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

void RateMe::Awake() {
  _canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (_blocker) _blockerImg = _blocker->GetComponent<engine::Image>();
  if (engine::RectTransform* panel = _ratePanel.Get()) {
    // Parked just above its anchor at the top of the screen, at its closed scale.
    const float height = panel->rect().height;
    // Half the height as scaled: a panel 800 high at scale 0.6 is parked 240 above its anchor.
    posYAnchor = height * 0.5f * panel->transform().localScale().x;
    panel->SetAnchoredPosition({0, posYAnchor});
  }
  rateUsFirstShown = GameParameters::GetInt("rateusfirstshown");

  if (!engine::Prefs::HasKey(kLastOfferTimeKey)) engine::Prefs::SetString(kLastOfferTimeKey, "");
  lastOfferTimeString = engine::Prefs::GetString(kLastOfferTimeKey);
  if (!engine::Prefs::HasKey(kIsRateKey)) engine::Prefs::SetInt(kIsRateKey, 0);
  isRate = engine::Prefs::GetInt(kIsRateKey);
}

void RateMe::Update() {
  // The testers' way to look at the panel without winning a level.
  if (engine::Application::isDebugBuild() && engine::Input::GetKeyDown('s')) ShowOffer(true);
}

void RateMe::LevelDone() {
  const int levelNumber = MatchContext::Current().LevelIndex() + 1;
  // CalculateTime also refreshes lastOfferTime from the stored text when that text parses.
  if (levelNumber < rateUsFirstShown || !CalculateTime() || isRate != 0) return;
  ShowOffer(true);
  // The 48 hours count from the showing, not from the player's answer, so an ignored panel delays
  // the next offer as well. The debug key calls ShowOffer directly and leaves this record alone.
  lastOfferTime = localNow();
  lastOfferTimeString = TimeText(lastOfferTime);
  engine::Prefs::SetString(kLastOfferTimeKey, lastOfferTimeString);
}

bool RateMe::CalculateTime() {
  const std::string stored = engine::Prefs::GetString(kLastOfferTimeKey);
  if (stored.empty()) return true;
  std::optional<LocalTime> last = ParseTime(stored);
  if (!last) {
    // A damaged record must not end the offers for good: it counts as never offered.
    engine::Log::Error("RateMe: \"" + stored.substr(0, 100) + "\" under " + std::string(kLastOfferTimeKey) +
                           " is not a local date and time; counted as never offered",
                       this);
    return true;
  }
  lastOfferTime = *last;
  // The gap must be exceeded: after an offer on the 25th at 10:00:00, the 27th at 10:00:00 is
  // still refused and 10:00:01 is accepted.
  return localNow() - *last > hours(kOfferGapHours);
}

void RateMe::ShowOffer(bool show) {
  // An animation still running would write the same position, scale and colour each frame as the
  // new one.
  StopRoutine(_animation);
  if (!show) {
    _animation = StartRoutine(Close());
    return;
  }
  if (_rateMeStars) _rateMeStars->Reset();
  // Choosing a star hides these three and shows the thanks, and the star row's Reset does not undo
  // that, so it is undone here.
  for (const auto* part : {&_blockerSubmit, &_enjoy, &_rateUs}) {
    if (*part) (*part)->SetActive(true);
  }
  if (_thankYou) _thankYou->SetActive(false);
  if (_blocker) _blocker->SetActive(true);
  _animation = StartRoutine(Open());
}

void RateMe::RateGame(bool rate) {
  // Submitting three stars takes the else branch: the panel closes, isRate stays 0 and later
  // victories can offer again.
  if (rate && _rateMeStars && _rateMeStars->StarsCount() >= kStoreStars) {
    engine::Application::OpenURL(StorePage());
    ShowOffer(false);
    // Both copies are needed: LevelDone tests the field during this session, and the stored value
    // is what the next Awake reads.
    isRate = 1;
    engine::Prefs::SetInt(kIsRateKey, 1);
  } else {
    ShowOffer(false);
  }
  EventManager::RateBoxTap();
}

std::string RateMe::StorePage() { return "market://details?id=" + engine::Application::identifier(); }

engine::Routine RateMe::Open() {
  isOpenPanel = true;
  _settled = false;
  engine::RectTransform* panel = _ratePanel.Get();
  // Whole pixels: a screen 1081 wide gives 540, not 540.5.
  const glm::vec2 centre{std::floor(engine::Screen::width() / 2.0f), std::floor(engine::Screen::height() / 2.0f)};
  const glm::vec2 from = panel ? panel->anchoredPosition() : glm::vec2(0);
  const glm::vec2 to = panel ? AnchoredPositionAt(centre) : glm::vec2(0);
  const glm::vec3 fromScale = panel ? panel->transform().localScale() : glm::vec3(1);
  const glm::vec4 fromColor = _blockerImg ? _blockerImg->color() : glm::vec4(0);
  const glm::vec4 toColor = WithAlpha(fromColor, kBackdropOpacity);
  // Runs for one second of frame time. The state is written before the end test and k is capped at
  // 1, so a last step from 0.99 to 1.006 still lands exactly on the target.
  for (float t = 0;; t += engine::Time::deltaTime()) {
    const float k = std::min(t, 1.0f);
    // Fetched again on each pass, since the panel may have gone while the routine waited for the
    // next frame.
    if (engine::RectTransform* p = _ratePanel.Get()) {
      p->SetAnchoredPosition(glm::mix(from, to, k));
      p->transform().SetLocalScale(glm::mix(fromScale, glm::vec3(1), k));
    }
    SetBlockerColor(glm::mix(fromColor, toColor, k));
    if (t >= 1) break;
    co_await engine::NextFrame{};
  }
  _settled = true;
}

engine::Routine RateMe::Close() {
  _settled = false;
  const glm::vec2 from = _ratePanel ? _ratePanel->anchoredPosition() : glm::vec2(0);
  const glm::vec2 to{0, posYAnchor};
  // Starting from the current colour lets a close that interrupts Open fade on from the darkness
  // reached so far.
  const glm::vec4 fromColor = _blockerImg ? _blockerImg->color() : glm::vec4(0);
  const glm::vec4 toColor = WithAlpha(fromColor, 0);
  for (float t = 0;; t += engine::Time::deltaTime()) {
    const float k = std::min(t, 1.0f);
    if (engine::RectTransform* p = _ratePanel.Get()) {
      p->SetAnchoredPosition(glm::mix(from, to, k));
      p->transform().SetLocalScale(glm::vec3(glm::mix(1.0f, kClosedScale, k)));
    }
    SetBlockerColor(glm::mix(fromColor, toColor, k));
    if (t >= 1) break;
    co_await engine::NextFrame{};
  }
  // The backdrop is switched off only after the fade, and isOpenPanel stays true until then. If a
  // new offer stops this routine midway, neither line runs and the panel still counts as open.
  if (_blocker) _blocker->SetActive(false);
  isOpenPanel = false;
}

glm::vec2 RateMe::AnchoredPositionAt(glm::vec2 pixel) const {
  const engine::RectTransform* panel = _ratePanel.Get();
  const auto* parent = panel ? panel->transform().parent() : nullptr;
  const auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  // Without a parent rectangle there is nothing to convert against, so the pixel is returned
  // unchanged.
  if (!parentRect) return pixel;
  const engine::ResolvedRect& resolved = parentRect->Resolve();
  const engine::Rect screen = resolved.screenRect();
  // The point the anchored position counts from: the anchors' rectangle blended by the pivot.
  const glm::vec2 anchor = glm::mix(panel->anchorMin(), panel->anchorMax(), panel->pivot());
  // For a parent covering 1080 by 1920 pixels from the origin and an anchor at its top centre, the
  // reference is (540, 1920). At scale 2 the pixel (540, 960) then becomes (0, -480).
  const glm::vec2 reference = screen.min() + anchor * screen.size();
  // The lower bound keeps a parent of zero scale from causing a division by zero.
  const glm::vec2 scale = glm::max(resolved.scale, glm::vec2(1e-6f));
  return (pixel - reference) / scale;
}

void RateMe::SetBlockerColor(glm::vec4 color) {
  if (_blockerImg) _blockerImg->SetColor(color);
}

std::string RateMe::TimeText(LocalTime time) {
  // Splits the time at local midnight; the remainder is the time of day, from 00:00:00 to
  // 23:59:59.
  const local_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<RateMe::LocalTime> RateMe::ParseTime(std::string_view text) {
  // "YYYY-MM-DD HH:MM:SS", nothing more and nothing less.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  // The offsets skip the separators checked above: in "2026-12-25 04:53:39" the month starts at 5
  // and the hour at 11.
  const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  // The calendar check refuses days such as 30 February; 24:00:00 and a 60th second are refused
  // too.
  if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  return local_days{date} + hours{*h} + minutes{*mi} + seconds{*s};
}

RateMe::LocalTime RateMe::SystemLocalNow() {
  // Whole seconds, the same precision as the stored text.
  const sys_seconds now = floor<seconds>(system_clock::now());
  std::string error;
  std::optional<Pylon::TimeZone> zone = Pylon::TimeZone::Load(Pylon::TimeZone::LocalId(), error);
  if (!zone) {
    engine::Log::Error("RateMe: the device's time zone could not be read (" + error + "); UTC is used");
    zone = Pylon::TimeZone::Load("UTC", error);
  }
  // If even UTC fails to load, the UTC count is relabelled as local time, so the caller gets a
  // usable value in every case.
  return zone ? zone->ToLocal(now) : local_seconds{now.time_since_epoch()};
}
