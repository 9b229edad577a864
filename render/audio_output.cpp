#include "render/audio_output.hpp"

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // OpenAL Soft's extensions: the device clock, effect sends
#define RINGSIDE_OPENAL_SOFT 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <glm/vec3.hpp>

#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/audio_system.hpp"
#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/transform.hpp"
#include "engine/world.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define RINGSIDE_HUSH_STDERR 1
#endif

namespace render {
namespace {

// The engine's time may differ from what its own advance predicts by this much before it counts
// as a jump (Play again, SetTime) that the device must follow.
constexpr double kJumpSeconds = 0.1;
// A voice that left the engine's lists within this much of its clip's end ran out there, rather
// than being stopped; the device plays its last bit instead of cutting it.
constexpr double kTailSeconds = 0.25;
// Sounds found this close to their start begin at the top: the frame the engine already counted
// is not worth the attack it would cut off.
constexpr double kStartSlack = 0.05;

bool libraryLogShown = false;

// Runs `open` with standard error sent to a scratch file that is then dropped. What the system's
// sound libraries print while OpenAL probes for a device (ALSA's lines about a missing card come
// whatever OpenAL's own level is) would otherwise greet the player as if the game had failed;
// our own warning says what matters. Only the opening of the device runs hushed, a moment at
// start-up; anything else written to standard error in that moment is lost with it.
template <class Open>
auto Hushed(Open&& open) {
#ifdef RINGSIDE_HUSH_STDERR
  if (!libraryLogShown) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE* scratch = saved >= 0 ? std::tmpfile() : nullptr;
    if (scratch && dup2(fileno(scratch), STDERR_FILENO) >= 0) {
      auto result = std::forward<Open>(open)();
      std::fflush(stderr);
      dup2(saved, STDERR_FILENO);
      close(saved);
      std::fclose(scratch);
      return result;
    }
    if (scratch) std::fclose(scratch);
    if (saved >= 0) close(saved);
  }
#endif
  return std::forward<Open>(open)();
}

float Safe(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

glm::vec3 Safe(glm::vec3 v) {
  return {Safe(v.x, 0.0f), Safe(v.y, 0.0f), Safe(v.z, 0.0f)};
}

}  // namespace

AudioOutput::~AudioOutput() { Shutdown(); }

bool AudioOutput::Init() { return Init(nullptr); }

void AudioOutput::ShowLibraryLog(bool shown) { libraryLogShown = shown; }

bool AudioOutput::Init(const char* deviceName) {
  if (active_) return true;
  // OpenAL's level 0 prints nothing; it is read once, at the process's first OpenAL call.
#ifdef RINGSIDE_HUSH_STDERR
  if (!libraryLogShown) setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
  const bool opened = Hushed([&] {
    device_ = alcOpenDevice(deviceName);
    // Only as many sources as the game sounds at once, and no effect sends (it uses none): the
    // device keeps mixing state for each.
#ifdef RINGSIDE_OPENAL_SOFT
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMaxVoices, ALC_STEREO_SOURCES, 1, ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMaxVoices, ALC_STEREO_SOURCES, 1, 0};
#endif
    if (device_) context_ = alcCreateContext(device_, attributes);
    return device_ && context_;
  });
  if (!opened || !alcMakeContextCurrent(context_)) return Fail();
  alGetError();
  // The engine's min and max distance mean what the clamped inverse model means: full volume
  // within the first, no further fading beyond the second.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // The whole pool is made now, so no frame creates a source; a device with fewer gets fewer.
  voiceCount_ = 0;
  while (voiceCount_ < kMaxVoices) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) break;
    voices_[std::size_t(voiceCount_)] = Voice{};
    voices_[std::size_t(voiceCount_)].source = source;
    ++voiceCount_;
  }
  if (voiceCount_ == 0) return Fail();
  active_ = true;
  warnedBusy_ = false;
  haveLastRealtime_ = false;
  return true;
}

bool AudioOutput::Fail() {
  if (context_) {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  if (device_) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
  voiceCount_ = 0;
  active_ = false;
  engine::Log::Warning("No sound device; the game runs silent.");
  return false;
}

void AudioOutput::Shutdown() {
  if (!device_) return;
  MakeCurrent();
  for (int i = 0; i < voiceCount_; ++i) {
    Voice& voice = voices_[std::size_t(i)];
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    alDeleteSources(1, &voice.source);
    voice = Voice{};
  }
  voiceCount_ = 0;
  for (auto& [clip, buffer] : buffers_) {
    if (buffer.buffer) alDeleteBuffers(1, &buffer.buffer);
  }
  buffers_.clear();
  synthesizer_.Clear();
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(context_);
  alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
  active_ = false;
}

void AudioOutput::MakeCurrent() {
  if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void AudioOutput::Preload(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!active_ || !clip) return;
  MakeCurrent();
  BufferFor(clip);
}

ALuint AudioOutput::BufferFor(const std::shared_ptr<const engine::AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;

  // A new clip is rare, so this is where buffers of clips that are gone get freed. None is on a
  // voice: voices hold their clip.
  for (auto entry = buffers_.begin(); entry != buffers_.end();) {
    if (entry->second.clip.expired()) {
      if (entry->second.buffer) alDeleteBuffers(1, &entry->second.buffer);
      entry = buffers_.erase(entry);
    } else {
      ++entry;
    }
  }

  ALuint buffer = 0;
  const std::vector<int16_t>& pcm = synthesizer_.Pcm(clip);
  if (!pcm.empty()) {
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) {
      alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                   ClipSynthesizer::kSampleRate);
    }
    if (alGetError() != AL_NO_ERROR) {
      engine::Log::Error("Sound '" + clip->name() + "' could not be loaded onto the sound device; it stays silent");
      if (buffer) alDeleteBuffers(1, &buffer);
      buffer = 0;
      alGetError();
    }
  }
  // The device has its own copy now.
  synthesizer_.Forget(clip.get());
  buffers_[clip.get()] = Buffer{clip, buffer};
  return buffer;
}

AudioOutput::Voice* AudioOutput::Start(Role role, const engine::AudioSource& owner,
                                       const std::shared_ptr<const engine::AudioClip>& clip, double time) {
  ALuint buffer = BufferFor(clip);
  if (!buffer) return nullptr;
  Voice* voice = nullptr;
  for (int i = 0; i < voiceCount_ && !voice; ++i) {
    if (voices_[std::size_t(i)].role == Role::Free) voice = &voices_[std::size_t(i)];
  }
  // A tail is the least missed: it is a sound the game already considers over.
  for (int i = 0; i < voiceCount_ && !voice; ++i) {
    if (voices_[std::size_t(i)].role == Role::Tail) {
      voice = &voices_[std::size_t(i)];
      Stop(*voice);
    }
  }
  if (!voice) {
    if (!warnedBusy_) {
      engine::Log::Warning("All " + std::to_string(voiceCount_) + " sound voices are busy; '" + clip->name() +
                           "' waits for one");
      warnedBusy_ = true;
    }
    return nullptr;
  }
  alSourcei(voice->source, AL_BUFFER, ALint(buffer));
  if (time > kStartSlack) alSourcef(voice->source, AL_SEC_OFFSET, float(time));
  voice->role = role;
  voice->owner = &owner;
  voice->ownerId = owner.id();
  voice->clip = clip;
  voice->engineTime = time;
  voice->seen = true;
  // A fresh source is not playing yet; Apply releases it unless something holds it.
  voice->held = true;
  return voice;
}

void AudioOutput::Apply(Voice& voice, const engine::AudioSource& owner, float gain, bool loop, bool held) {
  const ALuint s = voice.source;
  // effectiveVolume already carries the listener's volume, so the device's listener gain stays 1.
  alSourcef(s, AL_GAIN, std::clamp(Safe(gain, 0.0f), 0.0f, 1.0f));
  alSourcef(s, AL_PITCH, std::clamp(Safe(owner.pitch, 1.0f), 0.01f, 4.0f));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  voice.loop = loop;
  if (owner.spatialBlend >= 0.5f) {
    // The engine is left-handed with +z forward, OpenAL right-handed: z flips on the way over.
    glm::vec3 p = Safe(owner.transform().position());
    float reference = std::max(Safe(owner.minDistance, 1.0f), 0.01f);
    float farthest = std::max(Safe(owner.maxDistance, 500.0f), reference);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, p.x, p.y, -p.z);
    alSourcef(s, AL_REFERENCE_DISTANCE, reference);
    alSourcef(s, AL_MAX_DISTANCE, farthest);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // 2D: on the listener, wherever it goes, at the same level at every distance.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
  Hold(voice, held);
}

void AudioOutput::Hold(Voice& voice, bool held) {
  if (held == voice.held) return;
  voice.held = held;
  if (held) {
    alSourcePause(voice.source);
    return;
  }
  // Only a paused or never-started source is released: playing a stopped one would start a
  // finished sound over.
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(voice.source);
}

void AudioOutput::Seek(Voice& voice, double time) {
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) {
    // The device had finished; rewinding puts it back to a fresh start, where the offset holds.
    alSourceRewind(voice.source);
    voice.held = true;
  }
  alSourcef(voice.source, AL_SEC_OFFSET, float(std::max(0.0, time)));
}

void AudioOutput::Stop(Voice& voice) {
  // Rewound, not only stopped: a stopped source stays AL_STOPPED when it gets a new buffer, and
  // Hold would then never start the next sound given this voice.
  alSourceRewind(voice.source);
  alSourcei(voice.source, AL_BUFFER, 0);
  ALuint source = voice.source;
  voice = Voice{};
  voice.source = source;
}

void AudioOutput::PlaceListener(engine::World& world) {
  const engine::Transform* ears = nullptr;
  for (const engine::AudioListener* listener : engine::AudioSystem::Of(world).listeners()) {
    if (listener->isActiveAndEnabled()) {
      ears = &listener->transform();
      break;
    }
  }
  if (!ears) {
    for (const engine::Camera* camera : engine::Camera::instances(world)) {
      if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) {
        ears = &camera->transform();
        break;
      }
    }
  }
  glm::vec3 p(0.0f), forward(0, 0, 1), up(0, 1, 0);
  if (ears) {
    p = Safe(ears->position());
    forward = Safe(ears->forward());
    up = Safe(ears->up());
  }
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, 1.0f);
}

void AudioOutput::Update(engine::World& world) {
  if (!active_) return;
  MakeCurrent();
  engine::AudioSystem& system = engine::AudioSystem::Of(world);
  const double now = world.time().realtime;
  const double elapsed = haveLastRealtime_ ? std::max(0.0, now - lastRealtime_) : 0.0;
  lastRealtime_ = now;
  haveLastRealtime_ = true;
  const bool allHeld = hostPaused_ || system.paused();

  PlaceListener(world);
  // Sounds that are over give their voices back first, so a sound starting this frame can have one.
  for (int i = 0; i < voiceCount_; ++i) {
    Voice& voice = voices_[std::size_t(i)];
    if ((voice.role == Role::Clip || voice.role == Role::OneShot) && !StillListed(voice, system)) Retire(voice);
    voice.seen = false;
  }

  for (const engine::AudioSource* source : system.playingSources()) {
    const std::shared_ptr<engine::AudioClip>& clip = source->playingClip();
    if (!clip) continue;
    Voice* voice = nullptr;
    for (int i = 0; i < voiceCount_ && !voice; ++i) {
      Voice& v = voices_[std::size_t(i)];
      if (v.role == Role::Clip && v.owner == source && v.ownerId == source->id()) voice = &v;
    }
    // Play with another clip: the old one stops at once.
    if (voice && voice->clip.get() != clip.get()) {
      Stop(*voice);
      voice = nullptr;
    }
    const double time = source->time();
    if (!voice) {
      voice = Start(Role::Clip, *source, clip, time);
      if (!voice) continue;
    } else {
      const bool advancing = !system.paused() && !source->isPaused();
      const double expected = voice->engineTime + (advancing ? elapsed * std::max(0.0, double(source->pitch)) : 0.0);
      double off = time - expected;
      const double length = clip->length();
      if (source->loop && length > 0) {
        off = std::fmod(off, length);
        if (off > length / 2) off -= length;
        if (off < -length / 2) off += length;
      }
      if (std::abs(off) > kJumpSeconds) Seek(*voice, time);
    }
    voice->seen = true;
    voice->engineTime = time;
    Apply(*voice, *source, source->effectiveVolume(), source->loop,
          allHeld || source->isPaused() || source->pitch <= 0);
  }

  for (const engine::AudioSystem::OneShot& shot : system.oneShots()) {
    if (!shot.source || !shot.clip) continue;
    // The same clip may be fired again before the last one ends: the voice that was nearest
    // behind this shot last frame is the one it became.
    Voice* voice = nullptr;
    for (int i = 0; i < voiceCount_; ++i) {
      Voice& v = voices_[std::size_t(i)];
      if (v.role != Role::OneShot || v.seen || v.owner != shot.source || v.ownerId != shot.source->id() ||
          v.clip.get() != shot.clip.get() || v.engineTime > shot.time + 1e-6) {
        continue;
      }
      if (!voice || v.engineTime > voice->engineTime) voice = &v;
    }
    if (!voice) {
      voice = Start(Role::OneShot, *shot.source, shot.clip, shot.time);
      if (!voice) continue;
    }
    voice->seen = true;
    voice->engineTime = shot.time;
    Apply(*voice, *shot.source, shot.source->effectiveVolume(shot.volumeScale), false,
          allHeld || shot.paused || shot.source->pitch <= 0);
  }

  for (int i = 0; i < voiceCount_; ++i) {
    Voice& voice = voices_[std::size_t(i)];
    // A second copy of a one-shot that was listed once, for one.
    if ((voice.role == Role::Clip || voice.role == Role::OneShot) && !voice.seen) Retire(voice);
    if (voice.role == Role::Tail) {
      Hold(voice, allHeld);
      ALint state = AL_STOPPED;
      alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) Stop(voice);
    }
  }
}

bool AudioOutput::StillListed(const Voice& voice, const engine::AudioSystem& system) const {
  if (voice.role == Role::Clip) {
    for (const engine::AudioSource* source : system.playingSources()) {
      // A source now playing another clip is still listed; the main pass stops its old clip.
      if (source == voice.owner && source->id() == voice.ownerId) return true;
    }
    return false;
  }
  for (const engine::AudioSystem::OneShot& shot : system.oneShots()) {
    if (shot.source == voice.owner && shot.source && shot.source->id() == voice.ownerId &&
        shot.clip.get() == voice.clip.get() && shot.time + 1e-6 >= voice.engineTime) {
      return true;
    }
  }
  return false;
}

void AudioOutput::Retire(Voice& voice) {
  const bool ranOut = !voice.loop && voice.clip && voice.clip->length() - voice.engineTime <= kTailSeconds;
  if (!ranOut) {
    Stop(voice);
    return;
  }
  // Its source may be destroyed right after; from here on only the device's state counts.
  voice.role = Role::Tail;
  voice.owner = nullptr;
  voice.ownerId = {};
}

ALuint AudioOutput::VoiceOf(const engine::AudioSource& source) const {
  for (int i = 0; i < voiceCount_; ++i) {
    const Voice& v = voices_[std::size_t(i)];
    if (v.role == Role::Clip && v.owner == &source && v.ownerId == source.id()) return v.source;
  }
  return 0;
}

double AudioOutput::deviceSeconds() const {
#ifndef RINGSIDE_OPENAL_SOFT
  return 0.0;  // the browser's OpenAL (on Web Audio) has no device clock to read
#else
  if (!active_ || !alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) return 0.0;
  // Looked up rather than linked: the extension's function is not part of every OpenAL.
  auto getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
  if (!getInteger64) return 0.0;
  ALCint64SOFT nanoseconds = 0;
  getInteger64(device_, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
  return double(nanoseconds) / 1e9;
#endif
}

int AudioOutput::voicesInUse() const {
  int count = 0;
  for (int i = 0; i < voiceCount_; ++i) count += voices_[std::size_t(i)].role != Role::Free ? 1 : 0;
  return count;
}

}  // namespace render
