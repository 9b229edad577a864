// FighterServices: what a fighter needs to know from parts of the match that live elsewhere — the
// power figures of the attack under way, which the duel owns, and the haptics library of the
// device. CharacterMove and UnitAnimator ask through these hooks so a fighter runs (and is
// tested) in a World without a duel or a haptics library: a hook left empty answers a neutral
// value and does nothing. Whoever builds the match (the scene builder, or the duel when it
// starts) fills them once per World through FighterServices::Current().
#pragma once

#include <functional>
#include <string_view>

#include "engine/world.hpp"

struct FighterServices {
  // The power-curve value of the attack under way (the duel's currentPowerPercente, 0 to 1).
  // Empty: 1.
  std::function<float()> currentPowerPercente;
  // How many moves of the attack under way land (the duel's howManyHit, 1 to 3). Empty: 1.
  std::function<int()> howManyHit;
  // Plays a haptic pulse of the named kind ("Success", "HeavyImpact"); the library itself obeys
  // the player's vibration switch. Empty: no pulse.
  std::function<void(std::string_view kind)> playHaptic;

  // The hooks of the World current on this thread.
  static FighterServices& Current() { return engine::World::Require().Statics<FighterServices>(); }

  // The hooks, each answering its neutral value when empty.
  float PowerPercente() const { return currentPowerPercente ? currentPowerPercente() : 1.0f; }
  int HowManyHit() const { return howManyHit ? howManyHit() : 1; }
  void PlayHaptic(std::string_view kind) const {
    if (playHaptic) playHaptic(kind);
  }
};
