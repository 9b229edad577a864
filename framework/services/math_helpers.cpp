#include "framework/services/math_helpers.hpp"

#include <algorithm>

namespace Pylon {

float MathHelpers::NormalizeValue(float value, float min, float max) {
  // A zero-width range has no inside: answer its start rather than divide by zero.
  if (max == min) return 0.0f;
  const float clamped = std::clamp(value, std::min(min, max), std::max(min, max));
  return (clamped - min) / (max - min);
}

float MathHelpers::RescaleValue(float value, float minInput, float maxInput, float minOutput, float maxOutput) {
  return (maxOutput - minOutput) * NormalizeValue(value, minInput, maxInput) + minOutput;
}

}  // namespace Pylon
