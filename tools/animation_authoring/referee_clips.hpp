// RefereeClips: the referee's poses and clips — an idle lean and the side steps that keep him
// level with the fighters. FighterAnimationAuthoring writes them into referee.json.
#pragma once

#include "tools/animation_authoring/clip_table.hpp"

class RefereeClips {
 public:
  static const ClipTable& Table();
};
