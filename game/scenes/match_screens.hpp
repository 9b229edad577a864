// MatchScreens: the main scene's interface around the ring — the start panel's upgrade buttons
// (price, coin or video icon, the count in the caption) and balance, the victory screen (the
// multiplier button with its x5…x2 faces and video icon, the no-thanks button), the defeat screen
// (one more hit, then "No, Thanks" or "RETRY"), the coin images and the blocker of the coin flight.
// It wires the widgets into GameManager, UpgradeManager and CoinMoveManager and the buttons to
// their handlers.
#pragma once

#include "engine/game_object.hpp"

class AttackType1;
class CoinMoveManager;
class GameManager;
class UpgradeManager;

namespace MatchScreens {

// Builds the screens under the match canvas `screen` (whose start panel GameManager already holds).
void Build(engine::World& world, engine::GameObject& screen, GameManager* gameManager, UpgradeManager* upgrades,
           CoinMoveManager* coins, AttackType1* duel);

}  // namespace MatchScreens
