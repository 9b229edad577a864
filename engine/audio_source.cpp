/*
 * Holds the state of the clip started by Play, while the AudioSystem holds the one-shots and the
 * list of playing sources and moves time_ on each frame. A source must be in that list only while
 * playingClip_ is set, since the system reads the clip's length through it.
 */
#include "engine/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio_system.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

AudioSource::AudioSource() : system_(AudioSystem::Of(world())) {}

AudioSource::~AudioSource() { system_.Forget(this); }

bool AudioSource::CanPlay(const AudioClip* what, const char* call) const {
  if (!isActiveAndEnabled()) {
    Log::Warning(std::string("AudioSource '") + name() + "': " + call +
                     " on a disabled source or an inactive object; nothing plays",
                 this);
    return false;
  }
  if (!what) {
    Log::Warning(std::string("AudioSource '") + name() + "': " + call + " without a clip; nothing plays", this);
    return false;
  }
  return true;
}

void AudioSource::Play() {
  // Comes before the check, so even a refused Play uses up a queued automatic start.
  system_.CancelAutoPlay(this);
  if (!CanPlay(clip.get(), "Play")) return;
  // A second reference keeps the sounding clip alive and its length fixed if `clip` is reassigned
  // meanwhile.
  playingClip_ = clip;
  time_ = 0;
  playing_ = true;
  paused_ = false;
  system_.AddSource(this);
  world().host().PlaySound(clip->name(), effectiveVolume());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
  if (!CanPlay(oneShotClip.get(), "PlayOneShot")) return;
  system_.AddOneShot(this, oneShotClip, volumeScale);
  world().host().PlaySound(oneShotClip->name(), effectiveVolume(volumeScale));
}

void AudioSource::Stop() {
  system_.CancelAutoPlay(this);
  EndClip();
  system_.RemoveSource(this);
  system_.RemoveOneShots(this);
}

// Leaves the system's lists alone, because Advance calls this while it is compacting them; Stop
// removes the entries itself.
void AudioSource::EndClip() {
  playingClip_.reset();
  time_ = 0;
  playing_ = false;
  paused_ = false;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
  system_.PauseOneShots(this, true);
}

void AudioSource::UnPause() {
  paused_ = false;
  system_.PauseOneShots(this, false);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || system_.HasSoundingOneShot(this); }

void AudioSource::SetTime(float seconds) {
  if (!playing_) return;
  double length = playingClip_->length();
  // std::clamp would let NaN through, so anything not finite goes to the start.
  time_ = std::isfinite(seconds) ? std::clamp(double(seconds), 0.0, length) : 0.0;
}

float AudioSource::effectiveVolume(float volumeScale) const {
  if (mute) return 0.0f;
  // volumeScale may exceed 1, but the product is capped: 0.5 × 3 × 1 = 1.5 comes out as 1. A NaN
  // factor survives to the next line and gives 0.
  float v = std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f) * system_.listenerVolume();
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake) system_.QueueAutoPlay(this);
}

// Stop also cancels a queued automatic start, so a source enabled and disabled before the next
// Input phase stays silent.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
