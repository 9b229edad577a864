// AttackType1: the power-bar duel, the match mode that ships. The fighters take turns; each turn
// is one combo of two or three moves. On the player's turn the needle swings and a press stops it:
// the power (0 to 1) decides how many moves the combo has and how many the bot blocks, and through
// the power curve how much damage the landing moves share. The bot's power is a random draw.
// Between turns both fighters walk back to their start points and the camera may turn. When a
// fighter dies the match ends as a victory or a defeat; a defeated player may be revived once for
// one more turn by watching a rewarded video.
//
// A Singleton under the PunchManager (child 0). Reads the level (LevelManager), the player's
// upgrades (UpgradeManager, whose upgrade events it follows) and the tuning values; gates on
// GameManager's status.
#pragma once

#include <functional>

#include "engine/animation_curve.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "game/core/singleton.hpp"
#include "game/match/turn_change.hpp"

class CameraFollow;
class CharacterMove;
class PowerBar;

// The bands of the power, shared by both fighters.
struct PowerBand {
  int comboCount;   // moves in the combo: 2, or 3 at the top band
  int defendCount;  // moves the defender blocks: 1 in the low band
  int howManyHit;   // moves that land: comboCount − defendCount
};

class AttackType1 : public Singleton<AttackType1> {
 public:
  using Singleton<AttackType1>::Singleton;

  engine::Ref<CharacterMove> player;
  engine::Ref<CharacterMove> bot;
  engine::Ref<PowerBar> powerBar;
  bool punchPlayer = true;    // whose turn it is: the player attacks first
  bool oneTimeStart = false;  // the first attack of the match has happened
  float levelTimeStart = 0;   // game time of the first attack
  bool rotateCamera = false;  // turn the camera at every change of turn
  engine::Ref<CameraFollow> cameraFollow;
  float currentPowerPercente = 0;  // power curve value of the attack under way
  int comboCount = 0;
  int howManyHit = 1;
  // The needle's power the player's last attack was chosen with, and how many of the player's
  // presses started an attack this match: what a press really did, a frame after it was made.
  float playerPressPower = 0;
  int playerPresses = 0;
  engine::AnimationCurve powerCurve;  // power (0..1) to power percentage

  // The band of power p: [0, 0.45) two moves one blocked, [0.45, 0.81) two moves, else three.
  static PowerBand Band(float p);
  // The step function that suits the bands: 0, 0.4, 0.6, 0.8, 1.
  static float CalculatePowerPercente(float power);

  // The player's health and power from the upgrades, applied at once.
  void UpgradeHealth();
  void UpgradePower();
  // The defeat screen's revival button (it passes its own object).
  void OneMoreHit(engine::GameObject* oneMoreHitButton);

  // True while a press would start the player's attack: the player's turn, the status WAIT, the
  // needle swinging, no panel open, the pointer not over a button.
  bool PlayerMayAttack() const;
  // The same without the pointer: the turn is open to the player's attack. The Space key attacks
  // whenever this holds, and the tap prompt shows exactly while it does.
  bool AttackTurnOpen() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CalculateCombo();
  engine::Routine CalculateComboRoutine(float power);
  void PlayCombo();
  void ChangeTurn(bool oneMoreHit);
  void ChangeAttachTurn();
  void GameOver();
  bool EitherDown() const;
  // The power curve at p, or the step shape when the scene gave no curve.
  float PowerPercente(float p) const;
  // Shows the bar with the needle swinging at the level's speed.
  void ShowPowerBar();

  bool _needleSwinging = false;  // the player's turn has shown the swinging needle
  TurnChange _turnChange;
  bool _ownsFighterHooks = false;  // this duel filled MatchContext' power hooks
  engine::ScopedConnection _playerDied, _botDied;
  engine::ScopedConnection _healthUpgraded, _powerUpgraded;
};

// PunchManager: picks the duel mode at scene start from the tuning value "Attack Type": of the
// first three children of its object (0: the power-bar duel, 1: AttackType2, 2: AttackType3) it
// activates exactly that one and deactivates the others. A value outside 0 to 2 logs an error and
// plays the power-bar duel. The choice is made in the manager's creation step — the scene makes the
// tuning store before it, so the stored texts are loaded — and the chosen duel starts in the
// scene's first frame with every other part, as a duel that was active all along would.
class PunchManager : public engine::Component {
 public:
  using Component::Component;
  int type = 0;
  void Awake() override;
  // The start control of the sequence modes: StartSequance of the chosen mode; the power-bar duel
  // starts with a press on the ring.
  void TapToStart();
};
