// NewComboScreen: the presentation of a newly unlocked move. A level that unlocks a move stores
// its number as "NewCombo"; the next load of the main scene, while "NewComboDisplay" is behind it,
// holds the match in IDLE and shows this: a canvas over the ring with "NEW MOVE!" and the move's
// name, a camera of its own on a demonstration fighter standing away from the ring (GameManager's
// ShowNewCombo plays the move on it every 1.5 s) and a close button that hands the match back
// (GameManager::CloseNewComboPanel). The main scene builder calls Build once per load; everything
// starts hidden and GameManager::Start shows it.
#pragma once

#include <string>

#include "engine/game_object.hpp"

class GameManager;
struct FighterLook;

namespace NewComboScreen {

// Where the demonstration fighter stands: far enough from the ring that the ring's camera never
// sees it and its camera never sees the ring.
inline constexpr float kStageOffset = 200.0f;

// The name the panel gives the move a "NewCombo" value unlocks (1 to 6); empty for any other value.
std::string MoveName(int combo);

// Builds the panel, its camera and the demonstration fighter in `look`, all hidden, and hands them
// to `gameManager` (null: built but not wired).
void Build(engine::World& world, const FighterLook& look, GameManager* gameManager);

// The panel's close button under `panel`; null when there is none.
engine::GameObject* CloseButton(engine::GameObject* panel);

}  // namespace NewComboScreen
