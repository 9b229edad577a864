// MatchContext: what the parts of a match need from parts that sit above them, per World. The
// fighters, the upgrades and the coin flight must not include the match controller, the duel or
// the level table (those include them), so the owners put hooks here and the others ask:
//   - the match controller (GameManager, in its creation step): the status gate and the host of
//     the match's delays, whose pending delays end with the main scene;
//   - the duel (AttackType1, at its first frame): the power figures of the attack under way;
//   - the level table (LevelManager, in its creation step): the index and reward of the level;
//   - whoever wires the device: the haptics library.
// A hook left empty, or whose owner is gone, answers a neutral value and does nothing, so each
// part runs (and is tested) in a World without the others.
//
// Folder order of game/, lowest first; a folder includes only folders before it (and engine/,
// framework/):
//   core < content < debug < services < arena < progression < match < scenes
// A lower part that has news raises an event; the higher part subscribes.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"
#include "game/core/game_status.hpp"

struct MatchContext {
  // The match controller's status. Empty: IDLE, so nothing acts.
  std::function<GameStatus()> status;
  // The component that hosts the match's delays (the match controller). None: delays are dropped.
  engine::Ref<engine::Component> delayHost;
  // The power-curve value of the attack under way (the duel's currentPowerPercente, 0 to 1).
  // Empty: 1.
  std::function<float()> currentPowerPercente;
  // How many moves of the attack under way land (the duel's howManyHit, 1 to 3). Empty: 1.
  std::function<int()> howManyHit;
  // Plays a haptic pulse of the named kind ("Success", "HeavyImpact"); the library itself obeys
  // the player's vibration switch. Empty: no pulse.
  std::function<void(std::string_view kind)> playHaptic;
  // Zero-based index of the level being played. Empty: 0.
  std::function<int()> levelIndex;
  // The victory reward of the level being played, coins; none without a level. Empty: none.
  std::function<std::optional<int>()> levelCoin;

  // The hooks of the World current on this thread.
  static MatchContext& Current() { return engine::World::Require().Statics<MatchContext>(); }

  // The hooks, each answering its neutral value when empty.
  GameStatus Status() const { return status ? status() : GameStatus::IDLE; }
  float PowerPercente() const { return currentPowerPercente ? currentPowerPercente() : 1.0f; }
  int HowManyHit() const { return howManyHit ? howManyHit() : 1; }
  void PlayHaptic(std::string_view kind) const {
    if (playHaptic) playHaptic(kind);
  }
  int LevelIndex() const { return levelIndex ? levelIndex() : 0; }
  std::optional<int> LevelCoin() const { return levelCoin ? levelCoin() : std::nullopt; }

  // Calls `action` after `seconds` of game time on the match's delay host; false (and nothing
  // called, ever) without one.
  template <class F>
  bool WaitRun(float seconds, F action) const {
    engine::Component* host = delayHost.Get();
    if (!host) return false;
    host->Delay(seconds, std::move(action));
    return true;
  }
};
