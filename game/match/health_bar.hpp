// HealthBar: a fighter's health and its bar on the match screen — a filled image that eases
// towards the health left, the health as a whole number, and the fighter's portrait beside it.
// The fighter's CharacterMove lowers it when a move lands; the duel fills it at the start of a
// match through CharacterMove::SetHealth. The scene builder wires the image, text and portrait.
#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"

class HealthBar : public engine::Component {
 public:
  float maxHeath = 100;       // maximum health, health points
  float currentHealth = 100;  // health points; may go below 0
  float value = 1;            // target fill, currentHealth / maxHeath; dead at 0 or less
  engine::Ref<engine::Image> progressBar;  // filled image showing the fill
  engine::Ref<engine::Text> ratioText;     // the health as a whole number
  engine::Ref<engine::Image> portrait;     // the fighter's face beside the bar

  // Sets the maximum and the current health to `health` (health points) and fills the bar at once.
  void ResetHealth(float health);
  // Adds `change` (health points, negative for damage) and shows the new fill, at once or eased.
  void ChangeHealth(float change, bool immadiate);
  // Sets the target fill to `val` (0 to 1; below 0 once health is gone) and shows it, at once or
  // eased; an eased update replaces one still running.
  void SetValue(float val, bool immadiate);
  // Shows the sprite named `sprite` as the fighter's portrait.
  void SetPortrait(std::string sprite);

  // The fill shown now, 0 to 1 (below 0 while easing towards a negative value).
  float fill() const { return fill_; }
  // The health as shown: clamped to at least 0 and rounded up ("37.2" shows "38").
  static std::string HealthText(float health);

 private:
  void Show();
  engine::Routine EaseRoutine();

  float fill_ = 1;
  engine::RoutineHandle ease_;
};
