/*
 * Builds shared clips from a bare length, from decoded samples or from a synthesis recipe. Each
 * factory first passes its numbers through the checks below, which log and replace bad ones, and
 * only then moves the name into the clip, because the checks quote it in their messages. The
 * constructor itself checks nothing.
 */
#include "engine/audio_clip.hpp"

#include <cmath>

#include "engine/log.hpp"

namespace engine {

namespace {
// Logs and replaces what cannot describe a sound, so a bad asset plays as silence, not a crash.
int CheckedChannels(const std::string& name, int channels) {
  if (channels >= 1) return channels;
  Log::Error("AudioClip '" + name + "': channels must be at least 1, got " + std::to_string(channels) +
             "; using 1");
  return 1;
}

int CheckedFrequency(const std::string& name, int frequency) {
  if (frequency > 0) return frequency;
  Log::Error("AudioClip '" + name + "': frequency must be positive, got " + std::to_string(frequency) +
             "; using " + std::to_string(AudioClip::kDefaultFrequency));
  return AudioClip::kDefaultFrequency;
}

float CheckedLength(const std::string& name, float seconds) {
  // The isfinite test is needed because infinity would pass the comparison with 0.
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Error("AudioClip '" + name + "': length must be zero or more seconds; using 0");
  return 0;
}
}  // namespace

AudioClip::AudioClip(std::string name, float length, int channels, int frequency)
    : name_(std::move(name)), length_(length), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int channels, int frequency) {
  float length = CheckedLength(name, lengthSeconds);
  int ch = CheckedChannels(name, channels);
  int hz = CheckedFrequency(name, frequency);
  return std::make_shared<AudioClip>(std::move(name), length, ch, hz);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  // This must come before the modulo and divisions below, which would otherwise divide by zero for
  // 0 channels.
  int ch = CheckedChannels(name, channels);
  int hz = CheckedFrequency(name, frequency);
  if (samples.size() % std::size_t(ch) != 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(samples.size()) +
               " samples do not make whole frames of " + std::to_string(ch) + " channels; the rest is dropped");
    // Cuts the incomplete last frame: 7 samples in 2 channels leave 7 % 2 = 1 over, so 6 stay.
    samples.resize(samples.size() - samples.size() % std::size_t(ch));
  }
  // Frames over rate: 88200 samples in 2 channels are 44100 frames, which at 44100 Hz last 1
  // second.
  float length = float(double(samples.size() / std::size_t(ch)) / hz);
  auto clip = std::make_shared<AudioClip>(std::move(name), length, ch, hz);
  clip->sampleData_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Synthesize(std::string name, const AudioSynthesis& recipe, int frequency) {
  float length = CheckedLength(name, recipe.duration);
  int hz = CheckedFrequency(name, frequency);
  auto clip = std::make_shared<AudioClip>(std::move(name), length, 1, hz);
  clip->synthesis_ = recipe;
  // The stored recipe takes the checked length, so its duration and length() agree even when the
  // caller's value was refused.
  clip->synthesis_->duration = length;
  return clip;
}

int AudioClip::samples() const {
  // Real samples give an exact frame count; otherwise it is rounded from the length, so 0.5 s at
  // 44100 Hz gives 22050.
  if (!sampleData_.empty()) return int(sampleData_.size() / std::size_t(channels_));
  return int(std::lround(double(length_) * frequency_));
}

}  // namespace engine
