#include "game/scenes/match_screens.hpp"

namespace MatchScreens {

// --- to be filled in ---
void Build(engine::World&, engine::GameObject&, GameManager*, UpgradeManager*, CoinMoveManager*, AttackType1*) {}

}  // namespace MatchScreens
