/*
 * Runs an endless exchange of combos as a small state machine: Frame starts a turn, the attack
 * callbacks carry it on, and the walk back frees the next one. If a fighter or the combo tables
 * are missing, Frame only steps the world.
 */
#include "game/scenes/sparring.hpp"

#include "engine/world.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/main_scene.hpp"

Sparring::Sparring(float power) {
  player_ = MainScene::Player();
  bot_ = MainScene::Bot();
  combos_ = Combos::Instance();
  if (!ready()) return;
  for (CharacterMove* f : {player_, bot_}) {
    f->powerMultiplier = power;
    f->SetHealth(1e9f);
  }
  // Passes itself on as the next callback, so the attack continues until comboDone_ is called.
  // Both callbacks hold `this`, so the object must stay in place while they can run.
  attackDone_ = [this] { attacker_->Attack(attackDone_, comboDone_, 0); };
  comboDone_ = [this] {
    // Set before either walk starts, so a callback that fires at once still counts down from 2.
    walking_ = 2;
    player_->MoveToStart([this] { --walking_; });
    bot_->MoveToStart([this] { --walking_; });
    phase_ = 2;
  };
}

void Sparring::Frame(engine::World& world) {
  if (ready() && !combos_->tripleHit.empty()) {
    if (phase_ == 2 && walking_ <= 0) phase_ = 0;
    if (phase_ == 0 && player_->readyForAttack && bot_->readyForAttack) {
      phase_ = 1;
      attacker_ = (turn_ % 2 == 0) ? player_ : bot_;
      GameManager::Instance()->status = GameStatus::START;
      // Turns 0, 1, 2 go to the player, the bot and the player again, while the combo index wraps
      // at the table's size.
      attacker_->Combo(0, combos_->tripleHit[std::size_t(turn_) % combos_->tripleHit.size()].combo);
      ++turn_;
      attacker_->Attack(attackDone_, comboDone_, 0);
    }
  }
  world.Step();
}
