/*
 * Runs the playback clock for one World. Each Input phase OnFrame measures the real time since the
 * last one, and Advance moves the clips and one-shots on by it, drops those that ended, then
 * starts the queued play-on-awake sources. The lists hold plain AudioSource pointers, so a source
 * must call Forget before it dies.
 */
#include "engine/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio_clip.hpp"
#include "engine/audio_source.hpp"
#include "engine/world.hpp"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world), lastRealtime_(world.time().realtime) {
  world.AddPhaseHook(FramePhase::Input, &OnFrame, this);
}

AudioSystem::~AudioSystem() { world_.RemovePhaseHook(FramePhase::Input, this); }

AudioSystem& AudioSystem::Of(World& world) { return world.Statics<AudioSystem>(); }

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioSystem::OnFrame(World& world, void* self) {
  auto* system = static_cast<AudioSystem*>(self);
  // Real time, uncapped: a hitch does not stop the speakers, so it must not hold back the clock.
  double now = world.time().realtime;
  double seconds = now - system->lastRealtime_;
  // Updated even while audio is paused, so resuming does not skip ahead by the length of the
  // pause.
  system->lastRealtime_ = now;
  system->Advance(seconds);
}

// For a 2 s clip at 1.9 s, a step of 0.3 gives 2.2: a looping voice goes on at 0.2, any other
// ends.
bool AudioSystem::AdvanceVoice(double& time, double seconds, double length, bool loop) {
  time += seconds;
  if (time + kEndTolerance < length) return true;
  if (!loop) return false;
  // A looping clip of zero length stays at 0, as fmod by zero would give NaN.
  time = length > 0 ? std::fmod(time, length) : 0.0;
  // A time just short of the end passes through fmod unchanged, so it is snapped to the start
  // here.
  if (length - time <= kEndTolerance) time = 0;
  return true;
}

void AudioSystem::Advance(double seconds) {
  if (!paused_ && seconds > 0) {
    std::size_t kept = 0;
    for (AudioSource* source : sources_) {
      // A negative pitch counts as 0: the voice holds still rather than running backwards.
      double step = seconds * std::max(0.0, double(source->pitch));
      if (source->paused_ ||
          AdvanceVoice(source->time_, step, source->playingClip_->length(), source->loop)) {
        // Survivors slide down over ended entries, which keeps their order and needs no second
        // list.
        sources_[kept++] = source;
      } else {
        source->EndClip();
      }
    }
    sources_.resize(kept);

    kept = 0;
    for (std::size_t i = 0; i < oneShots_.size(); ++i) {
      OneShot& shot = oneShots_[i];
      double step = seconds * std::max(0.0, double(shot.source->pitch));
      if (shot.paused || AdvanceVoice(shot.time, step, shot.clip->length(), false)) {
        // The test avoids moving an entry onto itself.
        if (kept != i) oneShots_[kept] = std::move(shot);
        ++kept;
      }
    }
    oneShots_.resize(kept);
  }

  // Automatic starts come after the advance, so a new voice begins at 0 instead of losing this
  // frame's time. They also happen while audio is paused.
  if (autoPlay_.empty()) return;
  // Play may queue or cancel, so it works on a batch while the queue fills up afresh.
  autoPlayBatch_.swap(autoPlay_);
  for (AudioSource* source : autoPlayBatch_) {
    // Conditions are checked again because they may have changed since queueing; a source already
    // playing is not restarted.
    if (source && source->playOnAwake && source->isActiveAndEnabled() && !source->playing_) source->Play();
  }
  // Clearing keeps the capacity, so the two vectors trade buffers from frame to frame.
  autoPlayBatch_.clear();
}

void AudioSystem::AddSource(AudioSource* source) {
  // Play on a source that is already playing comes here again; a second entry would advance its
  // clip twice per frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::RemoveSource(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::AddOneShot(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale) {
  oneShots_.push_back(OneShot{source, std::move(clip), volumeScale, 0.0, false});
}

void AudioSystem::RemoveOneShots(AudioSource* source) {
  std::erase_if(oneShots_, [source](const OneShot& shot) { return shot.source == source; });
}

void AudioSystem::PauseOneShots(AudioSource* source, bool paused) {
  for (OneShot& shot : oneShots_) {
    if (shot.source == source) shot.paused = paused;
  }
}

bool AudioSystem::HasSoundingOneShot(const AudioSource* source) const {
  for (const OneShot& shot : oneShots_) {
    if (shot.source == source && !shot.paused) return true;
  }
  return false;
}

void AudioSystem::QueueAutoPlay(AudioSource* source) {
  if (std::find(autoPlay_.begin(), autoPlay_.end(), source) == autoPlay_.end()) autoPlay_.push_back(source);
}

void AudioSystem::CancelAutoPlay(AudioSource* source) { std::erase(autoPlay_, source); }

void AudioSystem::Forget(AudioSource* source) {
  RemoveSource(source);
  RemoveOneShots(source);
  CancelAutoPlay(source);
  // The batch may be under way; its entry is blanked rather than erased.
  std::replace(autoPlayBatch_.begin(), autoPlayBatch_.end(), source, static_cast<AudioSource*>(nullptr));
}

}  // namespace engine
