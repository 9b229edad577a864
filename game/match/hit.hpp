// Hit: the kind of one entry of a fighter's move sequence. The duels load sequences of these into
// a CharacterMove (from the Combos tables or the attack strip); the fighter turns each entry into a
// concrete move of its chains. Stored and compared as 32-bit integers, as the combo tables are.
#pragma once

#include <cstdint>

enum class Hit : int32_t {
  Punch = 0,     // next move of the punch chain (ground punch when the opponent is down)
  Kick = 1,      // next move of the kick chain (ground kick when the opponent is down)
  JumpKick = 2,  // a jump kick; a plain kick when the opponent is down
  Reset = 3,     // not a move: restarts the chains and passes to the next entry
};
