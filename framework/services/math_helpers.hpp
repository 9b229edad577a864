// MathHelpers: small numeric and list helpers of the framework. The preloader maps its progress
// shares with RescaleValue; the shuffling helpers are there for game code that draws random picks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.hpp"
#include "engine/random.hpp"

namespace Pylon {

class MathHelpers {
 public:
  MathHelpers() = delete;

  // value clamped to [min, max] and mapped to [0, 1]; 0 when min equals max.
  static float NormalizeValue(float value, float min, float max);

  // value clamped to [minInput, maxInput] and mapped linearly onto [minOutput, maxOutput].
  static float RescaleValue(float value, float minInput, float maxInput, float minOutput, float maxOutput);

  // Shuffles in place: each index in turn swaps with one drawn from the whole array.
  template <class T>
  static void ShuffleArray(std::vector<T>& targetArray) {
    const int n = static_cast<int>(targetArray.size());
    for (int i = 0; i < n; ++i) {
      const int j = engine::Random::Range(0, n);
      if (i != j) std::swap(targetArray[i], targetArray[j]);
    }
  }

  // `amount` elements drawn from fromArray: distinct ones while amount is below its size, else
  // the whole array in shuffled order again and again. Nothing (with an error line) for an empty
  // or missing array.
  template <class T>
  static std::optional<std::vector<T>> GetRandomElementsFromArray(const std::vector<T>* fromArray, int amount) {
    if (!fromArray || fromArray->empty()) {
      engine::Log::Error("GetRandomElementsFromArray: fromArray should not be null or empty!");
      return std::nullopt;
    }
    const int n = static_cast<int>(fromArray->size());
    std::vector<int> indices(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) indices[static_cast<std::size_t>(i)] = i;
    ShuffleArray(indices);
    std::vector<T> result;
    if (amount <= 0) return result;
    result.reserve(static_cast<std::size_t>(amount));
    if (amount < n) {
      for (int i = 0; i < amount; ++i) result.push_back((*fromArray)[static_cast<std::size_t>(indices[i])]);
      return result;
    }
    int walk = 0;
    for (int i = 0; i < amount; ++i) {
      if (walk == n) {
        ShuffleArray(indices);
        walk = 0;
      }
      result.push_back((*fromArray)[static_cast<std::size_t>(indices[static_cast<std::size_t>(walk++)])]);
    }
    return result;
  }
};

}  // namespace Pylon
