// PowerBar: the needle of the power-bar duel and its two captions. The needle's swing is an
// animation (a float parameter "speed", 0 freezes it; a trigger "reset" starts the swing again)
// rotating `indicator` about its x axis; Power reads where it stands: 1 at the centre of the scale,
// 0 at either end. The damage readout shows the player's power multiplier, or the damage of the
// attack just chosen, and follows the upgrades' PowerUpgraded. A Singleton in the main scene;
// AttackType1 drives it.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/animator.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/text_mesh.hpp"
#include "engine/transform.hpp"
#include "game/core/singleton.hpp"

class PowerBar : public Singleton<PowerBar> {
 public:
  using Singleton<PowerBar>::Singleton;

  engine::Ref<engine::Transform> indicator;  // the needle
  float minMaxAngle = 67.5f;                 // half-width of the scale, degrees
  engine::Ref<engine::TextMesh> barText;     // caption ("ATTACK")
  engine::Ref<engine::TextMesh> maxDamageText;  // damage readout
  engine::Ref<engine::Animator> animator;    // drives the needle

  // 1 − |a ÷ minMaxAngle| for the needle's x angle a (degrees, above 180 taken as a − 360).
  float Power() const;
  // Sets the swing's speed (0 freezes the needle) and shows the player's power multiplier.
  void SetSpeed(float speed);
  // Shows the player's power multiplier (after a power upgrade).
  void DamageTextChange();
  // Shows the player's power multiplier × powerValue, truncated to a whole number.
  void SetCurrentDamage(int howManyHit, float powerValue);
  // Starts the needle's swing again.
  void ResetAnimaion();
  // Sets the caption and its colour; nothing without a caption.
  void SetText(const std::string& text, glm::vec4 color);

  // The player's power multiplier as the readout shows it ("35", "35.5").
  static std::string PowerText(float value);

  void Awake() override;
  void Start() override;

 private:
  // Follows the upgrades' power announcement, once there are upgrades.
  void ListenToUpgrades();

  engine::ScopedConnection _powerUpgraded;
};
