// AudioOutput: the desktop's speakers. Each frame it mirrors what a World says is sounding — the
// sources playing their clip (music, the crowd loop, positional effects) and the one-shots — onto
// a fixed pool of OpenAL voices, with one device buffer per clip, synthesised the first time the
// clip plays (or when preloaded). Sources with a spatial blend under one half are plain 2D sound,
// pinned to the listener; the others sit at their object in the world, full volume within their
// min distance and fading up to their max distance, heard from the AudioListener (or the main
// camera when there is none). The engine keeps the time of every voice; this class follows it,
// seeking only when the engine's time jumps (Play again, SetTime), and lets a one-shot that has
// run out in the engine finish on the device rather than cut its last milliseconds off.
//
// Without a sound device it logs one warning and every call does nothing: the game runs silent.
// The libraries' own chatter about devices stays off the player's screen (see ShowLibraryLog).
// The desktop host calls Init once, Update once per frame after the World's step, SetPaused when
// the window goes to the background and comes back, and Shutdown on exit.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/audio_clip.hpp"
#include "engine/object.hpp"
#include "render/clip_synthesizer.hpp"

namespace engine {
class AudioSource;
class AudioSystem;
class World;
}  // namespace engine

namespace render {

class AudioOutput {
 public:
  static constexpr int kMaxVoices = 32;  // sounds heard at once; more are dropped until one ends

  AudioOutput() = default;
  // Closes the device if Shutdown was not called.
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Whether the sound libraries' own diagnostics reach standard error: OpenAL's lines and those of
  // the system libraries it probes (ALSA's about absent cards, and the like). Off by default, so a
  // player sees only our one line about a missing device; the runner turns it on for --verbose.
  // Takes effect at the next Init, and only for OpenAL's level when the process has not opened a
  // device yet (OpenAL reads it once). An ALSOFT_LOGLEVEL set by the user is always left alone.
  static void ShowLibraryLog(bool shown);

  // Opens the default sound device; false, with one warning line, when there is none.
  bool Init();
  // Opens the device called `deviceName` (null: the default); false, with one warning line, when
  // it cannot be opened.
  bool Init(const char* deviceName);
  // Makes the speakers follow `world`'s playing sources, one-shots and listener. Once per frame.
  void Update(engine::World& world);
  // Stops every voice, frees the device buffers and closes the device. Safe to call twice.
  void Shutdown();
  // True between a successful Init and Shutdown.
  bool active() const { return active_; }

  // Holds every voice while `paused` (the application is in the background), on top of the
  // World's own AudioListener pause.
  void SetPaused(bool paused) { hostPaused_ = paused; }
  // Synthesises `clip` and uploads it now, so its first play costs nothing mid-match.
  void Preload(const std::shared_ptr<engine::AudioClip>& clip);

  // The OpenAL source voicing `source`'s own clip, 0 when none does (for tests and diagnostics).
  ALuint VoiceOf(const engine::AudioSource& source) const;
  // Voices now sounding or paused, one-shots and tails included.
  int voicesInUse() const;
  // Seconds of sound the device has mixed since it opened, by its own clock (for a device that
  // writes a file, how far into the file it has got); 0 when inactive or when the device cannot
  // tell. For tests and diagnostics that line the output up with what the game did.
  double deviceSeconds() const;

 private:
  enum class Role : uint8_t { Free, Clip, OneShot, Tail };

  struct Voice {
    ALuint source = 0;
    Role role = Role::Free;
    const engine::AudioSource* owner = nullptr;  // compared only; read through the engine's lists
    engine::ObjectId ownerId;                    // tells an owner from a new source at its address
    std::shared_ptr<const engine::AudioClip> clip;  // held, so its address cannot be reused meanwhile
    double engineTime = 0;  // the engine's seconds into the clip, last frame
    bool loop = false;
    bool seen = false;      // found in the engine's lists this frame
    bool held = false;      // paused on the device by us
  };

  struct Buffer {
    std::weak_ptr<const engine::AudioClip> clip;
    ALuint buffer = 0;  // 0: the clip has nothing to hear
  };

  // The device buffer of `clip`, made on first use; 0 when it has nothing to hear.
  ALuint BufferFor(const std::shared_ptr<const engine::AudioClip>& clip);
  // A voice for a new sound at `time` seconds into `clip`, or null when there is nothing to hear or
  // every voice is busy.
  Voice* Start(Role role, const engine::AudioSource& owner, const std::shared_ptr<const engine::AudioClip>& clip,
               double time);
  // Places, levels and holds or releases `voice` after its engine source.
  void Apply(Voice& voice, const engine::AudioSource& owner, float gain, bool loop, bool held);
  // Holds or releases `voice` on the device.
  void Hold(Voice& voice, bool held);
  // Moves `voice` to `time` seconds into its clip, starting it again if the device had finished it.
  void Seek(Voice& voice, double time);
  // True while the engine still lists the sound `voice` plays.
  bool StillListed(const Voice& voice, const engine::AudioSystem& system) const;
  // The engine no longer lists `voice`'s sound: a sound that ran out plays its last bit as a tail,
  // one stopped early is silenced.
  void Retire(Voice& voice);
  // Silences `voice` and gives it back to the pool.
  void Stop(Voice& voice);
  void PlaceListener(engine::World& world);
  // Makes this output's context the current one, for processes with more than one output.
  void MakeCurrent();
  // Frees whatever Init got before it failed and logs the one warning.
  bool Fail();

  bool active_ = false;
  bool hostPaused_ = false;
  bool warnedBusy_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  double lastRealtime_ = 0;
  bool haveLastRealtime_ = false;
  std::array<Voice, kMaxVoices> voices_{};
  int voiceCount_ = 0;  // voices_[0, voiceCount_) have a device source
  std::unordered_map<const engine::AudioClip*, Buffer> buffers_;
  ClipSynthesizer synthesizer_;
};

}  // namespace render
