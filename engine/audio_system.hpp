// AudioSystem: the audio bookkeeping of one World, kept in World::Statics — which sources are
// playing their clip, which one-shots are sounding, the listeners, and the listener's global
// volume and pause. Each frame, in the Input phase (before Update and the routines), it moves
// every playing voice on by the real time that passed, times its source's pitch: audio runs on
// real time, as the speakers do, so the time scale does not slow it; AudioListener pause freezes
// it. A voice that reaches the end of its clip ends (a looping clip wraps), and sources set to
// play on awake start here, in the first frame after they were enabled.
//
// AudioSource and AudioListener call it; the desktop renderer reads playingSources() and
// oneShots() each frame to drive the speakers. Nothing here allocates once the lists are warm.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class World;

class AudioSystem {
 public:
  // A clip fired with PlayOneShot: it plays to its end alongside the source's own clip.
  struct OneShot {
    AudioSource* source;
    std::shared_ptr<AudioClip> clip;
    float volumeScale;  // PlayOneShot's scale, before the source's volume
    double time;        // seconds into the clip
    bool paused;
  };

  // Hooks the per-frame advance into `world`'s Input phase.
  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system of `world`, made on first use.
  static AudioSystem& Of(World& world);

  // Sources whose clip is playing or paused (AudioSource::playingClip, time, isPaused tell which).
  const std::vector<AudioSource*>& playingSources() const { return sources_; }
  // One-shots still sounding (or paused with their source).
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  // Every AudioListener of the World, enabled or not, in creation order.
  const std::vector<AudioListener*>& listeners() const { return listeners_; }

  // The master volume, 0..1.
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  // While paused no voice advances and the renderer keeps the speakers silent.
  bool paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

 private:
  friend class AudioSource;
  friend class AudioListener;

  // A voice within this much of its clip's end has ended; sums of frame times carry rounding dust.
  static constexpr double kEndTolerance = 1e-6;  // seconds

  static void OnFrame(World& world, void* self);
  void Advance(double seconds);
  // True while a voice at `time` of a `length`-second clip still sounds; a looping one wraps.
  static bool AdvanceVoice(double& time, double seconds, double length, bool loop);

  void AddSource(AudioSource* source);
  void RemoveSource(AudioSource* source);
  void AddOneShot(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale);
  void RemoveOneShots(AudioSource* source);
  void PauseOneShots(AudioSource* source, bool paused);
  bool HasSoundingOneShot(const AudioSource* source) const;
  void QueueAutoPlay(AudioSource* source);
  void CancelAutoPlay(AudioSource* source);
  // Drops every trace of a source that is going away.
  void Forget(AudioSource* source);

  World& world_;
  double lastRealtime_;
  std::vector<AudioSource*> sources_;
  std::vector<OneShot> oneShots_;
  std::vector<AudioSource*> autoPlay_, autoPlayBatch_;
  std::vector<AudioListener*> listeners_;
  float listenerVolume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace engine
