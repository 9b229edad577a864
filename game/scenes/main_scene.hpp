// MainScene: the builders of the game's scenes. The main scene (build index 1) is one match: the
// ring in every arena environment, the two fighters with a model per look, the referee and the
// crowd, the camera rig, the managers, the effect prefabs, the sound player and the match screen.
// Everything is read from content/ and wired before Awake (the builder runs inside World::Build).
#pragma once

#include "engine/game_object.hpp"

class CharacterMove;

namespace MainScene {

constexpr int kPreloaderIndex = 0;
constexpr int kMainIndex = 1;

// Registers the preloader (0) and the main scene (1) with `world`.
void Register(engine::World& world);
// Builds the main scene into `world` (the scene loader calls it).
void Build(engine::World& world);

// The fighters of a built main scene, found by their object names ("Player", "Bot").
CharacterMove* Player();
CharacterMove* Bot();

}  // namespace MainScene
