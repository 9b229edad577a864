// AudioClip: a sound the game can play — its name (what the host is told to play), its length and
// format, and optionally what it sounds like: decoded samples, or a synthesis recipe the desktop
// renderer turns into samples when it first plays the clip (the bell, the punch thuds). A clip
// with neither still has its length, which is all the engine needs to time playback, so headless
// runs and tests use length-only clips. Clips are shared: sources hold them by shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Sawtooth, Noise };

// Attack-decay-sustain-release envelope of a synthesised sound.
struct AudioEnvelope {
  float attack = 0.01f;   // seconds from silence to full level
  float decay = 0.0f;     // seconds from full level down to sustain
  float sustain = 1.0f;   // level held until the release, 0..1
  float release = 0.05f;  // seconds from sustain to silence, at the end of the duration
};

// How to make a clip's sound from scratch; only data, the renderer synthesises it.
struct AudioSynthesis {
  Waveform waveform = Waveform::Sine;
  float frequency = 440.0f;     // Hz at the start
  float endFrequency = 0.0f;    // Hz at the end, swept linearly; 0 keeps `frequency`
  float duration = 0.5f;        // seconds, envelope included
  float volume = 1.0f;          // peak level, 0..1
  AudioEnvelope envelope;
};

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 44100;  // samples per second

  // A clip of `lengthSeconds` with no sound data (timing only).
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int channels = 1,
                                           int frequency = kDefaultFrequency);
  // A clip of decoded samples, interleaved by channel, values in -1..1; its length follows them.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                           int frequency);
  // A clip the renderer synthesises from `recipe`; its length is the recipe's duration.
  static std::shared_ptr<AudioClip> Synthesize(std::string name, const AudioSynthesis& recipe,
                                               int frequency = kDefaultFrequency);

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return length_; }
  int channels() const { return channels_; }
  // Samples per second per channel.
  int frequency() const { return frequency_; }
  // Length in sample frames (one sample per channel each).
  int samples() const;
  // The decoded samples, interleaved; empty for length-only and synthesised clips.
  const std::vector<float>& sampleData() const { return sampleData_; }
  bool hasSampleData() const { return !sampleData_.empty(); }
  // The synthesis recipe, for synthesised clips.
  const std::optional<AudioSynthesis>& synthesis() const { return synthesis_; }

  // Made by the Create functions; public only so make_shared can reach it.
  AudioClip(std::string name, float length, int channels, int frequency);

 private:
  std::string name_;
  float length_;
  int channels_;
  int frequency_;
  std::vector<float> sampleData_;
  std::optional<AudioSynthesis> synthesis_;
};

}  // namespace engine
