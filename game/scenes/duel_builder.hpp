// DuelBuilder: the power-bar duel's part of the main scene — the PunchManager with the duel modes
// under it (child 0: AttackType1), and the power bar (the needle on its swing animation, the
// caption and the damage readout) where the camera sees it.
#pragma once

#include "engine/game_object.hpp"

class AttackType1;
class CameraFollow;
class CharacterMove;

namespace DuelBuilder {

// The needle's swing: a looping clip driven by the float "speed", restarted by the trigger "reset".
inline constexpr const char* kPowerBarController = "animation/power_bar.json";

// Builds the duel for `player` and `bot`; the power bar hangs under `cameraObject`.
AttackType1* Build(engine::World& world, CharacterMove* player, CharacterMove* bot, CameraFollow* follow,
                   engine::GameObject* cameraObject);

}  // namespace DuelBuilder
