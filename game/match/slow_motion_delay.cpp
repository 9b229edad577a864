#include "game/match/slow_motion_delay.hpp"

#include "engine/log.hpp"
#include "engine/time.hpp"

void SlowMotionDelay::StartSlowMotionDelay(float duration) {
  // An inactive camera could not run the routine that restores the speed, and the game would
  // stay slow for good; better no slow motion at all.
  if (!isActiveAndEnabled()) {
    engine::Log::Warning("SlowMotionDelay: inactive, slow motion skipped", this);
    return;
  }
  engine::Time::SetTimeScale(slowMotionTimeScale);
  StartRoutine(SlowMotionRoutine(duration));
}

engine::Routine SlowMotionDelay::SlowMotionRoutine(float duration) {
  const double start = engine::Time::realtimeSinceStartup();
  // Checked once a frame on the real clock: game time crawls meanwhile, so it cannot time itself.
  while (engine::Time::realtimeSinceStartup() - start < duration) co_await engine::NextFrame{};
  engine::Time::SetTimeScale(1.0f);
}
