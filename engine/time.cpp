/*
 * Moves a World's clocks once a frame and answers the static Time calls from the current World's
 * state. The setters write to that state directly, so a new scale or cap shows in the deltas from
 * the next Advance on.
 */
#include "engine/time.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace engine {

void TimeState::Advance(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  ++frameCount;
  realtime += realDelta;
  // With a real delta of 0.5, a cap of 1/3 and a scale of 0.5, real time gains 0.5, unscaled time
  // 0.333 and game time 0.167.
  double capped = std::min(realDelta, double(maximumDeltaTime));
  unscaledDeltaTime = float(capped);
  unscaledTime += capped;
  deltaTime = float(capped * timeScale);
  time += capped * timeScale;
}

namespace {
TimeState& State() { return World::Require().time(); }
}  // namespace

float Time::time() { return float(State().time); }
float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledTime() { return float(State().unscaledTime); }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return float(State().realtime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0f, scale); }
float Time::maximumDeltaTime() { return State().maximumDeltaTime; }
// The floor keeps the cap above zero, which would otherwise freeze both capped clocks.
void Time::SetMaximumDeltaTime(float seconds) { State().maximumDeltaTime = std::max(0.0001f, seconds); }
uint64_t Time::frameCount() { return State().frameCount; }
double Time::timeAsDouble() { return State().time; }

}  // namespace engine
