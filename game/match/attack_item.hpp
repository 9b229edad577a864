// AttackItem: one icon of the attack strip (AttackSequance). Its first child carries the round
// background (`bgImage`), its second the symbol (`image`): a glove for a player attack, a shield
// for a bot attack the player parries. The background's tint tells the icon's state: waiting,
// current, or the band of the score it got. Pooled under "B_AttackItem".
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/component.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "game/match/hit.hpp"

class AttackItem : public engine::Component {
 public:
  using Component::Component;

  bool attack = false;  // true: a player attack; false: a bot attack to parry
  float damage = 0;     // score of the tap, set by SetDamage
  bool done = false;    // scored
  Hit hit = Hit::Punch;  // the move this icon stands for, passed through unchanged

  std::string attackSprite = "fist";     // symbol of a player attack
  std::string defenceSprite = "shield";  // symbol of a bot attack

  // Background tints: waiting, current, and the four score bands.
  glm::vec4 notReady{0.55f, 0.57f, 0.62f, 1.0f};
  glm::vec4 ready{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 red{0.90f, 0.16f, 0.14f, 1.0f};
  glm::vec4 orange{1.0f, 0.55f, 0.10f, 1.0f};
  glm::vec4 yellow{1.0f, 0.86f, 0.15f, 1.0f};
  glm::vec4 green{0.25f, 0.85f, 0.30f, 1.0f};

  engine::Ref<engine::Image> bgImage;  // child 0
  engine::Ref<engine::Image> image;    // child 1

  // Marks the icon as a player attack (true) or a bot attack: symbol and `attack`, background
  // `notReady`.
  void SetAttackType(bool atck);
  // The icon takes the next tap: background `ready`, `done` cleared.
  void SetReady();
  // Scores the icon: `damage` = d, `done` = true, background by band: d <= 0 red, below 0.25
  // orange, below 0.5 yellow, else green.
  void SetDamage(float d);

  void Awake() override;

 private:
  // Finds the two images on the first two children when the builder left them unset.
  void FindImages();
};
