#include "render/clip_synthesizer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "engine/log.hpp"

namespace render {
namespace {

using engine::AudioClip;
using engine::AudioEnvelope;
using engine::AudioSynthesis;
using engine::Waveform;

constexpr double kPi = std::numbers::pi;
constexpr double kRate = ClipSynthesizer::kSampleRate;

// White noise from a xorshift generator seeded by text, so a clip renders the same every run.
class Noise {
 public:
  explicit Noise(std::string_view seed) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : seed) {
      h ^= uint8_t(c);
      h *= 16777619u;
    }
    state_ = h ? h : 0x9e3779b9u;
  }
  // -1..1
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(double(state_) / 2147483648.0 - 1.0);
  }

 private:
  uint32_t state_;
};

// One-pole low-pass: cheap and stable at any cutoff, which matters when the cutoff moves per sample.
class LowPass {
 public:
  void SetCutoff(double hz) {
    double x = std::exp(-2.0 * kPi * std::clamp(hz, 1.0, kRate * 0.45) / kRate);
    a_ = float(1.0 - x);
  }
  float Process(float in) {
    y_ += a_ * (in - y_);
    return y_;
  }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// The recipe with every field made usable: content is hand-written, and a typo must not become a
// crash, a blast of noise or a ten-minute allocation.
struct Recipe {
  Waveform waveform = Waveform::Sine;
  double f0 = 440, f1 = 440;  // Hz at the start and the end
  double duration = 0;        // seconds
  double volume = 1;          // peak, 0..1
  AudioEnvelope env;
};

double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

Recipe Sanitize(const AudioSynthesis& in, const std::string& name) {
  Recipe r;
  r.waveform = in.waveform;
  r.f0 = Finite(in.frequency, 440);
  if (r.f0 <= 0) r.f0 = 440;
  r.f1 = Finite(in.endFrequency, 0);
  if (r.f1 <= 0) r.f1 = r.f0;
  r.f0 = std::clamp(r.f0, 20.0, 20000.0);
  r.f1 = std::clamp(r.f1, 20.0, 20000.0);
  r.duration = std::max(0.0, Finite(in.duration, 0));
  if (r.duration > ClipSynthesizer::kMaxSeconds) {
    engine::Log::Warning("Clip '" + name + "' is " + std::to_string(r.duration) + " s long; only the first " +
                         std::to_string(int(ClipSynthesizer::kMaxSeconds)) + " s are played");
    r.duration = ClipSynthesizer::kMaxSeconds;
  }
  r.volume = std::clamp(Finite(in.volume, 0), 0.0, 1.0);
  r.env.attack = float(std::max(0.0, Finite(in.envelope.attack, 0)));
  r.env.decay = float(std::max(0.0, Finite(in.envelope.decay, 0)));
  r.env.sustain = float(std::clamp(Finite(in.envelope.sustain, 1), 0.0, 1.0));
  r.env.release = float(std::max(0.0, Finite(in.envelope.release, 0)));
  return r;
}

// A clip that is at full level from its first sample to its last is a bed meant to loop.
bool Loops(const Recipe& r) {
  return r.duration > 0 && r.env.attack <= 0 && r.env.release <= 0 && r.env.sustain >= 0.999f;
}

// The recipe's envelope at `t` seconds. `curved` bends the falls into fast-then-slow, the way
// struck things fade; a straight fall sounds like a fader being pulled.
double Adsr(const Recipe& r, double t, bool curved) {
  const AudioEnvelope& e = r.env;
  auto fall = [curved](double x) { return curved ? (1 - x) * (1 - x) : 1 - x; };
  auto held = [&](double u) {
    if (u < e.attack) return u / e.attack;
    u -= e.attack;
    if (u < e.decay) return e.sustain + (1 - e.sustain) * fall(u / e.decay);
    return double(e.sustain);
  };
  double releaseStart = std::max(0.0, r.duration - e.release);
  if (e.release <= 0 || t < releaseStart) return held(t);
  return held(releaseStart) * fall(std::clamp((t - releaseStart) / e.release, 0.0, 1.0));
}

// Hz at `t` on the recipe's linear sweep.
double SweepHz(const Recipe& r, double t) {
  double x = r.duration > 0 ? std::clamp(t / r.duration, 0.0, 1.0) : 0.0;
  return r.f0 + (r.f1 - r.f0) * x;
}

// One period of the waveform at phase 0..1, each starting at 0 and rising like a sine, so every
// shape begins without a click.
float Shape(Waveform w, double phase, Noise& noise) {
  switch (w) {
    case Waveform::Sine:
      return float(std::sin(2 * kPi * phase));
    case Waveform::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Waveform::Triangle:
      if (phase < 0.25) return float(4 * phase);
      if (phase < 0.75) return float(2 - 4 * phase);
      return float(4 * phase - 4);
    case Waveform::Sawtooth:
      return float(phase < 0.5 ? 2 * phase : 2 * phase - 2);
    case Waveform::Noise:
      return noise.Next();
  }
  return 0.0f;
}

bool Harsh(Waveform w) { return w == Waveform::Square || w == Waveform::Sawtooth; }

class Oscillator {
 public:
  Oscillator(Waveform w, Noise& noise) : waveform_(w), noise_(noise) {}
  float Next(double hz) {
    float v = Shape(waveform_, phase_, noise_);
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return v;
  }

 private:
  Waveform waveform_;
  Noise& noise_;
  double phase_ = 0;
};

// A square or sawtooth straight from the table buzzes and aliases; a low-pass a few harmonics up
// keeps its colour and takes the edge off.
class SoftTone {
 public:
  SoftTone(Waveform w, Noise& noise, double harmonics) : osc_(w, noise), harsh_(Harsh(w)), harmonics_(harmonics) {}
  float Next(double hz) {
    float v = osc_.Next(hz);
    if (!harsh_) return v;
    lp_.SetCutoff(hz * harmonics_);
    return lp_.Process(v);
  }

 private:
  Oscillator osc_;
  LowPass lp_;
  bool harsh_;
  double harmonics_;
};

enum class Kind { Tone, Hit, Whoosh, Bed, Bell, Thud, Jingle, Coin, Voice };

bool Has(const std::string& lowerName, std::string_view word) { return lowerName.find(word) != std::string::npos; }

Kind Classify(const std::string& name, const Recipe& r) {
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const bool noise = r.waveform == Waveform::Noise;
  if (Has(lower, "bell")) return Kind::Bell;
  if (Has(lower, "coin")) return Kind::Coin;
  if (Has(lower, "crowd")) return Kind::Bed;
  if (!noise && (Has(lower, "voice") || Has(lower, "oof"))) return Kind::Voice;
  if (noise) {
    if (Loops(r) || r.duration >= 1.0) return Kind::Bed;
    if (r.env.attack >= 0.03f) return Kind::Whoosh;
    return Kind::Hit;
  }
  const bool percussive = r.env.sustain <= 0.01f;
  if (percussive && r.env.decay >= 1.0f) return Kind::Bell;
  if (percussive && r.duration <= 0.6 && r.f0 < 400) return Kind::Thud;
  if (Harsh(r.waveform) && r.duration >= 0.8 && std::abs(r.f1 / r.f0 - 1) > 0.1) return Kind::Jingle;
  return Kind::Tone;
}

double TimeOf(std::size_t i) { return double(i) / kRate; }

// The recipe as written: its waveform on its sweep under its envelope.
void RenderTone(const Recipe& r, Noise& noise, std::vector<float>& out) {
  SoftTone tone(r.waveform, noise, 6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    out[i] = float(tone.Next(SweepHz(r, t)) * Adsr(r, t, false));
  }
}

// A high-pass made of a one-pole low-pass taken away from its input.
class HighPass {
 public:
  void SetCutoff(double hz) { low_.SetCutoff(hz); }
  float Process(float in) { return in - low_.Process(in); }

 private:
  LowPass low_;
};

// Soft saturation: rounds a loud low tone into one with overtones an octave and more up, which
// is what lets a thud through a phone's or a laptop's speaker (they give next to nothing below
// 150 Hz), without raising its peak.
double Saturate(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

// A glove on a body: a punchy thud (a low tone that drops in pitch, saturated so its overtones
// carry), a slap on top (noise band-passed around twice the recipe's frequency, over in a few
// tens of milliseconds) and a couple of milliseconds of bright crack at contact. The thud sits
// from 100 to 200 Hz, not lower: the crowd bed leaves that band room, small speakers play it,
// and lower recipes still make heavier hits.
void RenderHit(const Recipe& r, Noise& noise, std::vector<float>& out) {
  LowPass slapLow1, slapLow2;
  HighPass slapHigh1, slapHigh2, crackHigh;
  slapLow1.SetCutoff(std::max(1200.0, r.f0 * 2.5));
  slapLow2.SetCutoff(std::max(1200.0, r.f0 * 2.5));
  slapHigh1.SetCutoff(std::max(350.0, r.f0 * 0.6));
  slapHigh2.SetCutoff(std::max(350.0, r.f0 * 0.6));
  crackHigh.SetCutoff(2500);
  const double thumpStart = std::clamp(60 + r.f0 * 0.12, 120.0, 200.0);
  const double thumpEnd = thumpStart * 0.75;
  const double strike = std::max(0.01, double(r.env.attack + r.env.decay));
  const double thumpLife = std::clamp(strike * 0.35, 0.015, 0.06);
  const double slapLife = std::clamp(strike * 0.25, 0.008, 0.035);
  const double attack = std::max(0.0005, double(r.env.attack));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double env = Adsr(r, t, true);
    double rise = std::min(1.0, t / attack);
    float n = noise.Next();
    double slap = slapHigh2.Process(slapHigh1.Process(slapLow2.Process(slapLow1.Process(n)))) * 9.0 *
                  std::exp(-t / slapLife);
    double crack = crackHigh.Process(n) * std::exp(-t / 0.002);
    double hz = thumpEnd + (thumpStart - thumpEnd) * std::exp(-t / (strike * 0.3));
    // The thud has its own fall; it still reaches silence by the clip's end.
    double thumpEnv = rise * std::exp(-t / thumpLife) * std::clamp(1 - t / std::max(r.duration, 1e-6), 0.0, 1.0);
    double thump = Saturate(std::sin(phase) * thumpEnv, 4.0);
    phase += 2 * kPi * hz / kRate;
    out[i] = float(rise * env * (0.8 * slap + 0.35 * crack) + 0.8 * thump);
  }
}

// Air past a fist: a band of noise whose centre rises and falls with the envelope.
void RenderWhoosh(const Recipe& r, Noise& noise, std::vector<float>& out) {
  LowPass high1, high2, low;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double env = Adsr(r, t, false);
    double cutoff = SweepHz(r, t) * (0.6 + 2.4 * env);
    high1.SetCutoff(cutoff);
    high2.SetCutoff(cutoff);
    low.SetCutoff(cutoff * 0.3);
    float n = noise.Next();
    double band = high2.Process(high1.Process(n)) - low.Process(n);
    out[i] = float(band * env * 3.0);
  }
}

// A hall full of people: a low rumble (noise low-passed at the recipe's frequency) under a
// brighter chatter band, each swelling slowly. The swells are whole cycles of the clip's length,
// so they line up again at the loop point.
void RenderBed(const Recipe& r, Noise& noise, const std::string& name, std::vector<float>& out) {
  Noise chatterNoise(name + "#chatter");
  LowPass rumble1, rumble2, chatterHigh1, chatterHigh2, chatterLow;
  rumble1.SetCutoff(r.f0);
  rumble2.SetCutoff(r.f0);
  chatterHigh1.SetCutoff(r.f0 * 3.0);
  chatterHigh2.SetCutoff(r.f0 * 3.0);
  chatterLow.SetCutoff(r.f0 * 0.9);
  const double period = std::max(r.duration, 0.5);
  const double w = 2 * kPi / period;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double swell = 0.7 + 0.3 * (0.6 * std::sin(2 * w * t + 1.3) + 0.4 * std::sin(5 * w * t + 0.4));
    double chatterSwell =
        0.5 + 0.5 * (0.5 * std::sin(3 * w * t + 2.1) + 0.3 * std::sin(7 * w * t + 0.7) + 0.2 * std::sin(13 * w * t + 1.9));
    double rumble = rumble2.Process(rumble1.Process(noise.Next())) * 2.5;
    float c = chatterNoise.Next();
    double chatter = (chatterHigh2.Process(chatterHigh1.Process(c)) - chatterLow.Process(c)) * 2.0;
    out[i] = float(Adsr(r, t, false) * (rumble * swell + chatter * chatterSwell));
  }
}

// A struck bell: the recipe's tone as the strike note over a hum an octave down, a slowly beating
// twin, and inharmonic upper partials that die away faster than the strike note, so the ring
// settles onto the recipe's pitch. A tick of noise is the hammer.
void RenderBell(const Recipe& r, Noise& noise, std::vector<float>& out) {
  struct Partial {
    double ratio, level, life;  // life: share of the strike note's ring time
  };
  static constexpr Partial kPartials[] = {
      {0.5, 0.22, 1.3},  {1.0, 1.0, 1.0},   {1.0032, 0.22, 0.9}, {1.19, 0.18, 0.55},
      {1.5, 0.12, 0.45}, {2.0, 0.14, 0.4},  {2.74, 0.06, 0.25},  {3.76, 0.04, 0.18},
  };
  constexpr std::size_t kCount = std::size(kPartials);
  double phases[kCount] = {};
  double lifes[kCount];
  const double ring = std::max(0.05, double(r.env.attack + r.env.decay)) / 3.5;
  for (std::size_t k = 0; k < kCount; ++k) lifes[k] = ring * kPartials[k].life;
  LowPass hammerLow;
  hammerLow.SetCutoff(r.f0 * 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double hz = SweepHz(r, t);
    double sum = 0;
    for (std::size_t k = 0; k < kCount; ++k) {
      const Partial& p = kPartials[k];
      double wave = p.ratio == 1.0 ? Shape(r.waveform == Waveform::Noise ? Waveform::Sine : r.waveform, phases[k], noise)
                                   : std::sin(2 * kPi * phases[k]);
      sum += p.level * wave * std::exp(-t / lifes[k]);
      phases[k] += hz * p.ratio / kRate;
      phases[k] -= std::floor(phases[k]);
    }
    float n = noise.Next();
    double hammer = (n - hammerLow.Process(n)) * std::exp(-t / 0.003) * 0.3;
    out[i] = float(Adsr(r, t, false) * (sum + hammer));
  }
}

// Something heavy landing: the recipe's low sweep, saturated so the boom has overtones a small
// speaker can play, and the knock of the impact (dull noise below a kilohertz, over in a few tens
// of milliseconds) on top.
void RenderThud(const Recipe& r, Noise& noise, std::vector<float>& out) {
  SoftTone tone(r.waveform, noise, 4);
  LowPass impact1, impact2;
  HighPass impactHigh;
  impact1.SetCutoff(std::max(900.0, r.f0 * 6));
  impact2.SetCutoff(std::max(900.0, r.f0 * 6));
  impactHigh.SetCutoff(150);
  // Only the deep ones need the help; a knock in the 200s already carries.
  const double drive = r.f0 < 150 ? 5.0 : 1.2;
  const double knock = r.f0 < 150 ? 4.0 : 0.9;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double body = Saturate(tone.Next(SweepHz(r, t)), drive);
    double click = impactHigh.Process(impact2.Process(impact1.Process(noise.Next()))) * std::exp(-t / 0.025) * knock;
    out[i] = float(Adsr(r, t, true) * (body + click));
  }
}

// Plays `notes` one after another, each plucked, the last held for the rest of the clip.
// `step` is how long each earlier note lasts; `lastBend` the share the last note droops by;
// `vibrato` its depth.
void RenderNotes(const Recipe& r, Noise& noise, const double* notes, int count, double step, double lastBend,
                 double vibrato, double subLevel, std::vector<float>& out) {
  SoftTone tone(r.waveform, noise, 5);
  double subPhase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    int j = std::min(count - 1, int(t / step));
    double tn = t - j * step;
    double hz = notes[j];
    double gap = 1;
    if (j < count - 1) {
      gap = std::clamp((step - tn) / 0.015, 0.0, 1.0);  // a breath between notes so each one reads
    } else {
      double lastLength = std::max(1e-3, r.duration - j * step);
      hz *= 1 - lastBend * std::clamp(tn / lastLength, 0.0, 1.0);
      hz *= 1 + vibrato * std::sin(2 * kPi * 5.5 * tn) * std::min(1.0, tn / 0.15);
    }
    double pluck = std::min(1.0, tn / 0.006) * (0.7 + 0.3 * std::exp(-tn / 0.06)) * gap;
    double sub = std::sin(2 * kPi * subPhase) * subLevel;
    subPhase += hz * 0.5 / kRate;
    subPhase -= std::floor(subPhase);
    out[i] = float(Adsr(r, t, false) * pluck * (tone.Next(hz) + sub));
  }
}

// A sweep long enough to be a tune is played as one: rising, the notes of a major chord from the
// start frequency up to the end one (a fanfare); falling, four steps down with a wobbling last
// note (the sad trombone).
void RenderJingle(const Recipe& r, Noise& noise, std::vector<float>& out) {
  double notes[8];
  int count = 0;
  if (r.f1 > r.f0) {
    static constexpr double kChord[] = {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0};
    for (double ratio : kChord) {
      if (r.f0 * ratio > r.f1 * 1.03) break;
      notes[count++] = r.f0 * ratio;
    }
    if (count < 2) notes[count++] = r.f1;
    RenderNotes(r, noise, notes, count, r.duration * 0.12, 0.0, 0.006, 0.3, out);
  } else {
    count = 4;
    for (int j = 0; j < count; ++j) notes[j] = r.f0 * std::pow(r.f1 / r.f0, double(j) / (count - 1));
    RenderNotes(r, noise, notes, count, r.duration * 0.17, 0.03, 0.025, 0.2, out);
  }
}

// A coin: two quick notes, the second a fourth up (or at the recipe's end frequency).
void RenderCoin(const Recipe& r, Noise& noise, std::vector<float>& out) {
  double notes[2] = {r.f0, std::abs(r.f1 - r.f0) > 1 ? r.f1 : r.f0 * 4.0 / 3.0};
  RenderNotes(r, noise, notes, 2, std::clamp(r.duration * 0.3, 0.02, 0.09), 0.0, 0.0, 0.0, out);
}

// A grunt: a sawtooth with a wobble, muffled to the range of a throat, with a little breath.
void RenderVoice(const Recipe& r, Noise& noise, std::vector<float>& out) {
  Oscillator osc(r.waveform, noise);
  LowPass throat1, throat2, breath;
  throat1.SetCutoff(900);
  throat2.SetCutoff(1400);
  breath.SetCutoff(1200);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = TimeOf(i);
    double hz = SweepHz(r, t) * (1 + 0.02 * std::sin(2 * kPi * 5.5 * t));
    double v = throat2.Process(throat1.Process(osc.Next(hz))) * 2.0 + breath.Process(noise.Next()) * 0.15;
    out[i] = float(Adsr(r, t, false) * v);
  }
}

// Fades the `extra` samples rendered past the loop point in over the clip's first ones: the last
// sample then runs straight on into the first. Noise beds fade at equal power (their two halves
// are unrelated), tones linearly (theirs are alike).
void CloseLoop(std::vector<float>& x, std::size_t length, bool equalPower) {
  std::size_t extra = x.size() - length;
  for (std::size_t i = 0; i < extra; ++i) {
    double w = double(i) / double(extra);
    double in = equalPower ? std::sin(w * kPi / 2) : w;
    double outW = equalPower ? std::cos(w * kPi / 2) : 1 - w;
    x[i] = float(x[i] * in + x[length + i] * outW);
  }
  x.resize(length);
}

std::vector<int16_t> ToPcm(const std::vector<float>& x, double scale) {
  std::vector<int16_t> pcm(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    double v = std::isfinite(x[i]) ? std::clamp(x[i] * scale, -1.0, 1.0) : 0.0;
    pcm[i] = int16_t(std::lround(v * 32767.0));
  }
  return pcm;
}

std::vector<int16_t> Synthesize(const std::string& name, const AudioSynthesis& recipe) {
  const Recipe r = Sanitize(recipe, name);
  const std::size_t length = std::size_t(std::lround(r.duration * kRate));
  if (length == 0) return {};
  const Kind kind = Classify(name, r);
  const bool loops = Loops(r);
  const std::size_t extra = loops ? std::min(length / 4, std::size_t(0.25 * kRate)) : 0;
  std::vector<float> x(length + extra);
  Noise noise(name);
  switch (kind) {
    case Kind::Tone: RenderTone(r, noise, x); break;
    case Kind::Hit: RenderHit(r, noise, x); break;
    case Kind::Whoosh: RenderWhoosh(r, noise, x); break;
    case Kind::Bed: RenderBed(r, noise, name, x); break;
    case Kind::Bell: RenderBell(r, noise, x); break;
    case Kind::Thud: RenderThud(r, noise, x); break;
    case Kind::Jingle: RenderJingle(r, noise, x); break;
    case Kind::Coin: RenderCoin(r, noise, x); break;
    case Kind::Voice: RenderVoice(r, noise, x); break;
  }
  if (loops) CloseLoop(x, length, r.waveform == Waveform::Noise);
  // The layers add up to no particular level; the recipe's volume is the peak it asked for.
  float peak = 0;
  for (float v : x) peak = std::max(peak, std::isfinite(v) ? std::abs(v) : 0.0f);
  return ToPcm(x, peak > 0 ? r.volume / peak : 0.0);
}

// Decoded samples: channels averaged to mono, resampled linearly when the clip is not at 44.1 kHz.
std::vector<int16_t> FromSamples(const AudioClip& clip) {
  const std::vector<float>& data = clip.sampleData();
  const std::size_t channels = std::size_t(std::max(1, clip.channels()));
  std::size_t frames = data.size() / channels;
  const std::size_t maxFrames = std::size_t(double(ClipSynthesizer::kMaxSeconds) * clip.frequency());
  if (frames > maxFrames) {
    engine::Log::Warning("Clip '" + clip.name() + "' is longer than " +
                         std::to_string(int(ClipSynthesizer::kMaxSeconds)) + " s; the rest is not played");
    frames = maxFrames;
  }
  std::vector<float> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += data[f * channels + c];
    mono[f] = sum / float(channels);
  }
  if (clip.frequency() == ClipSynthesizer::kSampleRate || frames == 0) return ToPcm(mono, 1.0);

  const double ratio = double(clip.frequency()) / kRate;  // source samples per output sample
  std::vector<float> out(std::size_t(std::lround(double(frames) / ratio)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double pos = double(i) * ratio;
    std::size_t a = std::min(std::size_t(pos), frames - 1);
    std::size_t b = std::min(a + 1, frames - 1);
    double w = pos - double(a);
    out[i] = float(mono[a] * (1 - w) + mono[b] * w);
  }
  return ToPcm(out, 1.0);
}

}  // namespace

std::vector<int16_t> ClipSynthesizer::Render(const AudioClip& clip) {
  if (clip.hasSampleData()) return FromSamples(clip);
  if (clip.synthesis()) return Synthesize(clip.name(), *clip.synthesis());
  return {};
}

const std::vector<int16_t>& ClipSynthesizer::Pcm(const std::shared_ptr<const AudioClip>& clip) {
  static const std::vector<int16_t> kNothing;
  if (!clip) return kNothing;
  auto it = cache_.find(clip.get());
  if (it != cache_.end() && it->second.clip.lock() == clip) return it->second.pcm;
  // A new clip is a rare event, so this is where the entries of clips that are gone are dropped.
  std::erase_if(cache_, [](const auto& entry) { return entry.second.clip.expired(); });
  Entry& entry = cache_[clip.get()];
  entry.clip = clip;
  entry.pcm = Render(*clip);
  return entry.pcm;
}

void ClipSynthesizer::Forget(const AudioClip* clip) { cache_.erase(clip); }

}  // namespace render
