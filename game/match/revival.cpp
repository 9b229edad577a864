/*
 * Puts the ring back into play in one pass, skipping any fighter, camera or manager that is
 * absent.
 */
#include "game/match/revival.hpp"

#include "game/arena/camera_follow.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/unit_animator.hpp"

namespace Revival {

void WakeUp(CharacterMove* player, CharacterMove* bot, CameraFollow* camera) {
  if (player) {
    if (UnitAnimator* driver = player->animator.Get()) driver->OneMoreTimeWakeUp();
    player->isDead = false;
  }
  if (camera) camera->OneMoreHit();
  if (GameManager* game = GameManager::Existing()) {
    if (game->startPanel) game->startPanel->SetActive(true);
    if (game->failPanel) game->failPanel->SetActive(false);
  }
  // Comes after OneMoreTimeWakeUp, so idle is the last state asked of the player's animator.
  for (CharacterMove* fighter : {player, bot}) {
    if (fighter && fighter->animator) fighter->animator->SetIdle();
  }
}

}  // namespace Revival
