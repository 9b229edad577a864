// FightCaptions: what the match screen says about the blows. A knock-down puts "KNOCK DOWN" on
// the banner, the final blow "K.O." (which stays: nothing after it replaces it), a loaded combo
// its size ("3 HIT COMBO"); every landed move floats its damage up from the point of the blow
// (a blocked one says "BLOCK"), and a heavy blow that lands flashes the screen white. It follows
// both fighters' onBlowTaken and onComboStarted from Start; the handlers are public so the
// screens can be driven without a fight. Times are real time: the slow-motion finish must not
// hold a caption five times as long. Built by the main scene on the match canvas.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/camera.hpp"
#include "engine/canvas.hpp"
#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "game/match/character_move.hpp"

class FightCaptions : public engine::Component {
 public:
  using Component::Component;

  // How long each caption shows, in seconds of real time.
  static constexpr float kKnockDownSeconds = 1.4f;
  static constexpr float kKnockOutSeconds = 2.6f;
  static constexpr float kComboSeconds = 1.1f;
  static constexpr float kNumberSeconds = 0.9f;
  static constexpr float kFlashSeconds = 0.15f;
  // How far a damage number rises over its life, in canvas units.
  static constexpr float kNumberRise = 150.0f;

  engine::Ref<CharacterMove> player, bot;
  engine::Ref<engine::Camera> camera;  // projects the blow's point; the main camera when unset
  engine::Ref<engine::Canvas> canvas;  // its scale turns screen pixels into canvas units
  engine::Ref<engine::Text> banner;    // the big caption, high on the screen
  engine::Ref<engine::Image> flash;    // full-screen white, transparent at rest
  // Pooled damage numbers on a full-screen layer anchored at its bottom left, so an anchored
  // position is a plain canvas point. The oldest is reused when all are in flight.
  std::vector<engine::Ref<engine::Text>> numbers;

  void OnBlowTaken(const BlowTaken& blow);
  void OnComboStarted(int moves);

  // What the banner shows now; empty when hidden.
  std::string bannerText() const;
  float flashAlpha() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Floating {
    float age = 0.0f;
    glm::vec2 from{0.0f};
    glm::vec4 color{1.0f};
  };
  void ShowBanner(const std::string& text, float seconds, glm::vec4 color, int size);
  void FloatNumber(const std::string& text, glm::vec3 where, glm::vec4 color, int size);
  void Place(std::size_t i);

  float _bannerLeft = 0.0f;
  bool _knockedOut = false;
  float _flashLeft = 0.0f;
  std::vector<Floating> _floating;  // one per pooled number
  std::size_t _next = 0;
  engine::ScopedConnection _playerBlow, _botBlow, _playerCombo, _botCombo;
};
