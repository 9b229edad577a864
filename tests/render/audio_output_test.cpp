// Sound on the desktop: what the synthesiser makes of the sound list's recipes (hits that strike
// and fade, a crowd bed that loops without a seam, a bell at its pitch, samples passed through),
// and how AudioOutput mirrors a World's sources onto OpenAL voices on the null device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_clip.hpp"
#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "render/audio_output.hpp"
#include "render/clip_synthesizer.hpp"

namespace {

using engine::AudioClip;
using engine::AudioEnvelope;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSynthesis;
using engine::LogLevel;
using engine::Waveform;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using render::AudioOutput;
using render::ClipSynthesizer;

constexpr int kRate = ClipSynthesizer::kSampleRate;

AudioSynthesis Recipe(Waveform waveform, float frequency, float duration, float volume, AudioEnvelope envelope,
                      float endFrequency = 0) {
  AudioSynthesis r;
  r.waveform = waveform;
  r.frequency = frequency;
  r.endFrequency = endFrequency;
  r.duration = duration;
  r.volume = volume;
  r.envelope = envelope;
  return r;
}

// Root mean square of pcm[from, from + count), full scale 1.
double Rms(const std::vector<int16_t>& pcm, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += double(pcm[i]) * pcm[i];
  return std::sqrt(sum / double(count)) / 32767.0;
}

int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Every recipe of the shipped sound list, by clip name.
std::vector<std::pair<std::string, AudioSynthesis>> ShippedRecipes() {
  std::ifstream in(std::string(RINGSIDE_CONTENT_DIR) + "/sounds.json");
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::pair<std::string, AudioSynthesis>> out;
  if (json.is_discarded()) return out;
  for (const auto& item : json["sounds"]) {
    for (const auto& clip : item["clips"]) {
      if (!clip.contains("synthesis")) continue;
      const auto& s = clip["synthesis"];
      const std::string w = s.value("waveform", "sine");
      AudioSynthesis r;
      r.waveform = w == "noise"      ? Waveform::Noise
                   : w == "square"   ? Waveform::Square
                   : w == "triangle" ? Waveform::Triangle
                   : w == "sawtooth" ? Waveform::Sawtooth
                                     : Waveform::Sine;
      r.frequency = s.value("frequency", 440.0f);
      r.endFrequency = s.value("endFrequency", 0.0f);
      r.duration = s.value("duration", 0.5f);
      r.volume = s.value("volume", 1.0f);
      const auto& e = s["envelope"];
      r.envelope = {e.value("attack", 0.01f), e.value("decay", 0.0f), e.value("sustain", 1.0f),
                    e.value("release", 0.05f)};
      out.emplace_back(clip["name"].get<std::string>(), r);
    }
  }
  return out;
}

TEST(ClipSynthesizer, EveryShippedSoundRendersAtItsLengthAndPeakWithoutClipping) {
  const auto recipes = ShippedRecipes();
  ASSERT_GE(recipes.size(), 20u);
  for (const auto& [name, recipe] : recipes) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::Synthesize(name, recipe);
    std::vector<int16_t> pcm = ClipSynthesizer::Render(*clip);
    EXPECT_EQ(pcm.size(), std::size_t(std::lround(recipe.duration * kRate)));
    // The recipe's volume is the peak: the layers are scaled to it, not clamped against full
    // scale (a clamped render would sit at full scale whatever the volume).
    EXPECT_NEAR(Peak(pcm), recipe.volume * 32767, 2);
  }
}

TEST(ClipSynthesizer, HitsStrikeLoudAndDieAway) {
  struct Case {
    const char* name;
    AudioSynthesis recipe;
  };
  const Case cases[] = {
      {"punch_hit_1", Recipe(Waveform::Noise, 900, 0.13f, 0.8f, {0.002f, 0.078f, 0, 0.02f})},
      {"kick_heavy_hit_2", Recipe(Waveform::Noise, 480, 0.24f, 0.9f, {0.002f, 0.144f, 0, 0.02f})},
      {"block_thud", Recipe(Waveform::Square, 220, 0.12f, 0.6f, {0.002f, 0.08f, 0, 0.02f}, 160)},
      {"body_drop", Recipe(Waveform::Sine, 90, 0.45f, 1.0f, {0.002f, 0.35f, 0, 0.08f}, 40)},
  };
  const std::size_t window = kRate / 50;  // 20 ms
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm = ClipSynthesizer::Render(*AudioClip::Synthesize(c.name, c.recipe));
    ASSERT_GT(pcm.size(), 2 * window);
    EXPECT_LT(pcm.size(), std::size_t(kRate / 2));
    double head = Rms(pcm, 0, window), tail = Rms(pcm, pcm.size() - window, window);
    EXPECT_GT(head, 0.1);
    EXPECT_GT(head, tail * 4);
    // It ends in silence, so the voice stopping makes no click.
    EXPECT_LT(std::abs(pcm.back()), 200);
  }
}

// Share, 0..1, of the power of pcm[from, from + count) (Hann-windowed) that lies between lo and
// hi Hz.
double BandShare(const std::vector<int16_t>& pcm, std::size_t from, std::size_t count, double lo, double hi) {
  double band = 0, total = 0;
  for (std::size_t k = 1; k < count / 2; ++k) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(count));
      const double x = w * pcm[from + i];
      re += x * std::cos(2 * M_PI * double(k * i) / double(count));
      im += x * std::sin(2 * M_PI * double(k * i) / double(count));
    }
    const double power = re * re + im * im, hz = double(k) * kRate / double(count);
    total += power;
    if (hz >= lo && hz < hi) band += power;
  }
  return total > 0 ? band / total : 0;
}

TEST(ClipSynthesizer, BlowsAreASharpThudWithASlapOnTopThatSmallSpeakersCanPlay) {
  // Phone and laptop speakers give next to nothing below 100 Hz, and the crowd fills the band
  // from 200 Hz up: a blow must put its thud between the two and its slap above, at once.
  struct Case {
    const char* name;
    AudioSynthesis recipe;
    double minThud;  // share from 100 to 400 Hz over the first 40 ms
    double minSlap;  // share from 400 Hz to 3.2 kHz over the first 12 ms
  };
  const Case cases[] = {
      {"punch_hit_1", Recipe(Waveform::Noise, 900, 0.13f, 0.8f, {0.002f, 0.078f, 0, 0.02f}), 0.5, 0.2},
      {"kick_heavy_hit_2", Recipe(Waveform::Noise, 480, 0.24f, 0.9f, {0.002f, 0.144f, 0, 0.02f}), 0.5, 0.1},
      {"player_hit_1", Recipe(Waveform::Noise, 300, 0.18f, 0.8f, {0.002f, 0.12f, 0, 0.03f}), 0.5, 0.15},
      {"body_drop", Recipe(Waveform::Sine, 90, 0.45f, 1.0f, {0.002f, 0.35f, 0, 0.08f}, 40), 0.15, 0.05},
  };
  const std::size_t head = kRate * 40 / 1000, contact = kRate * 12 / 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm = ClipSynthesizer::Render(*AudioClip::Synthesize(c.name, c.recipe));
    ASSERT_GT(pcm.size(), head);
    EXPECT_GE(BandShare(pcm, 0, head, 100, 400), c.minThud);
    EXPECT_LE(BandShare(pcm, 0, head, 0, 100), 1 - c.minThud - 0.05) << "the thud sits below what a speaker plays";
    EXPECT_GE(BandShare(pcm, 0, contact, 400, 3200), c.minSlap);
    // Sharp: the loudest sample comes within the first 8 ms.
    const auto loudest = std::max_element(pcm.begin(), pcm.end(), [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::size_t(loudest - pcm.begin()), std::size_t(kRate * 8 / 1000));
  }
}

TEST(ClipSynthesizer, CrowdLoopRunsFromItsLastSampleStraightIntoItsFirst) {
  auto clip = AudioClip::Synthesize("crowd_loop", Recipe(Waveform::Noise, 600, 8.0f, 0.5f, {0, 0, 1, 0}));
  std::vector<int16_t> pcm = ClipSynthesizer::Render(*clip);
  ASSERT_EQ(pcm.size(), std::size_t(8 * kRate));
  // The seam is a step like any other from one sample to the next: no bigger than the typical one.
  double steps = 0;
  for (std::size_t i = 1; i < pcm.size(); ++i) steps += double(pcm[i] - pcm[i - 1]) * (pcm[i] - pcm[i - 1]);
  const double typicalStep = std::sqrt(steps / double(pcm.size() - 1));
  EXPECT_LT(std::abs(pcm.front() - pcm.back()), 3 * typicalStep);
  // A bed, not a burst: it is well above silence at the start, the middle and the end.
  for (std::size_t at : {std::size_t(0), pcm.size() / 2, pcm.size() - kRate / 10}) {
    EXPECT_GT(Rms(pcm, at, kRate / 10), 0.02) << "at sample " << at;
  }
}

TEST(ClipSynthesizer, TonesSoundAtTheirRecipePitch) {
  struct Case {
    const char* name;
    AudioSynthesis recipe;
  };
  const Case cases[] = {
      {"bell_ring", Recipe(Waveform::Triangle, 1320, 2.6f, 0.9f, {0.002f, 2.4f, 0, 0.1f})},
      {"bell_ring_low", Recipe(Waveform::Triangle, 990, 2.8f, 0.9f, {0.002f, 2.6f, 0, 0.1f})},
      {"menu_hum", Recipe(Waveform::Sine, 440, 2.0f, 0.5f, {0.01f, 0, 1, 0.05f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm = ClipSynthesizer::Render(*AudioClip::Synthesize(c.name, c.recipe));
    // Once the bell's upper partials have faded, the strike note rules: one rising zero crossing
    // per period.
    const std::size_t from = kRate / 2, to = from + kRate;
    ASSERT_LE(to, pcm.size());
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) crossings += pcm[i - 1] < 0 && pcm[i] >= 0 ? 1 : 0;
    EXPECT_NEAR(crossings, c.recipe.frequency, c.recipe.frequency * 0.03);
  }
}

TEST(ClipSynthesizer, SampleClipsArePassedThroughAsMonoAt44100) {
  const std::vector<float> ramp = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
  auto mono = AudioClip::Create("recorded", ramp, 1, kRate);
  std::vector<int16_t> pcm = ClipSynthesizer::Render(*mono);
  ASSERT_EQ(pcm.size(), ramp.size());
  for (std::size_t i = 0; i < ramp.size(); ++i) EXPECT_EQ(pcm[i], int16_t(std::lround(ramp[i] * 32767)));

  // Stereo frames are averaged.
  auto stereo = AudioClip::Create("recorded_stereo", {1.0f, 0.0f, -0.5f, -0.5f}, 2, kRate);
  EXPECT_EQ(ClipSynthesizer::Render(*stereo), (std::vector<int16_t>{16384, -16384}));

  // Half the rate: twice the samples, the in-between ones interpolated.
  auto slow = AudioClip::Create("recorded_slow", {0.0f, 0.5f, 0.5f, 0.5f}, 1, kRate / 2);
  std::vector<int16_t> doubled = ClipSynthesizer::Render(*slow);
  ASSERT_EQ(doubled.size(), 8u);
  EXPECT_EQ(doubled[1], 8192);
  EXPECT_EQ(doubled[2], 16384);
}

TEST(ClipSynthesizer, ClipsWithoutSoundOrWithBrokenRecipesStayBounded) {
  TestWorld tw;
  LogCapture log(tw.world());
  EXPECT_TRUE(ClipSynthesizer::Render(*AudioClip::Create("timing_only", 1.0f)).empty());
  EXPECT_TRUE(ClipSynthesizer::Render(*AudioClip::Synthesize("nothing", Recipe(Waveform::Sine, 440, 0, 1, {})))
                  .empty());

  const float nan = std::nanf("");
  auto broken = AudioClip::Synthesize(
      "broken", Recipe(Waveform::Square, nan, 0.2f, nan, {nan, -1.0f, 7.0f, nan}, -50.0f));
  for (int16_t s : ClipSynthesizer::Render(*broken)) ASSERT_EQ(s, 0);  // no volume: silence

  auto endless = AudioClip::Synthesize("endless", Recipe(Waveform::Sine, 440, 1000.0f, 0.5f, {}));
  EXPECT_EQ(ClipSynthesizer::Render(*endless).size(), std::size_t(ClipSynthesizer::kMaxSeconds * kRate));
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
}

TEST(ClipSynthesizer, KeepsEachClipsSoundUntilTheClipIsGone) {
  ClipSynthesizer synth;
  auto low = AudioClip::Synthesize("tone", Recipe(Waveform::Sine, 220, 0.1f, 0.5f, {}));
  const std::vector<int16_t>* first = &synth.Pcm(low);
  EXPECT_EQ(&synth.Pcm(low), first);
  EXPECT_EQ(*first, ClipSynthesizer::Render(*low));  // the same clip renders the same every time
  low.reset();

  // A new clip of the same name, likely at the freed address, gets its own sound.
  auto high = AudioClip::Synthesize("tone", Recipe(Waveform::Sine, 880, 0.1f, 0.5f, {}));
  EXPECT_EQ(synth.Pcm(high), ClipSynthesizer::Render(*high));
  EXPECT_EQ(synth.cachedCount(), 1u);
}

// OpenAL reads its driver list on first use; the test target asks for the null device, and a
// direct run of the binary gets the same unless the caller chose otherwise.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    if (!out.Init()) GTEST_SKIP() << "no OpenAL device, not even the null one";
  }
  void TearDown() override {
    if (out.active()) {
      EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }
  }

  AudioSource* MakeSource(float seconds = 2.0f, std::string name = "speaker") {
    auto* source = tw.Create(name)->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip =
        AudioClip::Synthesize(name + "_tone", Recipe(Waveform::Sine, 440, seconds, 0.5f, {0.01f, 0, 1, 0.05f}));
    return source;
  }
  void Frame() {
    tw.StepFrames(1);
    out.Update(tw.world());
  }
  static ALint State(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  AudioOutput out;
};

TEST(AudioOutput, InitOpensADeviceOrWarnsOnceAndStaysSilent) {
  ASSERT_TRUE(kNullDriver);
  TestWorld tw;
  LogCapture log(tw.world());
  AudioOutput out;
  const bool opened = out.Init();
  EXPECT_EQ(out.active(), opened);
  EXPECT_EQ(log.Count(LogLevel::Warning, "No sound device; the game runs silent."), opened ? 0 : 1);
  out.Shutdown();
  out.Shutdown();
  EXPECT_FALSE(out.active());
}

TEST(AudioOutput, TheSoundLibrariesChatterOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    bool shown;
    const char* userLevel;  // ALSOFT_LOGLEVEL before Init; null: unset
    const char* level;      // after
  };
  const Case cases[] = {
      {"quiet by default", false, nullptr, "0"},
      {"the user's level wins", false, "2", "2"},
      {"verbose leaves the library its own level", true, nullptr, nullptr},
  };
  // ALSA, where the machine has one: on a machine without a sound card it prints its probing of
  // the missing card, and OpenAL adds a line of its own. (OpenAL takes the driver and its level
  // at the process's first call; ctest gives each test a process of its own.)
  setenv("ALSOFT_DRIVERS", "alsa", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.userLevel) {
      setenv("ALSOFT_LOGLEVEL", c.userLevel, 1);
    } else {
      unsetenv("ALSOFT_LOGLEVEL");
    }
    AudioOutput::ShowLibraryLog(c.shown);
    TestWorld tw;
    LogCapture log(tw.world());
    AudioOutput out;
    ::testing::internal::CaptureStderr();
    const bool opened = out.Init();
    out.Shutdown();
    const std::string chatter = ::testing::internal::GetCapturedStderr();
    const char* level = std::getenv("ALSOFT_LOGLEVEL");
    EXPECT_EQ(level ? std::string(level) : "(unset)", c.level ? std::string(c.level) : "(unset)");
    if (!c.shown) {
      EXPECT_EQ(chatter, "");
      // What the player does see is our own line.
      EXPECT_EQ(log.Count(LogLevel::Warning, "No sound device; the game runs silent."), opened ? 0 : 1);
    }
  }
  AudioOutput::ShowLibraryLog(false);
  unsetenv("ALSOFT_LOGLEVEL");
  setenv("ALSOFT_DRIVERS", "null", 1);
}

TEST(AudioOutput, AnUnknownDeviceLogsOneWarningAndEveryCallDoesNothing) {
  TestWorld tw;
  LogCapture log(tw.world());
  AudioOutput out;
  EXPECT_FALSE(out.Init("no such sound device"));
  EXPECT_FALSE(out.active());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] No sound device; the game runs silent."});

  auto* source = tw.Create("speaker")->AddComponent<AudioSource>();
  source->clip = AudioClip::Synthesize("tone", Recipe(Waveform::Sine, 440, 1.0f, 0.5f, {}));
  source->Play();
  out.Preload(source->clip);
  tw.StepFrames(1);
  out.Update(tw.world());
  EXPECT_EQ(out.VoiceOf(*source), 0u);
  EXPECT_EQ(out.voicesInUse(), 0);
  out.Shutdown();
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioOutputTest, APlayingSourceGetsAPlayingVoiceAtItsVolume) {
  AudioSource* source = MakeSource();
  source->volume = 0.6f;
  AudioListener::SetVolume(0.5f);
  source->Play();
  Frame();
  ALuint voice = out.VoiceOf(*source);
  ASSERT_NE(voice, 0u);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(State(voice), AL_PLAYING);
  ALfloat gain = 0;
  alGetSourcef(voice, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.3f);
  EXPECT_EQ(out.voicesInUse(), 1);

  Frame();  // the next frame keeps the same voice
  EXPECT_EQ(out.VoiceOf(*source), voice);
  EXPECT_EQ(out.voicesInUse(), 1);
}

TEST_F(AudioOutputTest, SourcesArePlainOrPlacedByTheirSpatialBlend) {
  struct Case {
    const char* name;
    float spatialBlend;
    bool relative;
    glm::vec3 alPosition;
    float rolloff;
  };
  const Case cases[] = {
      {"2D music", 0.0f, true, {0, 0, 0}, 0.0f},
      {"mostly 2D", 0.4f, true, {0, 0, 0}, 0.0f},
      {"positional effect", 1.0f, false, {1, 2, -3}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* source = MakeSource(2.0f, c.name);
    source->transform().SetPosition({1, 2, 3});
    source->spatialBlend = c.spatialBlend;
    source->minDistance = 4;
    source->maxDistance = 40;
    source->Play();
    Frame();
    ALuint voice = out.VoiceOf(*source);
    ASSERT_NE(voice, 0u);
    ALint relative = -1;
    ALfloat p[3] = {}, rolloff = -1;
    alGetSourcei(voice, AL_SOURCE_RELATIVE, &relative);
    alGetSourcefv(voice, AL_POSITION, p);
    alGetSourcef(voice, AL_ROLLOFF_FACTOR, &rolloff);
    EXPECT_EQ(relative == AL_TRUE, c.relative);
    EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), c.alPosition);
    EXPECT_EQ(rolloff, c.rolloff);
    if (!c.relative) {
      ALfloat reference = 0, farthest = 0;
      alGetSourcef(voice, AL_REFERENCE_DISTANCE, &reference);
      alGetSourcef(voice, AL_MAX_DISTANCE, &farthest);
      EXPECT_EQ(reference, 4.0f);
      EXPECT_EQ(farthest, 40.0f);
    }
    source->Stop();
  }
}

TEST_F(AudioOutputTest, TheListenerSitsAtTheAudioListenerWithZFlipped) {
  engine::GameObject* ears = tw.Create("ears");
  ears->AddComponent<AudioListener>();
  ears->transform().SetPosition({0, 1, -10});
  ears->transform().SetEulerAngles({0, 90, 0});  // facing +x
  Frame();
  ALfloat p[3] = {}, o[6] = {};
  alGetListenerfv(AL_POSITION, p);
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), glm::vec3(0, 1, 10));
  EXPECT_NEAR(o[0], 1, 1e-5);  // at
  EXPECT_NEAR(o[1], 0, 1e-5);
  EXPECT_NEAR(o[2], 0, 1e-5);
  EXPECT_NEAR(o[4], 1, 1e-5);  // up
}

TEST_F(AudioOutputTest, WithoutAnAudioListenerTheMainCameraHears) {
  // The ring's scene has no AudioListener: the blows are heard from the camera, not from the
  // world's origin among the fighters.
  engine::GameObject* other = tw.Create("Other Camera");
  other->AddComponent<engine::Camera>();
  other->transform().SetPosition({40, 0, 0});
  engine::GameObject* rig = tw.Create("Rig");
  rig->transform().SetPosition({0.5f, 0, 0});
  engine::GameObject* main = tw.Create("Main Camera", rig);
  main->SetTag("MainCamera");
  main->AddComponent<engine::Camera>();
  main->transform().SetLocalPosition({0, 2.6f, -6.5f});
  Frame();
  ALfloat p[3] = {}, o[6] = {};
  alGetListenerfv(AL_POSITION, p);
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), glm::vec3(0.5f, 2.6f, 6.5f));
  EXPECT_NEAR(o[2], -1, 1e-5);  // looking at the ring: engine +z is OpenAL's -z
}

TEST_F(AudioOutputTest, StoppingASourceFreesItsVoice) {
  AudioSource* source = MakeSource();
  source->Play();
  Frame();
  ASSERT_NE(out.VoiceOf(*source), 0u);
  source->Stop();
  Frame();
  EXPECT_EQ(out.VoiceOf(*source), 0u);
  EXPECT_EQ(out.voicesInUse(), 0);
}

TEST_F(AudioOutputTest, AVoiceGivenBackPlaysTheNextSoundItIsGiven) {
  // Every voice once used and freed, as after the first seconds of a match: each next sound gets a
  // voice OpenAL has stopped before, and must still be heard.
  std::vector<AudioSource*> first;
  for (int i = 0; i < AudioOutput::kMaxVoices; ++i) {
    first.push_back(MakeSource(2.0f, "first" + std::to_string(i)));
    first.back()->Play();
  }
  Frame();
  for (AudioSource* source : first) source->Stop();
  Frame();
  ASSERT_EQ(out.voicesInUse(), 0);
  AudioSource* next = MakeSource(2.0f, "next");
  next->Play();
  Frame();
  ASSERT_NE(out.VoiceOf(*next), 0u);
  EXPECT_EQ(State(out.VoiceOf(*next)), AL_PLAYING);
}

TEST_F(AudioOutputTest, PausesHoldTheVoiceAndResumeIt) {
  AudioSource* source = MakeSource();
  source->Play();
  Frame();
  ALuint voice = out.VoiceOf(*source);
  ASSERT_NE(voice, 0u);

  AudioListener::SetPause(true);
  Frame();
  EXPECT_EQ(State(voice), AL_PAUSED);
  AudioListener::SetPause(false);
  Frame();
  EXPECT_EQ(State(voice), AL_PLAYING);

  out.SetPaused(true);
  Frame();
  EXPECT_EQ(State(voice), AL_PAUSED);
  out.SetPaused(false);
  source->Pause();
  Frame();
  EXPECT_EQ(State(voice), AL_PAUSED);
  source->UnPause();
  Frame();
  EXPECT_EQ(State(voice), AL_PLAYING);
}

TEST_F(AudioOutputTest, TheVoiceFollowsJumpsInTheEnginesTime) {
  AudioSource* source = MakeSource(3.0f);
  source->Play();
  Frame();
  ALuint voice = out.VoiceOf(*source);
  ASSERT_NE(voice, 0u);
  source->SetTime(2.0f);
  Frame();
  ALfloat offset = 0;
  alGetSourcef(voice, AL_SEC_OFFSET, &offset);
  EXPECT_NEAR(offset, 2.0f, 0.15f);
  source->Play();  // again: from the top
  Frame();
  alGetSourcef(voice, AL_SEC_OFFSET, &offset);
  EXPECT_LT(offset, 0.15f);
}

TEST_F(AudioOutputTest, AOneShotPlaysToItsEndOnceAfterTheEngineIsDone) {
  AudioSource* source = MakeSource();
  auto click = AudioClip::Synthesize("button_click", Recipe(Waveform::Sine, 1200, 0.1f, 0.5f, {0.002f, 0.05f, 0, 0.005f}));
  source->PlayOneShot(click);
  source->PlayOneShot(click);  // fired twice, heard twice
  Frame();
  EXPECT_EQ(out.voicesInUse(), 2);
  // The headless clock runs far ahead of the device: the engine is done long before the speakers.
  tw.StepSeconds(0.2);
  out.Update(tw.world());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_GE(out.voicesInUse(), 1);
  for (int i = 0; i < 200 && out.voicesInUse() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out.Update(tw.world());
  }
  EXPECT_EQ(out.voicesInUse(), 0);
}

TEST_F(AudioOutputTest, MoreSoundsThanVoicesAreDroppedWithOneWarning) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < AudioOutput::kMaxVoices + 8; ++i) {
    sources.push_back(MakeSource(2.0f, "speaker" + std::to_string(i)));
    sources.back()->Play();
  }
  Frame();
  Frame();
  EXPECT_EQ(out.voicesInUse(), AudioOutput::kMaxVoices);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);

  // A voice that frees up goes to one of the waiting sounds.
  sources.front()->Stop();
  Frame();
  EXPECT_EQ(out.voicesInUse(), AudioOutput::kMaxVoices);
  EXPECT_NE(out.VoiceOf(*sources[AudioOutput::kMaxVoices]), 0u);
}

}  // namespace
