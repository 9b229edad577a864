// FighterClips: the fighter's poses and clips — the ready pose, the idle bounce, the walks, every
// move, the jump, the knock-down phases, stand-up, block, hit reactions, death and the victory
// dances, with the events the fighter's handlers listen for. FighterAnimationAuthoring writes
// them into fighter.json.
#pragma once

#include "tools/animation_authoring/clip_table.hpp"

class FighterClips {
 public:
  static const ClipTable& Table();
};
