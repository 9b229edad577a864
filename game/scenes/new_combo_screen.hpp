// NewComboScreen: the presentation of a newly unlocked move. A level that unlocks a move stores
// its number as "NewCombo"; the next load of the main scene, while "NewComboDisplay" is behind it,
// holds the match in IDLE and shows this: a canvas over the ring with "NEW MOVE!" and the move's
// name, a camera of its own on a demonstration fighter standing away from the ring (GameManager's
// ShowNewCombo plays the move on it every 1.5 s) and a close button that hands the match back
// (GameManager::CloseNewComboPanel). The main scene builder calls Build once per load; everything
// starts hidden and GameManager::Start shows it.
#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

class GameManager;
struct FighterLook;

namespace NewComboScreen {

// Where the demonstration fighter stands: far enough from the ring that the ring's camera never
// sees it and its camera never sees the ring.
inline constexpr float kStageOffset = 200.0f;

// The name the panel gives the move a "NewCombo" value unlocks (1 to 6); empty for any other value.
std::string MoveName(int combo);

// Builds the panel, its camera and the demonstration fighter in `look`, all hidden, and hands them
// to `gameManager` (null: built but not wired). While the panel is up, the match canvas `matchScreen`
// is hidden under it (its own buttons are switched on by the match start all the same).
void Build(engine::World& world, const FighterLook& look, GameManager* gameManager, engine::GameObject& matchScreen);

// The panel's close button under `panel`; null when there is none.
engine::GameObject* CloseButton(engine::GameObject* panel);

}  // namespace NewComboScreen

// ScreenCover: on the new-move panel. While its object is active the covered canvas is see-through
// and takes no taps, so the presentation's camera shows whole and the match's buttons under it
// cannot be pressed; once it goes, the canvas is back as it was. A canvas group rather than a
// switched-off canvas, because switching the canvas off would stop the routines of what it holds.
class ScreenCover : public engine::Component {
 public:
  using Component::Component;
  engine::Ref<engine::GameObject> covered;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Cover(bool on);
};
