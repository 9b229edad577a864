// ClipSynthesizer: turns an engine AudioClip into the 16-bit mono PCM at 44.1 kHz the sound
// device is fed — decoded samples are mixed down and resampled, recipes are synthesised. The
// engine's recipe is one waveform under an envelope; played as written, a punch is a hiss and the
// bell a beep, so the recipe is read for what kind of sound it describes (a short noise hit, a
// whoosh, a long crowd bed, a struck bell, a low thud, a rising or falling jingle, a voice) and
// rendered with the layers that make it read right, still timed, pitched and levelled by the
// recipe, so a new entry in the sound list plays without code changes. Clips that start and end
// at full level are made to loop without a seam. The same clip always renders the same samples.
//
// AudioOutput asks for each clip the first time it plays (or when it is preloaded); tests call it
// directly. Pure CPU code: no device is needed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio_clip.hpp"

namespace render {

class ClipSynthesizer {
 public:
  static constexpr int kSampleRate = 44100;        // samples per second of every rendered clip
  static constexpr float kMaxSeconds = 60.0f;      // longer clips are cut here, with a warning

  // The clip's PCM, rendered on the first request and kept while the clip lives; empty for a
  // length-only clip (there is nothing to hear). The reference stays valid until the next call.
  const std::vector<int16_t>& Pcm(const std::shared_ptr<const engine::AudioClip>& clip);
  // Drops the kept PCM of `clip` (its copy on the device is enough from then on).
  void Forget(const engine::AudioClip* clip);
  // Drops every kept clip.
  void Clear() { cache_.clear(); }
  // How many clips are kept.
  std::size_t cachedCount() const { return cache_.size(); }

  // Renders `clip` without keeping it.
  static std::vector<int16_t> Render(const engine::AudioClip& clip);

 private:
  struct Entry {
    std::weak_ptr<const engine::AudioClip> clip;  // tells a live clip from a reused address
    std::vector<int16_t> pcm;
  };
  std::unordered_map<const engine::AudioClip*, Entry> cache_;
};

}  // namespace render
