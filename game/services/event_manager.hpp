// EventManager: the game's one operation per analytics event of play. Callers decide when an event
// is due and call its operation; the operation composes the event's name. Until the analytics
// provider is connected, the operations only write the event's name as an information line.
// A Singleton<EventManager> scene object; the operations are static.
#pragma once

#include "game/match/singleton.hpp"

class EventManager : public Singleton<EventManager> {
 public:
  // A milestone level was started ("complete_level_" + value); sent by LevelManager at each load
  // of a milestone level, replays included.
  static void CompleteLevel(int value);
};
