/*
 * Walks the buttons, adds the component where it is missing and hooks its click handler, which
 * plays pulse and sound.
 */
#include "game/scenes/haptic_control.hpp"

#include "engine/button.hpp"
#include "engine/objects.hpp"
#include "engine/ref.hpp"
#include "game/arena/audio_player.hpp"
#include "sdk/haptics/haptics.hpp"

void HapticControl::ButtonPressed() {
  haptics::Haptics::Haptic(haptics::HapticTypes::Selection);
  if (AudioPlayer* player = AudioPlayer::Existing()) player->playSFX("Button");
}

void HapticControl::AttachToAllButtons(engine::World&) {
  for (engine::Button* button : engine::Objects::FindObjectsOfType<engine::Button>(true)) {
    engine::GameObject& go = button->gameObject();
    // Makes repeated calls harmless: a button already fitted gets no second listener, so one click
    // gives one pulse.
    if (go.GetComponent<HapticControl>()) continue;
    engine::Ref<HapticControl> control(go.AddComponent<HapticControl>());
    button->onClick.Add([control] {
      if (control) control->ButtonPressed();
    });
  }
}
