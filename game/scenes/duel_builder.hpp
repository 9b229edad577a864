// DuelBuilder: the duels' part of the main scene — the PunchManager with the three duel modes
// under it (child 0: AttackType1, 1: AttackType2, 2: AttackType3, all inactive until the manager
// activates the one "Attack Type" chose), the power bar (the needle on its swing animation, the
// caption and the damage readout) where the camera sees it, and for the sequence modes the attack
// strip and the tap-to-start panel on the match screen.
#pragma once

#include "engine/game_object.hpp"

class AttackType1;
class CameraFollow;
class CharacterMove;

namespace DuelBuilder {

// The needle's swing: a looping clip driven by the float "speed", restarted by the trigger "reset".
inline constexpr const char* kPowerBarController = "animation/power_bar.json";

// Builds the duel for `player` and `bot`; the power bar hangs under `cameraObject`, the strip and
// the tap-to-start panel under the match screen's canvas `screen` (none without one).
AttackType1* Build(engine::World& world, CharacterMove* player, CharacterMove* bot, CameraFollow* follow,
                   engine::GameObject* cameraObject, engine::GameObject* screen = nullptr);

}  // namespace DuelBuilder
