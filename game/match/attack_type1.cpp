/*
 * Runs the power-bar duel, in which player and bot take turns, and picks which duel mode plays. A
 * press, or a short delay on the bot's turn, leads to CalculateCombo; its routine turns a power
 * from 0 to 1 into a combo, PlayCombo plays it move by move, and ChangeTurn hands over to
 * ChangeAttachTurn, which starts the next turn. The match status is the gate: WAIT lets an attack
 * begin, START marks one under way, and SUCCESS or FAIL stops the turns until a revival.
 * `punchPlayer` tells whose turn it is and, when a fighter dies, who won.
 */
#include "game/match/attack_type1.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/match/attack_type2.hpp"
#include "game/match/attack_type3.hpp"
#include "game/match/character_move.hpp"
#include "game/match/combos.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/level_tuning.hpp"
#include "game/match/revival.hpp"
#include "game/match/power_bar.hpp"
#include "game/match/unit_animator.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"

namespace {

// The bar's caption on the player's turn.
const glm::vec4 kAttackRed{1.0f, 0.16f, 0.12f, 1.0f};
// Seconds of game time the damage readout shows before the player's combo, before the bot's
// combo, and between the walk back and the bot's attack.
constexpr float kReadoutSeconds = 1.0f;
constexpr float kBotComboDelay = 0.2f;
constexpr float kBotTurnDelay = 0.25f;
// What a World without the upgrade screen plays with.
constexpr float kStartingHealth = 100.0f;
constexpr float kStartingPower = 35.0f;

// Found, never made: a duel in a World without a match controller simply does not act.
GameManager* Game() { return GameManager::Existing(); }

const Level* CurrentLevel() {
  LevelManager* levels = LevelManager::Existing();
  return levels ? levels->current : nullptr;
}

float LevelSpeed() {
  const Level* level = CurrentLevel();
  return level ? level->speed : 1.0f;
}

// The panels that hold the press while open: the quit question, the store, settings, rating and
// cheat panels.
bool AnyPanelOpen() {
  GameManager* game = Game();
  return game && game->AnyPanelOpen();
}

}  // namespace

PowerBand AttackType1::Band(float p) {
  // The bounds are compared as floats, as the needle's power is one.
  const int comboCount = (p >= 0.0f && p < 0.81f) ? 2 : 3;
  // Power 0.3 gives 2 moves with 1 defended, so 1 hit; 0.6 gives 2 moves and 2 hits; 0.9 gives 3
  // moves and 3 hits.
  const int defendCount = (p >= 0.0f && p < 0.45f) ? 1 : 0;
  return {comboCount, defendCount, comboCount - defendCount};
}

float AttackType1::CalculatePowerPercente(float power) {
  if (power >= 0.0f && power < 0.27f) return 0.0f;
  // Each test relies on the ones above having failed, so only upper bounds are needed: 0.5 passes
  // 0.46 and gives 0.6, and 0.81 gives 1.
  if (power < 0.46f) return 0.4f;
  if (power < 0.62f) return 0.6f;
  if (power < 0.81f) return 0.8f;
  return 1.0f;
}

float AttackType1::PowerPercente(float p) const {
  // A curve with keys takes precedence; the fixed steps serve when none was authored.
  return powerCurve.length() > 0 ? powerCurve.Evaluate(p) : CalculatePowerPercente(p);
}

// Runs at the start and again on each health upgrade, so an upgrade bought during the duel reaches
// the fighter at once.
void AttackType1::UpgradeHealth() {
  CharacterMove* fighter = player.Get();
  if (!fighter) return;
  UpgradeManager* upgrades = UpgradeManager::Existing();
  fighter->SetHealth(upgrades ? upgrades->playerHealth : kStartingHealth);
}

void AttackType1::UpgradePower() {
  CharacterMove* fighter = player.Get();
  if (!fighter) return;
  UpgradeManager* upgrades = UpgradeManager::Existing();
  fighter->powerMultiplier = upgrades ? upgrades->playerPower : kStartingPower;
}

bool AttackType1::AttackTurnOpen() const {
  // The needle flag closes the turn as soon as an attack has frozen the bar, and stays false when
  // there is no bar.
  if (!punchPlayer || !_needleSwinging) return false;
  GameManager* game = Game();
  if (!game || game->status != GameStatus::WAIT) return false;
  return !AnyPanelOpen();
}

bool AttackType1::PlayerMayAttack() const { return AttackTurnOpen() && !GameManager::IsPointerOverUIElement(); }

void AttackType1::Start() {
  oneTimeStart = false;
  if (!cameraFollow) cameraFollow = CameraFollow::Existing();
  // A missing tuning store reads as 0, which leaves the camera rotation off.
  rotateCamera = ZorvDebugger::Value<int>("Rotate Camera") == 1;

  ShowPowerBar();

  // The callbacks hold a reference and not `this`, so an event that arrives after the duel is gone
  // does nothing.
  engine::Ref<AttackType1> self(this);
  auto gameOver = [self] {
    if (self) self->GameOver();
  };
  if (CharacterMove* p = player.Get()) _playerDied = p->onDie.Connect(gameOver);
  if (CharacterMove* b = bot.Get()) _botDied = b->onDie.Connect(gameOver);
  if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
    _healthUpgraded = upgrades->HealthUpgraded.Connect([self] {
      if (self) self->UpgradeHealth();
    });
    _powerUpgraded = upgrades->PowerUpgraded.Connect([self] {
      if (self) self->UpgradePower();
    });
  }

  const Level* level = CurrentLevel();
  if (!level) engine::Log::Warning("AttackType1: no current level; the fighters keep their own tuning", this);
  if (player.Get()) {
    UpgradeHealth();
    UpgradePower();
  }
  // Applied after the upgrades, so whatever the level sets on the player has the last word.
  if (level) LevelTuning::Apply(*level, player.Get(), bot.Get());

  // The fighters' damage formula reads the attack under way from this duel.
  MatchContext& services = MatchContext::Current();
  // Evaluated at each call, so the formula sees the values of the current attack; 1 is the neutral
  // answer once the duel is gone.
  services.currentPowerPercente = [self] { return self ? self->currentPowerPercente : 1.0f; };
  services.howManyHit = [self] { return self ? self->howManyHit : 1; };
  _ownsFighterHooks = true;
}

void AttackType1::Update() {
  // Only a new press counts: a pointer held from before (or through the readout) never starts a
  // second attack with the frozen needle.
  // Space is the keyboard's tap; it has no pointer, so no button can be under it.
  if ((engine::Input::GetMouseButtonDown(0) && PlayerMayAttack()) ||
      (engine::Input::GetKeyDown(engine::Keys::Space) && AttackTurnOpen())) {
    CalculateCombo();
  }
}

void AttackType1::OnDestroy() {
  _playerDied.Disconnect();
  _botDied.Disconnect();
  _healthUpgraded.Disconnect();
  _powerUpgraded.Disconnect();
  // A duel whose Start never ran installed nothing and must not clear the hooks of the one that
  // did.
  if (_ownsFighterHooks) {
    // The World may already be gone during shutdown, so its absence is accepted here.
    if (engine::World* world = engine::World::Current()) {
      MatchContext& services = world->Statics<MatchContext>();
      services.currentPowerPercente = nullptr;
      services.howManyHit = nullptr;
    }
    _ownsFighterHooks = false;
  }
}

void AttackType1::ShowPowerBar() {
  PowerBar* bar = powerBar.Get();
  if (!bar) return;
  bar->gameObject().SetActive(true);
  bar->SetSpeed(LevelSpeed());
  // Set only when a bar exists, because without one there is no needle to stop and no press should
  // count.
  _needleSwinging = true;
}

bool AttackType1::EitherDown() const {
  const CharacterMove* p = player.Get();
  const CharacterMove* b = bot.Get();
  // A missing fighter counts as down, so no combo starts and no turn is passed without both.
  if (!p || !b) return true;
  return p->knockDown || p->isDead || b->knockDown || b->isDead;
}

void AttackType1::CalculateCombo() {
  // Tested before anything changes, so a refused attack neither starts the match nor touches its
  // status.
  if (EitherDown()) return;
  GameManager* game = Game();
  // The match counts as started at the first attack and not when the scene loads, so time spent
  // before it is left out.
  if (!oneTimeStart) {
    oneTimeStart = true;
    levelTimeStart = engine::Time::time();
    LevelManager* levels = LevelManager::Existing();
    EventManager::LevelStarted(levels ? levels->levelIndex : 0);
    if (game) game->MatchStarted();
  }
  // Leaving WAIT closes AttackTurnOpen, so further presses are ignored until the turn changes.
  if (game) game->status = GameStatus::START;

  float power = 0.0f;
  if (punchPlayer) {
    // Read at the moment of the press, before the routine stops the bar.
    power = powerBar ? powerBar->Power() : 0.0f;
    playerPressPower = power;
    ++playerPresses;
  } else {
    power = engine::Random::Range(0.0f, 1.0f);
  }
  StartRoutine(CalculateComboRoutine(power));
}

engine::Routine AttackType1::CalculateComboRoutine(float power) {
  // Set before the wait, because the readout below and later the fighters' damage formula use
  // these values.
  currentPowerPercente = PowerPercente(power);
  const PowerBand band = Band(power);
  howManyHit = band.howManyHit;
  if (punchPlayer) {
    _needleSwinging = false;
    if (PowerBar* bar = powerBar.Get()) {
      bar->SetSpeed(0);
      bar->SetCurrentDamage(howManyHit, currentPowerPercente);
    }
    co_await engine::WaitSeconds{kReadoutSeconds};
  } else {
    co_await engine::WaitSeconds{kBotComboDelay};
  }

  if (punchPlayer) {
    if (PowerBar* bar = powerBar.Get()) bar->gameObject().SetActive(false);
  }
  if (GameManager* game = Game(); game && game->updateButtons) game->updateButtons->SetActive(false);

  // Looked up after the wait, as a fighter may have been destroyed in the meantime.
  CharacterMove* attacker = punchPlayer ? player.Get() : bot.Get();
  CharacterMove* defender = punchPlayer ? bot.Get() : player.Get();
  if (!attacker || !defender) co_return;
  // The defender blocks as many moves as the band allows: 1 for a power below 0.45, otherwise
  // none.
  defender->defendCount = band.defendCount;
  comboCount = band.comboCount;

  Combos* combos = Combos::Existing();
  const std::vector<Combos::Combo>* table = nullptr;
  if (combos) table = comboCount == 2 ? &combos->doubleHit : &combos->tripleHit;
  if (!table || table->empty()) {
    // Without a sequence there is no attack: the turn passes so the match goes on.
    engine::Log::Error("AttackType1: no combo of " + std::to_string(comboCount) + " moves in the combo tables", this);
    ChangeTurn(false);
    co_return;
  }
  const Combos::Combo& entry = (*table)[std::size_t(engine::Random::Range(0, int(table->size())))];
  attacker->Combo(comboCount, entry.combo);
  PlayCombo();
}

void AttackType1::PlayCombo() {
  CharacterMove* attacker = punchPlayer ? player.Get() : bot.Get();
  if (!attacker) return;
  engine::Ref<AttackType1> self(this);
  // The first callback comes back here for another move of the combo; the second ends the attack
  // and passes the turn.
  attacker->Attack(
      [self] {
        if (self) self->PlayCombo();
      },
      [self] {
        if (self) self->ChangeTurn(false);
      },
      0);
}

void AttackType1::ChangeTurn(bool oneMoreHit) {
  GameManager* game = Game();
  if (!game) return;
  const GameStatus status = game->status;
  // Once the match is decided the turn stands still, except for a revival, which passes true to
  // get through.
  if ((status == GameStatus::SUCCESS || status == GameStatus::FAIL) && !oneMoreHit) return;
  if (status == GameStatus::WAIT) return;  // the turn is already changing
  game->status = GameStatus::WAIT;

  CharacterMove* p = player.Get();
  CharacterMove* b = bot.Get();
  if (p) p->readyForAttack = false;
  if (b) b->readyForAttack = false;

  // The switch itself is left to ChangeAttachTurn, which the turn change calls back.
  _turnChange.Start(*this, p, b, rotateCamera, cameraFollow.Get(), [this] { ChangeAttachTurn(); });
}

void AttackType1::ChangeAttachTurn() {
  if (EitherDown()) return;  // the duel ends here; the game-over handler decides
  // Flipped only after the check above, so when a fighter is down `punchPlayer` still names the
  // attacker for GameOver.
  punchPlayer = !punchPlayer;
  if (!punchPlayer) {
    engine::Ref<AttackType1> self(this);
    auto botAttack = [self] {
      if (self) self->CalculateCombo();
    };
    // The status stays WAIT during this delay, but the player cannot attack, since `punchPlayer`
    // is already false.
    if (GameManager* game = Game()) game->WaitRun(kBotTurnDelay, botAttack);
    return;
  }
  // Nothing attacks by itself on the player's turn: the bar swings until Update sees a press.
  if (PowerBar* bar = powerBar.Get()) {
    bar->SetText("ATTACK", kAttackRed);
    ShowPowerBar();
    bar->ResetAnimaion();
  }
}

void AttackType1::GameOver() {
  GameManager* game = Game();
  if (!game) return;
  // Both fighters' deaths lead here, and the side whose turn it is counts as the winner.
  if (punchPlayer) {
    game->Success();
  } else {
    game->Fail();
  }
}

void AttackType1::OneMoreHit(engine::GameObject* oneMoreHitButton) {
  // The defeat screen's button reaches this duel; when a sequence duel played the match, the
  // revival is that duel's.
  if (!gameObject().activeInHierarchy()) {
    if (SequenceDuel* sequence = SequenceDuel::Active()) sequence->OneMoreHit(oneMoreHitButton);
    return;
  }
  AdsManager* ads = AdsManager::Existing();
  if (!ads || !ads->isAvailabilityRV) {
    engine::Log::Info("OneMoreHit Bastı ama reklam yok!", this);
    return;
  }
  // The duel or the button may be gone by the time the advert ends, so both are held by reference
  // and checked.
  engine::Ref<AttackType1> self(this);
  engine::Ref<engine::GameObject> button(oneMoreHitButton);
  ads->ShowRewarded(
      [self, button] {
        if (!self) return;
        CharacterMove* p = self->player.Get();
        CharacterMove* b = self->bot.Get();
        // Has to come before ChangeTurn, because ChangeAttachTurn stops when a fighter is still
        // down. After a defeat on the bot's turn the switch then gives the attack to the player.
        Revival::WakeUp(p, b, self->cameraFollow.Get());
        if (button) button->SetActive(false);
        self->ChangeTurn(true);
        EventManager::OneMoreHit();
      },
      [] {
        if (GameManager* game = Game()) game->RestartLevel(false);
      });
}

void PunchManager::Awake() {
  const int modes = std::min(3, transform().childCount());
  // The tuning store must have registered by now; otherwise this reads 0 and the power-bar duel
  // plays.
  type = ZorvDebugger::Value<int>("Attack Type");
  // The value is an index into the children: with two modes present, 0 and 1 are valid and 2 falls
  // back to 0.
  if (type < 0 || type >= modes) {
    engine::Log::Error("PunchManager: \"Attack Type\" " + std::to_string(type) + " names no duel mode; using 0", this);
    type = 0;
  }
  // Exactly the chosen mode runs: two duels at once would both drive the fighters.
  for (int i = 0; i < modes; ++i) {
    if (engine::Transform* mode = transform().GetChild(i)) mode->gameObject().SetActive(i == type);
  }
}

void PunchManager::TapToStart() {
  if (type == 0) return;  // the power-bar duel starts with a press on the ring
  // Awake has already limited `type` to an existing child, so it must run before this.
  engine::Transform* mode = transform().GetChild(type);
  SequenceDuel* duel = nullptr;
  if (mode) {
    if (type == 1) duel = mode->gameObject().GetComponent<AttackType2>();
    if (type == 2) duel = mode->gameObject().GetComponent<AttackType3>();
  }
  // Reached when the chosen child lacks the component that belongs to its index; the match then
  // does not start from this tap.
  if (!duel) {
    engine::Log::Warning("PunchManager: duel mode " + std::to_string(type) + " has no sequence to start", this);
    return;
  }
  duel->StartSequance();
}
