#include "engine/random.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace engine {

namespace {

thread_local RandomGenerator* t_current = nullptr;
thread_local RandomGenerator* t_presentation = nullptr;

// Largest 24-bit value: the denominator that makes both 0 and 1 reachable.
constexpr uint32_t kMax24 = (1u << 24) - 1;

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

RandomGenerator& Default() {
  thread_local RandomGenerator generator;
  return generator;
}

RandomGenerator& Active() {
  RandomGenerator* current = RandomGenerator::Current();
  return current ? *current : Default();
}

}  // namespace

RandomGenerator::RandomGenerator() { InitState(0); }

RandomGenerator::RandomGenerator(int seed) { InitState(seed); }

void RandomGenerator::InitState(int seed) {
  // Through uint32_t so the seed's bits, not the platform's sign extension, decide the state.
  uint64_t x = static_cast<uint32_t>(seed);
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  state_[0] = static_cast<uint32_t>(a);
  state_[1] = static_cast<uint32_t>(a >> 32);
  state_[2] = static_cast<uint32_t>(b);
  state_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would only ever produce zeros; splitmix64 cannot give two zero words in a
  // row, but the guard costs nothing.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t RandomGenerator::NextUInt32() {
  const uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Up to 2^32 - 1 values, so the span fits in 32 unsigned bits even for the whole int range.
  const uint32_t span =
      static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(minInclusive));
  // Multiply-and-shift with rejection of the few low products that would favour some values;
  // the division happens only when a draw lands near the edge.
  uint64_t product = uint64_t{NextUInt32()} * span;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;  // 2^32 mod span
    while (low < threshold) {
      product = uint64_t{NextUInt32()} * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  return RangeFromBits(minInclusive, maxInclusive, NextUInt32());
}

float RandomGenerator::value() { return FloatFromBits(NextUInt32()); }

float RandomGenerator::FloatFromBits(uint32_t bits) {
  // A 24-bit integer and 2^24 - 1 are both exact in a float, and one division rounds the same on
  // every IEEE platform.
  return static_cast<float>(bits >> 8) / static_cast<float>(kMax24);
}

float RandomGenerator::RangeFromBits(float minInclusive, float maxInclusive, uint32_t bits) {
  if (minInclusive == maxInclusive) return minInclusive;
  if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) {
    Log::Error("RandomGenerator::Range: float bounds must be finite");
    return 0.0f;
  }
  const uint32_t step = bits >> 8;
  // The ends are answered exactly; interpolating could miss them by rounding.
  if (step == 0) return minInclusive;
  if (step == kMax24) return maxInclusive;
  // In double, so the distance between the bounds cannot overflow (-FLT_MAX to FLT_MAX).
  const double t = static_cast<double>(step) / static_cast<double>(kMax24);
  const double lo = minInclusive;
  const double hi = maxInclusive;
  // Two statements, so no compiler fuses them into one multiply-add, which rounds differently on
  // the platforms that have it.
  const double offset = (hi - lo) * t;
  const float result = static_cast<float>(lo + offset);
  // Rounding to float must not step outside the bounds.
  return std::clamp(result, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

RandomGenerator* RandomGenerator::Current() { return t_current; }

RandomGenerator* RandomGenerator::CurrentPresentation() { return t_presentation; }

void RandomGenerator::SetCurrentPresentation(RandomGenerator* generator) { t_presentation = generator; }

void RandomGenerator::SetCurrent(RandomGenerator* generator) { t_current = generator; }

int Random::Range(int minInclusive, int maxExclusive) { return Active().Range(minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) {
  return Active().Range(minInclusive, maxInclusive);
}

float Random::value() { return Active().value(); }

void Random::InitState(int seed) { Active().InitState(seed); }

namespace {

RandomGenerator& ActivePresentation() {
  if (RandomGenerator* current = RandomGenerator::CurrentPresentation()) return *current;
  thread_local RandomGenerator generator(0x5EED);
  return generator;
}

}  // namespace

RandomGenerator& PresentationRandom::Get() { return ActivePresentation(); }

}  // namespace engine
