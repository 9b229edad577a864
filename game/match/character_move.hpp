// CharacterMove: one fighter in the ring, the player's or the bot's (the same class; they differ
// in scene data and in the values the duel gives them). A duel loads a sequence of move kinds
// with Combo and drives it move by move with Attack: the fighter walks into range, picks the
// concrete move (the next of its punch or kick chain, a ground move against a fallen opponent, or
// a jump kick), plays it through its UnitAnimator, and after the move's duration tells the duel
// whether to ask for the next move or to end the combo. At the moment of impact the animation
// calls DamageOther, and the opponent's HitBy decides between a block, a hit, a knock-down and
// death, lowers its HealthBar, shows the effect, plays the sounds and pushes the fighter back.
//
// The scene builder puts it on the fighter's root (the bot's root is named "Bot"), with one child
// holder per look carrying a UnitAnimator, and fills the moves with LoadMoves.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "game/core/match_context.hpp"
#include "game/match/damage_object.hpp"
#include "game/match/hit.hpp"

class HealthBar;
class SlowMotionDelay;

// What one incoming move did to a fighter, for the screens that show it (captions, damage
// numbers, a flash). Raised by HitBy after the move's rules have run.
struct BlowTaken {
  enum class Outcome { Blocked, Hit, KnockDown, Death };
  Outcome outcome = Outcome::Hit;
  float damage = 0.0f;      // health points taken (0 for a block)
  glm::vec3 where{0.0f};    // world point where the effect of the blow is shown
  bool heavy = false;       // a knock-down move (landed or not)
  bool finisher = false;    // a slow-motion finisher
};
class UnitAnimator;

class CharacterMove : public engine::Component {
 public:
  std::string defendFX;  // pooled effect of a block
  engine::Ref<HealthBar> healthBar;
  std::vector<DamageObject> punchCombo;  // the punch chain, played in order and round again
  std::vector<DamageObject> kickCombo;   // the kick chain
  DamageObject jumpKickData;
  DamageObject groundPunchData;  // against an opponent on the floor
  DamageObject groundKickData;

  bool readyForAttack = false;  // both fighters must be ready before a move starts
  bool knockDown = false;       // on the floor (also when dead)
  bool isDead = false;
  int defendCount = 0;          // how many of the next incoming moves are blocked
  float knockDownRatio = 0.5f;  // chance, 0 to 1, that a knock-down move floors this fighter
  float standUpRatio = 0.5f;    // chance, 0 to 1, of getting up after a finisher
  float powerMultiplier = 1.0f; // this fighter's damage multiplier
  glm::vec3 lookAtDir{1.0f, 0.0f, 0.0f};  // facing: (-1, 0, 0) when the yaw exceeds 180°

  // Raised 0.5 game seconds after the end-of-match camera swing that follows this fighter's death.
  engine::Event<void(), CharacterMove> onDie;
  // Raised once per incoming move, after it has been blocked or has landed.
  engine::Event<void(const BlowTaken&), CharacterMove> onBlowTaken;
  // Raised when a duel loads a combo into this fighter: how many moves it may play.
  engine::Event<void(int), CharacterMove> onComboStarted;

  engine::Ref<UnitAnimator> animator;
  engine::Ref<CharacterMove> otherPuncher;
  engine::Ref<SlowMotionDelay> slowMotionDelay;

  std::vector<Hit> punches;  // the loaded sequence
  int maxPunchCount = 0;     // how many entries of the sequence may be used
  int index = 0;             // next entry of the sequence
  int attackNum = -1;        // position in the current chain
  std::optional<DamageObject> lastAttack;  // the last move played, none before the first
  Hit lastAttackAction = Hit::Punch;
  glm::vec3 startPoint{0.0f};  // position at the first frame; the fighter returns there

  // The range (world units) outside which the fighter walks up to the opponent before a move, and
  // how many walks it makes before it attacks from where it stands.
  static constexpr float kMinAttackDistance = 0.9f;
  static constexpr float kMaxAttackDistance = 1.5f;
  static constexpr int kMaxApproaches = 4;
  // The moves are drawn for this distance between the fighters; a move starting nearer or farther
  // (an approach ends within 0.1 of 1.25) takes up the difference with a small step during its
  // wind-up, at most kMaxReachStep, so the glove or shoe meets the body, not the air before it,
  // and steps back once the blow has landed.
  static constexpr float kStrikeDistance = 1.25f;
  static constexpr float kMaxReachStep = 0.3f;
  static constexpr float kReachStepSeconds = 0.15f;
  static constexpr float kReachHoldSeconds = 0.3f;  // past the latest impact of any move
  // Camera shake of a heavy blow that lands: a knock-down, or a finisher.
  static constexpr float kHeavyShake = 1.2f;

  void Start() override;

  // Loads a sequence: `count` entries of `actions` may be used (0: all of them). Copied into the
  // fighter's own list, which keeps its room between turns.
  void Combo(int count, const std::vector<Hit>& actions);
  // Plays the next entry of the sequence. After each move exactly one continuation is called:
  // `attackDone` when more entries remain, `comboDone` after the last. `loop` counts the walks
  // made for this entry (0 from the duel). Does nothing outside an attack or when dead.
  void Attack(std::function<void()> attackDone, std::function<void()> comboDone, int loop);
  // Delivers the last move to the opponent; nothing before the first move.
  void DamageOther();
  // Takes the move `d` of the opponent: block, hit, knock-down or death.
  void HitBy(const DamageObject& d);
  // The same, the blow landing at world point `contact` (the striking glove or shoe): the spark
  // shows there, the fighter is pushed away from the attacker and recoils where it was struck.
  // Without a contact point the effect shows at a fixed height over the fighter.
  void HitBy(const DamageObject& d, std::optional<glm::vec3> contact);
  // Sets the bar's maximum and current health to `value` (health points), filled at once.
  void SetHealth(float value);
  // Walks back to startPoint (getting up first when on the floor), then calls `done`.
  void MoveToStart(std::function<void()> done);
  // Slides the fighter along `direction` by about 0.2 x `force` world units over 0.125 game s.
  void AddForce(float force, glm::vec3 direction);
  // Skips the current entry and calls `comboDone`.
  void MissAttack(std::function<void()> comboDone);
  // Dies: the death fall, the end-of-match camera swing, then `danceAction` and onDie.
  void Die(std::function<void()> danceAction);

  // Fills defendFX and the chains from a moves document (see content/fighters/moves.json): the
  // set the document's "fighters" table names for `fighter`, else its "default" set. Bad fields
  // are logged naming `file`; false when no set was found.
  bool LoadMoves(const nlohmann::json& json, std::string_view fighter, std::string_view file);
  // The same from content/fighters/moves.json, for the set of this object's name.
  bool LoadMovesFromContent();

 private:
  void DoAction(Hit action, std::function<void()> attackDone, std::function<void()> comboDone);
  void DoAttack(const DamageObject& move, Hit kind, std::function<void()> attackDone,
                std::function<void()> comboDone);
  // The next move of `chain`, advancing attackNum; null for an empty chain.
  const DamageObject* AdvanceChain(const std::vector<DamageObject>& chain);
  bool SequenceDone() const;
  // Calls `action` after `seconds` of game time, unless this fighter is gone by then. The action
  // rides in the delay's own routine frame, so a warm delay allocates nothing however much the
  // action carries.
  template <class F>
  void Later(float seconds, F action) {
    if constexpr (std::is_constructible_v<bool, const F&>) {
      if (!action) return;
    }
    // Hosted by the match rather than by this fighter, so a delay outlives a fighter that is only
    // deactivated, and ends with the scene.
    engine::Ref<CharacterMove> self(this);
    MatchContext::Current().WaitRun(seconds, [self, action = std::move(action)]() mutable {
      if (self) action();
    });
  }
  // Ready again after `seconds`, unless dead by then.
  void ReadyAfter(float seconds);
  // The opponent's victory dance, handed to Die.
  std::function<void()> OpponentDance();
  engine::Routine AddForceRoutine(float force, glm::vec3 direction);
  // Steps towards (or back from) the opponent to kStrikeDistance, for a move that names its
  // striking bone.
  void StepIntoReach();
  engine::Routine ReachStepRoutine(glm::vec3 step);
  void Report(BlowTaken::Outcome outcome, float damage, glm::vec3 where, const DamageObject& d);
};
