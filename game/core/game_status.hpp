// GameStatus: the state of the match that gates the duel and the fighters. The duel takes a tap
// only in WAIT; fighters act only in START. Values are stored and compared as integers.
#pragma once

#include <cstdint>

enum class GameStatus : int32_t {
  IDLE = 0,     // the new-move presentation is showing; the match has not begun
  WAIT = 1,     // between attacks
  START = 2,    // an attack is under way
  FAIL = 3,     // the player lost
  SUCCESS = 4,  // the player won
};
