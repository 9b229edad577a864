// PlayerCharacterSelection: puts the player's chosen fighter into the ring. The arena holds one
// model per store fighter (each under a holder carrying its UnitAnimator); at creation every model
// is hidden, the one "SelectedCharacter" names is shown, its animation driver is handed to the
// player's CharacterMove and its portrait goes to the health bar's head image.
#pragma once

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"

class CharacterMove;

class PlayerCharacterSelection : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> characters;  // the arena models, in store order
  engine::Ref<CharacterMove> characterMove;                 // the player fighter, when there is one
  engine::Ref<engine::Image> characterHeadImage;            // the player's portrait
  std::vector<std::string> characterImageList;              // one portrait sprite per fighter
  engine::Ref<engine::GameObject> currentCharacter;         // the model on show

  void Awake() override;
};
