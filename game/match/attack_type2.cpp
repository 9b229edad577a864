/*
 * Runs a duel as a loop of exchanges. SetUpExchange asks the mode to fill the strip, StartSequance
 * releases it on a tap, each scored icon goes to AddAttackPower, and the exhausted strip leads
 * through AttackDone to Attack. From there the fighters drive the loop: PlayMove hands them Attack
 * and ComboDone as callbacks, and the end of a combo changes the turn and sets up the next
 * exchange. punchPlayer decides whose icons are shown, who strikes and, on a death, who wins. The
 * GameManager's status gates the change of turn, and the exchange generation cancels delayed
 * starts that no longer apply.
 */
#include "game/match/attack_type2.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/canvas_group.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/core/match_context.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/match/attack_item.hpp"
#include "game/match/attack_sequance.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/level_tuning.hpp"
#include "game/match/revival.hpp"
#include "game/match/unit_animator.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"

namespace {

// What a World without the upgrade screen plays with.
constexpr float kStartingHealth = 100.0f;
constexpr float kStartingPower = 35.0f;

// One slot per World: SequenceDuel::Start fills it, OnDestroy empties it and Active reads it.
struct ActiveDuel {
  engine::Ref<SequenceDuel> duel;
};

GameManager* Game() { return GameManager::Existing(); }

// Null both without a LevelManager and with one that has no current level, so callers need a
// single check.
const Level* CurrentLevel() {
  LevelManager* levels = LevelManager::Existing();
  return levels ? levels->current : nullptr;
}

// Read afresh for each move by Strengthen, so a power upgrade bought during the match counts from
// the next move on.
float PlayerPower() {
  UpgradeManager* upgrades = UpgradeManager::Existing();
  return upgrades ? upgrades->playerPower : kStartingPower;
}

}  // namespace

// A score of 0.8 gives factor 0.8 and no block; 0.35 gives factor 1 and a block. A blocked move
// keeps factor 1, so weakening and blocking never combine.
MoveStrength SequenceDuel::PlayerMove(float s) {
  return {(s > 0.35f && s < 1.0f) ? s : 1.0f, s <= 0.35f};
}

// The better the parry, the weaker the bot's move: 0.6 leaves a factor of about 0.4, 0.75 blocks
// it, and 0, a complete miss, lets it through at factor 1.
MoveStrength SequenceDuel::BotMove(float s) {
  return {(s > 0.0f && s < 0.75f) ? 1.0f - s : 1.0f, s >= 0.75f};
}

SequenceDuel* SequenceDuel::Active() {
  engine::World* world = engine::World::Current();
  return world ? world->FrequentStatics<ActiveDuel>().duel.Get() : nullptr;
}

void SequenceDuel::UpgradeHealth() {
  CharacterMove* fighter = player.Get();
  if (!fighter) return;
  UpgradeManager* upgrades = UpgradeManager::Existing();
  fighter->SetHealth(upgrades ? upgrades->playerHealth : kStartingHealth);
}

void SequenceDuel::UpgradePower() {
  if (CharacterMove* fighter = player.Get()) fighter->powerMultiplier = PlayerPower();
}

// Wires the duel up and sets up the first exchange last, because that step needs the fighters, the
// level and the strip's speed in place.
void SequenceDuel::Start() {
  AttackSequance* strip = attackSequance.Get();
  if (strip && !attackSequenceCanvasGroup) attackSequenceCanvasGroup = strip->gameObject().GetComponent<engine::CanvasGroup>();
  if (!cameraFollow) cameraFollow = CameraFollow::Existing();
  // The tuning value is read only for a mode that says it uses it; for the others the short
  // circuit leaves the camera still.
  rotateCamera = ReadsRotateCamera() && ZorvDebugger::Value<int>("Rotate Camera") == 1;
  engine::World::Require().Statics<ActiveDuel>().duel = this;

  engine::Ref<SequenceDuel> self(this);
  if (strip) {
    strip->gameObject().SetActive(true);
    _scored = strip->attack.Connect([self](AttackItem* item) {
      if (self && item) self->AddAttackPower(*item);
    });
    _exhausted = strip->attackDone.Connect([self] {
      if (self) self->AttackDone();
    });
  } else {
    engine::Log::Error(gameObject().name() + ": no attack strip; the duel cannot be played", this);
  }
  auto gameOver = [self] {
    if (self) self->GameOver();
  };
  if (CharacterMove* p = player.Get()) _playerDied = p->onDie.Connect(gameOver);
  if (CharacterMove* b = bot.Get()) _botDied = b->onDie.Connect(gameOver);
  if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
    _healthUpgraded = upgrades->HealthUpgraded.Connect([self] {
      // Once the first start tap has come, a health upgrade no longer sets the fighter's health;
      // power upgrades still apply.
      if (self && !self->oneTimeStart) self->UpgradeHealth();
    });
    _powerUpgraded = upgrades->PowerUpgraded.Connect([self] {
      if (self) self->UpgradePower();
    });
  }

  const Level* level = CurrentLevel();
  if (!level) engine::Log::Warning("SequenceDuel: no current level; the fighters keep their own tuning", this);
  if (player.Get()) {
    UpgradeHealth();
    UpgradePower();
  }
  if (level) LevelTuning::Apply(*level, player.Get(), bot.Get());
  // Read after the level's tuning, so that the base kept for the bot includes whatever the tuning
  // set.
  if (CharacterMove* b = bot.Get()) _enemyPower = b->powerMultiplier;

  // Each landing move carries kHitScale shared among the attacking side's moves of the exchange.
  MatchContext& services = MatchContext::Current();
  services.currentPowerPercente = [self] { return self ? kHitScale : 1.0f; };
  // The count follows the side attacking at the moment of the call. With four icons each landing
  // move carries 1.3 / 4 = 0.325 of full damage; the floor of 1 keeps the divisor from being zero.
  services.howManyHit = [self] { return self ? std::max(1, self->SideIcons(self->punchPlayer)) : 1; };
  _ownsFighterHooks = true;

  if (strip) {
    strip->speed = level ? level->speed : 1.0f;
    strip->Initialize();
    SetUpExchange();
  }
}

void SequenceDuel::OnDestroy() {
  _scored.Disconnect();
  _exhausted.Disconnect();
  _playerDied.Disconnect();
  _botDied.Disconnect();
  _healthUpgraded.Disconnect();
  _powerUpgraded.Disconnect();
  if (engine::World* world = engine::World::Current()) {
    auto& active = world->Statics<ActiveDuel>().duel;
    // Cleared only while it still names this duel, so a duel that has since registered itself
    // stays active.
    if (active.Get() == this) active.Reset();
    if (_ownsFighterHooks) {
      MatchContext& services = world->Statics<MatchContext>();
      services.currentPowerPercente = nullptr;
      services.howManyHit = nullptr;
    }
  }
  _ownsFighterHooks = false;
}

// Hides by transparency and leaves the strip's object active; a hidden strip also stops catching
// the pointer.
void SequenceDuel::ShowStrip(bool shown) {
  if (engine::CanvasGroup* group = attackSequenceCanvasGroup.Get()) {
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(shown);
  }
}

void SequenceDuel::AddIcon(bool playerSide, Hit hit) {
  if (AttackSequance* strip = attackSequance.Get()) strip->AddAttack(playerSide, hit);
  ++_sideIcons[playerSide ? 0 : 1];
}

// Both side counts must be zero before FillStrip, since AddIcon counts up from them. The strip
// stays not ready until StartSequance, so the filled icons wait for the tap.
void SequenceDuel::SetUpExchange() {
  AttackSequance* strip = attackSequance.Get();
  if (!strip) return;
  ++_exchangeGeneration;
  ++exchanges;
  strip->ready = false;
  const Level* level = CurrentLevel();
  if (CharacterMove* p = player.Get()) p->Combo(0, level ? level->playerCombo : std::vector<Hit>{});
  if (CharacterMove* b = bot.Get()) b->Combo(0, level ? level->enemyCombo : std::vector<Hit>{});
  ShowStrip(true);
  strip->ClearAll();
  _sideIcons[0] = _sideIcons[1] = 0;
  if (FillStrip() == 0) {
    // Nothing to score: the strip would never say it is done, and the match would stand still.
    if (tapToStartPanel) tapToStartPanel->SetActive(false);
    _waitingForStart = false;
    PassEmptyExchange();
    return;
  }
  if (tapToStartPanel) tapToStartPanel->SetActive(true);
  _waitingForStart = true;
}

// Only the first tap of an exchange gets past the waiting flag. The match's start time, event and
// status are set once, by the first tap of the match.
void SequenceDuel::StartSequance() {
  if (!_waitingForStart) return;
  AttackSequance* strip = attackSequance.Get();
  if (!strip) return;
  _waitingForStart = false;
  if (!oneTimeStart) {
    oneTimeStart = true;
    levelTimeStart = engine::Time::time();
    LevelManager* levels = LevelManager::Existing();
    EventManager::LevelStarted(levels ? levels->levelIndex : 0);
    if (GameManager* game = Game()) {
      game->MatchStarted();
      if (game->updateButtons) game->updateButtons->SetActive(false);
    }
  }
  strip->ready = true;
  if (tapToStartPanel) tapToStartPanel->SetActive(false);
}

// The delayed start remembers its generation. If it was made in generation 4 and a revival raises
// the number meanwhile, it returns without touching the new exchange.
void SequenceDuel::AttackDone() {
  engine::Ref<SequenceDuel> self(this);
  const int generation = _exchangeGeneration;
  auto act = [self, generation] {
    if (!self || generation != self->_exchangeGeneration) return;
    self->currentAttack = 0;
    self->ShowStrip(false);
    // Leaving WAIT here is what lets AttackType2::ChangeTurn act when the combo ends, as it
    // ignores calls made during WAIT.
    if (GameManager* game = Game()) game->status = GameStatus::START;
    self->Attack();
  };
  GameManager* game = Game();
  if (!game) return;
  game->WaitRun(kActSeconds, act);
}

// Both multipliers go back to their base first, so factors never pile up from move to move. With
// player power 35, scores of 0.8 and then 0.6 give 28 and 21, not 28 and 16.8.
void SequenceDuel::Strengthen(bool playerSide, float s) {
  CharacterMove* p = player.Get();
  CharacterMove* b = bot.Get();
  if (!p || !b) return;
  const float playerPower = PlayerPower();
  if (_enemyPower < 0) _enemyPower = b->powerMultiplier;
  const float enemyPower = _enemyPower;
  p->powerMultiplier = playerPower;
  b->powerMultiplier = enemyPower;
  if (playerSide) {
    const MoveStrength move = PlayerMove(s);
    p->powerMultiplier = move.factor * playerPower;
    if (move.blocked) b->defendCount = 1;
  } else {
    const MoveStrength move = BotMove(s);
    b->powerMultiplier = move.factor * enemyPower;
    if (move.blocked) p->defendCount = 1;
  }
}

void SequenceDuel::PlayMove(bool playerSide) {
  CharacterMove* attacker = playerSide ? player.Get() : bot.Get();
  if (!attacker) return;
  engine::Ref<SequenceDuel> self(this);
  attacker->Attack(
      [self] {
        if (self) self->Attack();
      },
      [self] {
        if (self) self->ComboDone();
      },
      0);
}

// A missing fighter counts as dead, so a change of turn does not go on without both.
bool SequenceDuel::EitherDead() const {
  const CharacterMove* p = player.Get();
  const CharacterMove* b = bot.Get();
  return !p || !b || p->isDead || b->isDead;
}

// Either fighter's death ends up here, and the attacking side is taken as the winner. Clearing the
// waiting flag makes a later start tap do nothing.
void SequenceDuel::GameOver() {
  if (AttackSequance* strip = attackSequance.Get()) strip->ready = false;
  ShowStrip(false);
  if (tapToStartPanel) tapToStartPanel->SetActive(false);
  _waitingForStart = false;
  GameManager* game = Game();
  if (!game) return;
  if (punchPlayer) {
    game->Success();
  } else {
    game->Fail();
  }
}

void SequenceDuel::OneMoreHit(engine::GameObject* oneMoreHitButton) {
  AdsManager* ads = AdsManager::Existing();
  if (!ads || !ads->isAvailabilityRV) {
    engine::Log::Info("OneMoreHit Bastı ama reklam yok!", this);
    return;
  }
  engine::Ref<SequenceDuel> self(this);
  engine::Ref<engine::GameObject> button(oneMoreHitButton);
  ads->ShowRewarded(
      [self, button] {
        if (!self) return;
        CharacterMove* p = self->player.Get();
        CharacterMove* b = self->bot.Get();
        Revival::WakeUp(p, b, self->cameraFollow.Get());
        // WAIT also makes AttackType2::ChangeTurn ignore a combo end that arrives during the walk
        // back.
        if (GameManager* game = Game()) game->status = GameStatus::WAIT;
        if (button) button->SetActive(false);
        // Set before the walk, because SetUpExchange fills the strip for whichever side this
        // names.
        self->punchPlayer = true;
        ++self->_exchangeGeneration;
        // A change of turn still under way no longer counts: the revival walks both back anew.
        SequenceDuel* duel = self.Get();
        duel->_turnChange.Start(*duel, p, b, false, nullptr, [duel] { duel->SetUpExchange(); });
        EventManager::OneMoreHit();
      },
      [] {
        if (GameManager* game = Game()) game->RestartLevel(false);
      });
}

// AttackType2 ---------------------------------------------------------------------------------

int AttackType2::Icons(const std::vector<Hit>& combo) {
  int n = 0;
  for (Hit hit : combo) n += hit != Hit::Reset;
  return n;
}

// Old scores are dropped here, so each exchange starts with an empty list. A combo of two moves
// with a Reset between them returns 2; zero, also the answer without a level, sends SetUpExchange
// to PassEmptyExchange.
int AttackType2::FillStrip() {
  attackPowers.clear();
  const Level* level = CurrentLevel();
  if (!level) return 0;
  const std::vector<Hit>& combo = punchPlayer ? level->playerCombo : level->enemyCombo;
  int added = 0;
  for (Hit hit : combo) {
    if (hit == Hit::Reset) continue;
    AddIcon(punchPlayer, hit);
    ++added;
  }
  return added;
}

// Calls itself through SetUpExchange at most once. If the player's combo is empty the bot's is
// tried; if that is empty too, the nested call finds _passedEmpty set and stops instead of passing
// back and forth without end.
void AttackType2::PassEmptyExchange() {
  const bool bothEmpty = _passedEmpty;
  engine::Log::Error(std::string("AttackType2: the ") + (punchPlayer ? "player's" : "bot's") +
                         " combo has no move but Reset; the exchange passes",
                     this);
  if (bothEmpty) {
    engine::Log::Error("AttackType2: neither combo has a move; the duel cannot go on", this);
    return;
  }
  _passedEmpty = true;
  punchPlayer = !punchPlayer;
  SetUpExchange();
  _passedEmpty = false;
}

void AttackType2::AddAttackPower(const AttackItem& item) { attackPowers.push_back(item.damage); }

// Called once by the delayed start and then by the fighter for its following moves.
void AttackType2::Attack() {
  if (attackPowers.empty()) return;
  const float s = attackPowers[std::size_t(currentAttack)];
  Strengthen(punchPlayer, s);
  PlayMove(punchPlayer);
  // Stops at the last score: with three scores the index runs 0, 1, 2 and stays at 2, so a further
  // call reuses the last one and never reads past the end.
  if (currentAttack < int(attackPowers.size()) - 1) ++currentAttack;
}

// WAIT serves as the lock: the first call sets it and later ones return until the next exchange's
// moves begin. A match already won or lost keeps its status.
void AttackType2::ChangeTurn() {
  GameManager* game = Game();
  if (!game) return;
  if (game->status == GameStatus::WAIT) return;  // the turn is already changing
  if (game->status == GameStatus::SUCCESS || game->status == GameStatus::FAIL) return;
  game->status = GameStatus::WAIT;
  CharacterMove* p = player.Get();
  CharacterMove* b = bot.Get();
  if (p) p->readyForAttack = false;
  if (b) b->readyForAttack = false;
  if (AttackSequance* strip = attackSequance.Get()) strip->ready = false;

  _turnChange.Start(*this, p, b, rotateCamera, cameraFollow.Get(), [this] {
    // Checked after the walk back, since the fighters' state may have changed since the turn began
    // to change.
    if (EitherDead()) return;  // the match is over; the game-over handler decides
    punchPlayer = !punchPlayer;
    SetUpExchange();
  });
}
