// Time: the clocks of the World current on this thread. The World advances them at the start of
// every frame: game time moves by the real frame time, capped at maximumDeltaTime and scaled by
// timeScale; unscaled time moves by the capped real frame time; real time moves by the real frame
// time uncapped. All values are in seconds.
#pragma once

#include <cstdint>

namespace engine {

// The clock values one World keeps.
struct TimeState {
  double time = 0;            // game time, seconds
  double unscaledTime = 0;    // game time ignoring timeScale, seconds
  double realtime = 0;        // real time since start-up, seconds
  float deltaTime = 0;        // game seconds this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;        // 0 stops game time, 1 is normal speed
  float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's delta, seconds
  uint64_t frameCount = 0;    // frames started so far

  // Moves every clock on by one frame of `realDelta` seconds.
  void Advance(double realDelta);
};

class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static float timeScale();
  // Sets the game-time scale (negative values are taken as 0).
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static uint64_t frameCount();
  // Game time at full precision, for timers that run for hours.
  static double timeAsDouble();
};

}  // namespace engine
