// Sparring: keeps the two fighters of a built main scene trading combos from the tables, turn by
// turn, walking back between turns, with nobody ever dying (health is set very high). Benchmarks
// and tools use it to get frames where both fighters move and hit effects play.
#pragma once

#include <functional>

class CharacterMove;
class Combos;
namespace engine {
class World;
}

class Sparring {
 public:
  // Takes the fighters of the current World's main scene; `power` is each fighter's multiplier.
  explicit Sparring(float power = 5.0f);
  // Starts the next turn when both fighters are ready, then steps `world` one frame.
  void Frame(engine::World& world);
  bool ready() const { return player_ && bot_ && combos_; }

 private:
  CharacterMove* player_ = nullptr;
  CharacterMove* bot_ = nullptr;
  CharacterMove* attacker_ = nullptr;
  Combos* combos_ = nullptr;
  std::function<void()> attackDone_, comboDone_;
  int phase_ = 0;  // 0 ready for a turn, 1 attacking, 2 walking back
  int walking_ = 0;
  int turn_ = 0;
};
