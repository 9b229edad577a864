// The sequence duel modes: the attack strip in place of the power bar. Before each exchange the
// strip is filled with one icon per move of the level's combos (a Reset takes no icon), the
// player taps the start control, scores each icon by tapping it as it crosses the screen's centre,
// and the fighters then act the exchange out move by move: the scores set the strength of each
// move and whether it is blocked.
//
// SequenceDuel is what both modes share: the start step, setting up an exchange, the scoring
// phase, the strength of a move from its score, the scale the hits carry and the game over.
// AttackType2 plays alternating exchanges (all the player's moves, then all the bot's, with a
// walk back and the optional camera turn between them); AttackType3 (attack_type3.hpp) mixes both
// sides' moves in runs of three.
//
// The hits' scale: the fighters' damage formula divides each landing move's damage by the duel's
// HowManyHit and multiplies it by its PowerPercente (MatchContext). A sequence duel answers
// kHitScale and the number of icons the attacking side has in the exchange under way: one
// exchange of a side, every move landing at full strength, deals kHitScale times what one
// full-power combo of the power-bar duel deals, however many moves the level's combo has; poor
// taps weaken or lose moves from that. kHitScale is set from autoplayed matches so that a player
// of the same accuracy needs about as many attacking turns as with the power bar (at 1 the strip's
// matches took a third more turns: its scores weaken every move, the power bar's bands are kinder).
//
// Each mode sits under the PunchManager (child 1 and 2), inactive unless "Attack Type" chose it.
#pragma once

#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "game/match/hit.hpp"
#include "game/match/turn_change.hpp"

class AttackItem;
class AttackSequance;
class CameraFollow;
class CharacterMove;
namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

// What a move's score makes of it: its attacker's power factor and whether the defender blocks.
struct MoveStrength {
  float factor = 1.0f;
  bool blocked = false;
};

class SequenceDuel : public engine::Component {
 public:
  using Component::Component;

  // The scale each hit of a sequence duel carries in place of the power bar's power percentage;
  // the damage is further divided by the attacking side's icons in the exchange (see above).
  static constexpr float kHitScale = 1.3f;
  // Game seconds between the last score and the first move.
  static constexpr float kActSeconds = 0.5f;

  engine::Ref<CharacterMove> player;
  engine::Ref<CharacterMove> bot;
  engine::Ref<AttackSequance> attackSequance;
  engine::Ref<engine::GameObject> tapToStartPanel;
  engine::Ref<CameraFollow> cameraFollow;
  engine::Ref<engine::CanvasGroup> attackSequenceCanvasGroup;  // found on the strip when not set
  bool punchPlayer = true;  // the side that attacks (AttackType3: the side of the move under way)
  int currentAttack = 0;    // the score the next move uses
  bool oneTimeStart = false;  // the first start tap of the match has come
  float levelTimeStart = 0;   // game time of that tap
  int exchanges = 0;          // exchanges set up this match, the first included

  // A player's move scored s: the factor is s for 0.35 < s < 1, else 1; s ≤ 0.35 is blocked.
  static MoveStrength PlayerMove(float s);
  // A bot's move the player parried with score s: the factor is 1 − s for 0 < s < 0.75, else 1;
  // s ≥ 0.75 is blocked.
  static MoveStrength BotMove(float s);

  // The started sequence duel of the current World, or null.
  static SequenceDuel* Active();

  // The defeat screen's revival, as the power-bar duel has it: after a watched video the player
  // gets up, both walk back to their marks and the player's exchange is set up again.
  void OneMoreHit(engine::GameObject* oneMoreHitButton);

  // The start tap: the strip runs and the tap-to-start panel goes.
  void StartSequance();
  // True while the strip is filled and waits for the start tap.
  bool WaitingForStart() const { return _waitingForStart; }
  // How many icons the player's / the bot's side has in the exchange under way.
  int SideIcons(bool playerSide) const { return _sideIcons[playerSide ? 0 : 1]; }

  void Start() override;
  void OnDestroy() override;

 protected:
  // Fills the strip for the exchange under way; the count of icons added.
  virtual int FillStrip() = 0;
  // Records a score of the strip.
  virtual void AddAttackPower(const AttackItem& item) = 0;
  // Plays the next move.
  virtual void Attack() = 0;
  // An exchange without an icon: what the mode does instead of waiting for ever.
  virtual void PassEmptyExchange() = 0;
  virtual bool ReadsRotateCamera() const { return false; }

  void SetUpExchange();
  // The strip is exhausted: the moves start after kActSeconds.
  void AttackDone();
  // Resets both multipliers, then weakens or blocks the move of `playerSide` scored `s`.
  void Strengthen(bool playerSide, float s);
  // The attacker's next move; the end of its combo calls ComboDone.
  void PlayMove(bool playerSide);
  // The end of an attacker's combo.
  virtual void ComboDone() = 0;
  // Adds an icon and counts it for its side.
  void AddIcon(bool playerSide, Hit hit);
  bool EitherDead() const;
  void ShowStrip(bool shown);
  void GameOver();

  bool rotateCamera = false;
  // The walk backs (and the camera's swing) between exchanges, and after a revival.
  TurnChange _turnChange;

 private:
  void UpgradeHealth();
  void UpgradePower();

  bool _waitingForStart = false;
  float _enemyPower = -1;  // the bot's own multiplier, which each move's factor scales; <0: unread
  int _sideIcons[2] = {0, 0};
  int _exchangeGeneration = 0;  // a pending start of the moves belongs to one exchange
  bool _ownsFighterHooks = false;
  engine::ScopedConnection _scored, _exhausted, _playerDied, _botDied, _healthUpgraded, _powerUpgraded;
};

// Alternating exchanges: the player's whole combo, a walk back (and the camera's turn when
// "Rotate Camera" is 1), the bot's whole combo, and so on, starting with the player.
class AttackType2 : public SequenceDuel {
 public:
  using SequenceDuel::SequenceDuel;

  std::vector<float> attackPowers;  // scores of the exchange, in strip order

  // The icons of one side's exchange: one per move of `combo` that is not a Reset.
  static int Icons(const std::vector<Hit>& combo);

 protected:
  int FillStrip() override;
  void AddAttackPower(const AttackItem& item) override;
  void Attack() override;
  void PassEmptyExchange() override;
  bool ReadsRotateCamera() const override { return true; }
  void ComboDone() override { ChangeTurn(); }

 private:
  void ChangeTurn();

  bool _passedEmpty = false;  // the last exchange passed for want of icons
};
