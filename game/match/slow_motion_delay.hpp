// SlowMotionDelay: the slow motion of a finishing blow. It sits on the main camera; a fighter
// floored by a finisher asks it to slow the whole game (animations, delays, movements) to a fifth
// of its speed for a span of real time. Slow motions do not stack: whichever ends first puts the
// game back to full speed.
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

class SlowMotionDelay : public engine::Component {
 public:
  float slowMotionTimeScale = 0.2f;  // game seconds per real second while it lasts

  // Slows the game to `slowMotionTimeScale` for `duration` seconds of real time.
  void StartSlowMotionDelay(float duration);

 private:
  engine::Routine SlowMotionRoutine(float duration);
};
