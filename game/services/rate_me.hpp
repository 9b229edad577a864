// RateMe: the rating prompt. After a won level it may slide a panel with five stars down from above
// the screen over a darkened backdrop: four or five stars, submitted, send the player to the store
// page and end the offers for good; fewer stars, or closing the panel, only close it, and the offer
// comes back at the first victory at least 48 hours (local wall clock) after the last one. The
// first offer waits for the level number "rateusfirstshown". While the panel is open or closing the
// duel holds its taps (the panel builder hands the backdrop to GameManager as its ratePanel).
//
// A scene object on the game's Singleton base. The panel builder makes it, fills in the panel's
// parts and subscribes LevelDone to the match controller's victory; the panel's buttons call
// RateGame, the star row's buttons its own RateMeStars. The S key opens the panel in development
// builds.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/canvas.hpp"
#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "game/core/singleton.hpp"
#include "game/services/rate_me_stars.hpp"

class RateMe : public Singleton<RateMe> {
 public:
  using Singleton<RateMe>::Singleton;
  using LocalTime = std::chrono::local_seconds;

  // Preference keys; stored data depends on these exact texts.
  static constexpr std::string_view kLastOfferTimeKey = "LastOfferTimeString";
  static constexpr std::string_view kIsRateKey = "isRate";
  // Local wall-clock hours between two offers.
  static constexpr int kOfferGapHours = 48;
  // The lowest star count that sends the player to the store page.
  static constexpr int kStoreStars = 4;

  // Scene settings, filled in by the panel builder.
  engine::Ref<engine::RectTransform> _ratePanel;
  engine::Ref<engine::GameObject> _blocker;  // the full-screen backdrop, shown while open
  engine::Ref<engine::GameObject> _blockerSubmit, _thankYou, _enjoy, _rateUs;
  engine::Ref<RateMeStars> _rateMeStars;

  // True from the start of the opening animation to the end of the closing one.
  bool isOpenPanel = false;
  int rateUsFirstShown = 3;
  LocalTime lastOfferTime{};
  std::string lastOfferTimeString;
  int isRate = 0;
  float posYAnchor = 0;  // the panel's hidden anchored height, canvas units

  // The local wall clock; tests set their own. Defaults to the system clock in the device's zone.
  std::function<LocalTime()> localNow = SystemLocalNow;
  // The victory subscription, made by the panel builder; ends with this component.
  engine::ScopedConnection levelDoneConnection;

  void Awake() override;
  void Update() override;

  // The match controller's victory: offers the panel when the level, the time and isRate allow.
  void LevelDone();
  // True when no offer was stored or the last one lies more than 48 hours back.
  bool CalculateTime();
  // Opens (true) or closes (false) the panel.
  void ShowOffer(bool show);
  // The panel's buttons: true is the submit button, false the close button.
  void RateGame(bool rate);
  // True once the opening animation has brought the panel to the centre (and until it closes).
  bool settled() const { return _settled; }

  // The store page of this application.
  static std::string StorePage();
  // The stored text form of a local time, "2026-12-25 04:53:39", and back; nothing for a text
  // that is not one (a wrong shape, or a date or time that does not exist).
  static std::string TimeText(LocalTime time);
  static std::optional<LocalTime> ParseTime(std::string_view text);
  // Now on the system clock, in the device's zone (UTC when the zone cannot be read).
  static LocalTime SystemLocalNow();

 private:
  engine::Routine Open();
  engine::Routine Close();
  // The anchored position that puts the panel's pivot on the screen pixel `pixel`.
  glm::vec2 AnchoredPositionAt(glm::vec2 pixel) const;
  void SetBlockerColor(glm::vec4 color);

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Image> _blockerImg;
  engine::RoutineHandle _animation;
  bool _settled = false;
};
