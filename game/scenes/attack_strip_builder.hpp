// AttackStripBuilder: the attack strip's part of a match screen — the scrolling band of icons
// across the lower middle of the screen with a target ring at its centre, the results row under it,
// and the "B_AttackItem" icon the strip takes from the ObjectPooler. Sizes are canvas units of the
// 1080 × 1920 reference screen (ui::MakeCanvas).
#pragma once

#include "engine/canvas_group.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"

class AttackSequance;

namespace AttackStripBuilder {

// The pooled icon: a round background (child 0) and the symbol over it (child 1), 125 units across.
inline constexpr const char* kItemPrefab = "B_AttackItem";
// Sprites of the icon: the round background the tints colour, the attack and the defence symbols.
inline constexpr const char* kItemBackground = "attack_round";
inline constexpr const char* kAttackSymbol = "fist";
inline constexpr const char* kDefenceSymbol = "shield";

// Registers the icon prefab with the World's prefabs; made inactive, as the pool hands it out.
void RegisterItemPrefab(engine::World& world);

// Builds the strip under `canvas` (the object of a screen-space canvas, or any rectangle under
// one): an object "AttackSequance" stretched over the parent, with a CanvasGroup (the duel modes'
// visibility and input switch), the `view` band and the `attackList` row. Registers the icon
// prefab when the World has none yet. Answers the strip.
AttackSequance* Build(engine::GameObject& canvas);

}  // namespace AttackStripBuilder
