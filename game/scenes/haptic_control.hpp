// HapticControl: the click feedback of a UI button — a selection pulse of the haptics library
// (which stays still when the player switched vibration off; no rumble, no plain vibration) and
// the "Button" sound through the sound player. The main scene's builder puts one on every button
// once the scene's buttons exist (AttachToAllButtons), so a button added later to a screen gets it
// without its builder knowing. Lives in scenes/ because it reaches the sound player of arena/.
#pragma once

#include "engine/component.hpp"
#include "engine/world.hpp"

class HapticControl : public engine::Component {
 public:
  using Component::Component;

  void ButtonPressed();

  // Gives every button of `world` that has none a HapticControl, pressed on its clicks.
  static void AttachToAllButtons(engine::World& world);
};
