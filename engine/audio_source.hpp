// AudioSource: plays clips from its game object — the crowd loop, the bell, the punches. Game
// code sets the fields and calls Play / PlayOneShot; the engine times playback and the desktop
// renderer, reading the AudioSystem's lists, turns it into sound (3D by spatialBlend, placed at
// the object, heard at the AudioListener).
//
// Every Play and PlayOneShot also tells the host, host().PlaySound(clip name, effective volume),
// which is what the headless host records for tests.
//
// time runs on real time (as audio does: the time scale does not slow it), times pitch. A source
// that does not loop stops by itself at the end of its clip and its time goes back to 0; a
// looping one wraps around. Disabling the source stops it. playOnAwake plays in the first frame
// after the source is enabled, so a clip assigned right after AddComponent is the one heard.
#pragma once

#include <memory>
#include <string>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;     // what Play plays
  float volume = 1.0f;                 // 0..1 (values outside are clamped when used)
  float pitch = 1.0f;                  // playback speed; 1 normal, 0 or less holds still
  bool loop = false;                   // Play's clip starts over at its end
  float spatialBlend = 0.0f;           // 0 plain 2D .. 1 fully placed in the world
  float minDistance = 1.0f;            // world units within which a 3D sound is at full volume
  float maxDistance = 500.0f;          // world units beyond which it fades no further
  std::string outputAudioMixerGroup;   // mixer group name ("Music", "SFX"); empty: the master
  bool mute = false;                   // plays on, silently
  bool playOnAwake = true;             // play `clip` when enabled

  // Plays `clip` from the start (also when it is already playing). Without a clip, or on a
  // disabled source, logs a warning and plays nothing.
  void Play();
  // Stops the clip and every one-shot of this source; time goes back to 0.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Plays `oneShotClip` once over whatever is playing, at volume × volumeScale; `clip` is left
  // alone. A null clip, or a disabled source, logs a warning and plays nothing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (paused ones are not).
  bool isPlaying() const;
  // Play's clip is held by Pause.
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the playing clip; 0 when stopped.
  float time() const { return float(time_); }
  // Moves the playing clip to `seconds` (clamped to the clip).
  void SetTime(float seconds);
  // The clip Play started (`clip` may have been changed since), or null when stopped.
  const std::shared_ptr<AudioClip>& playingClip() const { return playingClip_; }
  // What the speakers get for `volumeScale`: 0 when muted, else volume × scale × the listener's
  // volume, within 0..1.
  float effectiveVolume(float volumeScale = 1.0f) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;

  // Refuses with a warning what a disabled source or a missing clip cannot play.
  bool CanPlay(const AudioClip* what, const char* call) const;
  // Ends Play's clip (not the one-shots).
  void EndClip();

  AudioSystem& system_;
  std::shared_ptr<AudioClip> playingClip_;
  double time_ = 0;  // seconds into playingClip_
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace engine
