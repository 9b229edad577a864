#include "game/progression/coin_move_manager.hpp"

// --- to be filled in ---
void CoinMoveManager::MoveCoins(glm::vec3, glm::vec3, engine::Ref<engine::Text>, int, int, std::function<void()> done) {
  if (done) done();
}
void CoinMoveManager::Start() {}
