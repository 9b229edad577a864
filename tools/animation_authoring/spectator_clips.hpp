// SpectatorClips: the crowd's poses and clips — an idle sway and four cheers (raised fists,
// clapping, a wave, a jump), all from standing at ease. FighterAnimationAuthoring writes them into
// spectator.json.
#pragma once

#include "tools/animation_authoring/clip_table.hpp"

class SpectatorClips {
 public:
  static const ClipTable& Table();
};
