// StorePanel: builds the fighter store of the main scene — the stage (a long showroom with a wall
// of light panels, the display stand carrying one model per store fighter in its two holder
// groups, the store's own camera), the panel over it (title, balance, the fighter's name, the
// arrows, buy / use / unlock-by-video, the free-coin offer and the need-more-coins hint, close)
// and the store button on the start panel. It makes the scene's StoreManager, binds the buttons
// to its handlers and sets GameManager's storePanel so the duel holds taps while the store is up.
// Called once by the main scene's builder, after the match screen.
#pragma once

#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "game/arena/fighter_looks.hpp"

class GameManager;
class StoreManager;

namespace StorePanel {

// World x of the showroom, far off the ring and the new-move stage.
inline constexpr float kStageOffset = -300.0f;

// The store; `matchScreen` is hidden while it is open.
StoreManager* Build(engine::World& world, const FighterLooks& looks, GameManager* gameManager,
                    engine::GameObject& matchScreen);

}  // namespace StorePanel
