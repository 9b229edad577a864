// RandomGenerator: the engine's random numbers, with the same sequence on every platform for a given
// seed, so a seeded match replays identically on a phone, a desktop and in the browser. The state is
// xoshiro128** seeded through splitmix64, integer arithmetic only; float results are made from the
// integer bits with exactly rounded operations. Each World owns one and makes it current on its
// thread; game and framework code draw through the static facade Random, engine code and tests may
// hold a generator of their own.
//
// Conventions: integer ranges exclude the upper bound, float ranges include both ends.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class RandomGenerator {
 public:
  // Seeded with 0, so a run that never seeds is still reproducible.
  RandomGenerator();
  explicit RandomGenerator(int seed);

  // Restarts the sequence for seed; the same seed always gives the same sequence.
  void InitState(int seed);

  // The generator's whole state (for a replay's digest), and a state to continue from.
  struct State {
    uint32_t words[4];
  };
  State state() const { return {{state_[0], state_[1], state_[2], state_[3]}}; }

  // The next 32 raw bits; every other draw is made from these.
  uint32_t NextUInt32();

  // Uniform integer from minInclusive up to but not including maxExclusive, without bias over the
  // whole int range. Answers minInclusive without drawing when maxExclusive <= minInclusive.
  int Range(int minInclusive, int maxExclusive);

  // Uniform float from minInclusive to maxInclusive, both ends reachable. One draw per call. When
  // min > max the result still lies between them (it interpolates from min towards max), so
  // callers need not order their bounds. A non-finite bound logs an error and answers 0.
  float Range(float minInclusive, float maxInclusive);

  // Mixed or double bounds, such as Range(0, 1.5f) or Range(0.75, 1.25), draw a float range rather
  // than failing to choose an overload. Integer-only bounds take the integer overload.
  template <class A, class B>
    requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
             !(std::is_integral_v<A> && std::is_integral_v<B>))
  float Range(A minInclusive, B maxInclusive) {
    return Range(static_cast<float>(minInclusive), static_cast<float>(maxInclusive));
  }

  // Uniform float from 0 to 1, both included.
  float value();

  // The float from 0 to 1 that 32 raw bits map to: the top 24 bits over 2^24 - 1, so all-zero bits
  // give exactly 0 and all-one bits exactly 1.
  static float FloatFromBits(uint32_t bits);

  // The float from min to max (both included) that 32 raw bits map to; the mapping behind
  // Range(float, float).
  static float RangeFromBits(float minInclusive, float maxInclusive, uint32_t bits);

  // The generator the facade draws from on this thread; nullptr when none was set.
  static RandomGenerator* Current();
  // Set by the World that runs on this thread (nullptr to unset).
  static void SetCurrent(RandomGenerator* generator);
  // The presentation's generator on this thread (PresentationRandom), set the same way.
  static RandomGenerator* CurrentPresentation();
  static void SetCurrentPresentation(RandomGenerator* generator);

 private:
  uint32_t state_[4];
};

// The static facade game and framework code call: forwards to RandomGenerator::Current(), or to a
// default generator of this thread when no World is current, so a draw never fails.
//
// Random is the game's generator: what it answers decides what happens in a match (the bot's
// combos, knock-downs, rewards, the strip's gaps), so a seeded match replays turn by turn. What only
// shows or sounds — the crowd's cheers, the camera's shake, which sound variant plays, where the
// coins of a flight scatter — draws from PresentationRandom instead, a generator of its own seeded
// from the same seed, so how much of the presentation runs (a crowd switched off headless, animators
// sampled less often) never changes a match.
class Random {
 public:
  // Integer from minInclusive up to but not including maxExclusive.
  static int Range(int minInclusive, int maxExclusive);
  // Float from minInclusive to maxInclusive, both included.
  static float Range(float minInclusive, float maxInclusive);
  // Mixed or double bounds draw a float range.
  template <class A, class B>
    requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
             !(std::is_integral_v<A> && std::is_integral_v<B>))
  static float Range(A minInclusive, B maxInclusive) {
    return Range(static_cast<float>(minInclusive), static_cast<float>(maxInclusive));
  }
  // Float from 0 to 1, both included.
  static float value();
  // Reseeds the generator the facade draws from.
  static void InitState(int seed);
};

// The presentation's generator (see Random above): RandomGenerator::CurrentPresentation(), or a
// default one of this thread without a World. Draw with its own Range and value.
class PresentationRandom {
 public:
  static RandomGenerator& Get();
};

}  // namespace engine
