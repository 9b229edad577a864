// SettingsPanel: builds the settings screen of the main scene — a dimmed backdrop, a card with the
// sound and vibration toggles (round buttons whose icons and tints follow the switches) and a
// close button — and the gear button on the start panel that opens it. It makes the scene's
// SettingManager, hands it the panel's images, and sets GameManager's settingsPanel so the duel
// holds taps while the panel is open. Called once by the main scene's builder, once the start
// panel exists; the panel has a canvas of its own in front of the match screens.
#pragma once

#include "engine/game_object.hpp"
#include "engine/world.hpp"

class GameManager;
class SettingManager;

namespace SettingsPanel {

// The panel, the scene's SettingManager, and the gear on the game manager's start panel.
SettingManager* Build(engine::World& world, GameManager* gameManager);

}  // namespace SettingsPanel
