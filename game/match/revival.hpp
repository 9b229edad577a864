// Revival: what the one-more-hit video's reward does to the ring, whichever duel played the match,
// before that duel plays on: the player gets up, the camera comes back from the end-of-match
// swing, the defeat screen goes and the start panel returns, and both fighters stand idle.
#pragma once

class CameraFollow;
class CharacterMove;

namespace Revival {

void WakeUp(CharacterMove* player, CharacterMove* bot, CameraFollow* camera);

}  // namespace Revival
