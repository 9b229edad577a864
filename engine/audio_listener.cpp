/*
 * Keeps each listener in its World's AudioSystem from construction to destruction, whether enabled
 * or not, so the list stays in creation order. The static calls work on the current World's
 * AudioSystem: without a World the getters return defaults, while the setters log an error and
 * change nothing.
 */
#include "engine/audio_listener.hpp"

#include "engine/audio_system.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

AudioListener::AudioListener() { AudioSystem::Of(world()).listeners_.push_back(this); }

AudioListener::~AudioListener() { std::erase(AudioSystem::Of(world()).listeners_, this); }

AudioListener* AudioListener::current() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (AudioListener* listener : AudioSystem::Of(*world).listeners()) {
    // Disabled listeners are passed over but keep their place, so an earlier one takes over again
    // once it is enabled.
    if (listener->isActiveAndEnabled()) return listener;
  }
  return nullptr;
}

void AudioListener::OnEnable() {
  for (AudioListener* other : AudioSystem::Of(world()).listeners()) {
    if (other != this && other->isActiveAndEnabled()) {
      Log::Warning("More than one AudioListener is enabled ('" + other->name() + "' and '" + name() +
                       "'); only the first is heard",
                   this);
      // One warning per enabling is enough, however many others are enabled; this listener stays
      // enabled all the same.
      return;
    }
  }
}

float AudioListener::volume() {
  World* world = World::Current();
  return world ? AudioSystem::Of(*world).listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  World* world = World::Current();
  if (!world) {
    Log::Error("AudioListener::SetVolume needs a current World");
    return;
  }
  AudioSystem::Of(*world).SetListenerVolume(volume);
}

bool AudioListener::pause() {
  World* world = World::Current();
  return world && AudioSystem::Of(*world).paused();
}

void AudioListener::SetPause(bool paused) {
  World* world = World::Current();
  if (!world) {
    Log::Error("AudioListener::SetPause needs a current World");
    return;
  }
  AudioSystem::Of(*world).SetPaused(paused);
}

}  // namespace engine
