// BackoffTimer: the growing wait between retries of something that keeps failing, such as loading
// a rewarded video. Each use hands out the current delay and multiplies it by the factor, kept
// between the starting and the maximum delay; a success resets it to the starting delay. A new
// timer hands out 0 first, so the very first retry after start-up goes ahead on the next frame.
//
// A plain object owned by the ads provider, which asks it for a delay after each load failure and
// resets it after each successful load.
#pragma once

namespace Pylon {

class BackoffTimer {
 public:
  // A timer waiting `startingSeconds` to `maxSeconds`, growing by `factor` per use.
  BackoffTimer(float startingSeconds, float factor, float maxSeconds);

  // The delay to wait now, in seconds; the next one grows by the factor.
  float GetSecondsAndIncrease();
  // Starts the sequence again from the starting delay.
  void Reset();

 private:
  float _startingSeconds;
  float _factor;
  float _maxSeconds;
  // Left at 0 by the constructor on purpose: the first retry after start-up does not wait.
  float _curentSeconds = 0;
};

}  // namespace Pylon
