// AudioListener: the ears of the scene, usually on the main camera; the desktop renderer places
// the listener at its object and hears 3D sources from there. One per scene: a second enabled
// listener is warned about and only the first is heard. Its static volume and pause are the
// master controls of the current World's audio (kept in its AudioSystem).
#pragma once

#include "engine/component.hpp"

namespace engine {

class AudioListener final : public Component {
 public:
  AudioListener();
  ~AudioListener() override;

  // The first enabled listener on an active object of the current World, in creation order, or
  // null.
  static AudioListener* current();

  // The master volume of the current World, 0..1 (1 without a World).
  static float volume();
  // Sets the master volume (clamped to 0..1).
  static void SetVolume(float volume);
  // True while all audio of the current World is paused.
  static bool pause();
  // Pauses or resumes all audio: no voice advances while paused.
  static void SetPause(bool paused);

  void OnEnable() override;
};

}  // namespace engine
