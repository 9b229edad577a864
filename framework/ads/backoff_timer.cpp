#include "framework/ads/backoff_timer.hpp"

#include <algorithm>
#include <string>

#include "engine/log.hpp"

namespace Pylon {

BackoffTimer::BackoffTimer(float startingSeconds, float factor, float maxSeconds)
    : _startingSeconds(startingSeconds), _factor(factor), _maxSeconds(maxSeconds) {
  // A maximum below the start would make the clamp meaningless; the start wins so delays never
  // shrink below what the caller asked for.
  if (_maxSeconds < _startingSeconds) {
    engine::Log::Warning("BackoffTimer: maximum " + std::to_string(maxSeconds) + " below start " +
                         std::to_string(startingSeconds) + ", using the start as maximum");
    _maxSeconds = _startingSeconds;
  }
}

float BackoffTimer::GetSecondsAndIncrease() {
  const float seconds = _curentSeconds;
  _curentSeconds = std::clamp(_curentSeconds * _factor, _startingSeconds, _maxSeconds);
  return seconds;
}

void BackoffTimer::Reset() { _curentSeconds = _startingSeconds; }

}  // namespace Pylon
