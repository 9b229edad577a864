// CheatPanel: builds the testers' cheat panel and its hidden tap area on the start panel, and
// wires CheatManager to the parts above the debug tools: the remote parameter "cheat_button", the
// balance and coin milestones (UpgradeManager, GameManager), the scene reload and the level
// table's length. The panel is GameManager's cheatPanel, so it holds the duel while it is open;
// Escape closes it (QuitPrompt) before anything under it.
//
// Layout, in canvas units of the 1080 × 1920 reference screen: the hidden area lies over the level
// number at the top of the screen; the panel, on a canvas over every other screen (the quit
// question and the new-move presentation too), is a dark sheet with a card in the middle: the
// title, a close button, a row each for coins (field and "ADD") and level (field and "PLAY"),
// the unlock-all button and a line that says what the last control did.
#pragma once

#include "engine/game_object.hpp"

class CheatManager;
class GameManager;
class StoreManager;
class UpgradeManager;

namespace CheatPanel {

// Builds the panel on a canvas of its own and the hidden area on the start panel GameManager
// already holds; the store sells `fighterCount` fighters, and unlocking all goes through `store`
// when there is one. Answers the cheat manager (on the hidden area's object).
CheatManager* Build(engine::World& world, GameManager* gameManager, UpgradeManager* upgrades, StoreManager* store,
                    int fighterCount);

}  // namespace CheatPanel
