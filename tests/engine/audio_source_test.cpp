// Audio: what Play and PlayOneShot tell the host, how playback is timed on real time until the
// clip's end, and what the AudioSystem lists for the renderer.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/audio_system.hpp"
#include "engine/objects.hpp"
#include "engine/ref.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

class Audio : public ::testing::Test {
 protected:
  // Playing on awake is turned off before a frame can run, so a sound reaches the host only when a
  // test asks for one. Without an argument the source has no clip, which the warning test needs.
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip = nullptr) {
    auto* source = tw.Create("speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = std::move(clip);
    return source;
  }
  AudioSystem& system() { return AudioSystem::Of(tw.world()); }
  TestWorld tw;
  // Built after tw, whose world it takes, so the order of these two members matters.
  LogCapture log{tw.world()};
  std::shared_ptr<AudioClip> bell = AudioClip::Create("bell", 0.5f);
};

// The volume sent is the source's times the listener's, held to at most 1: 0.8 times 0.5 gives
// 0.4, and 3 becomes 1. Muting sends 0 but the clip still counts as playing.
TEST_F(Audio, PlayTellsTheHostTheClipAndItsEffectiveVolume) {
  struct Case {
    const char* name;
    float volume, listenerVolume;
    bool mute;
    float heard;
  };
  const Case cases[] = {
      {"the source's volume", 0.8f, 1, false, 0.8f},
      {"times the listener's", 0.8f, 0.5f, false, 0.4f},
      {"clamped to 1", 3, 1, false, 1},
      {"muted", 0.8f, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioListener::SetVolume(c.listenerVolume);
    AudioSource* source = MakeSource(bell);
    source->volume = c.volume;
    source->mute = c.mute;
    source->Play();
    // Sounds pile up on the host from case to case, so the newest is the one to read, and the list
    // must not be empty when back() is called.
    ASSERT_FALSE(tw.host().sounds().empty());
    EXPECT_EQ(tw.host().sounds().back().clip, "bell");
    EXPECT_FLOAT_EQ(tw.host().sounds().back().volume, c.heard);
    EXPECT_TRUE(source->isPlaying());
  }
}

TEST_F(Audio, APlayEndsByItselfAtTheClipsEndOnRealTime) {
  struct Case {
    const char* name;
    float pitch, timeScale;
    double endsAfter;  // real seconds
  };
  const Case cases[] = {
      {"normal speed", 1, 1, 0.5},
      {"the time scale does not slow audio", 1, 0, 0.5},
      {"double pitch plays twice as fast", 2, 1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    AudioSource* source = MakeSource(bell);
    source->pitch = c.pitch;
    source->Play();
    // Stops 0.05 s short of the end, then steps 0.1 s to land 0.05 s past it. The playback time is
    // in clip seconds: at double pitch 0.2 real seconds are 0.4 s of the clip, and its 0.5 s are
    // over after 0.25.
    tw.StepSeconds(c.endsAfter - 0.05);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), (c.endsAfter - 0.05) * c.pitch, 1e-3);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    EXPECT_EQ(source->playingClip(), nullptr);
    EXPECT_TRUE(system().playingSources().empty());
  }
}

TEST_F(Audio, ALoopingClipWrapsAround) {
  AudioSource* source = MakeSource(bell);
  source->loop = true;
  source->Play();
  // 1.2 s is two full laps of the 0.5 s bell and 0.2 s of a third.
  tw.StepSeconds(1.2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2, 1e-3);
  EXPECT_EQ(tw.host().sounds().size(), 1u) << "a loop is one play, not one per lap";
}

TEST_F(Audio, PauseHoldsTheClipAndStopRewindsIt) {
  AudioSource* source = MakeSource(bell);
  source->Play();
  tw.StepSeconds(0.2);
  source->Pause();
  // The wait is longer than the whole clip, so a pause that let time run on would end the play
  // instead of holding it at 0.2 s.
  tw.StepSeconds(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_NEAR(source->time(), 0.2, 1e-3);

  // The source's own pause is lifted first, so it is the listener's pause alone that holds the
  // time at 0.2 s. Once that ends, 0.1 s more gives 0.3.
  source->UnPause();
  AudioListener::SetPause(true);  // the global pause holds it just the same
  tw.StepSeconds(1);
  EXPECT_NEAR(source->time(), 0.2, 1e-3);
  AudioListener::SetPause(false);
  tw.StepSeconds(0.1);
  EXPECT_NEAR(source->time(), 0.3, 1e-3);

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

// The one-shot's scale multiplies the source's volume, 0.8 times 0.5 being 0.4. It is listed apart
// from the source's clip and ends after its own 0.2 s, while the 10 s crowd plays on undisturbed.
TEST_F(Audio, PlayOneShotSoundsOverTheClipWithoutReplacingIt) {
  auto crowd = AudioClip::Create("crowd", 10);
  auto punch = AudioClip::Create("punch", 0.2f);
  AudioSource* source = MakeSource(crowd);
  source->volume = 0.8f;
  source->Play();
  source->PlayOneShot(punch, 0.5f);

  EXPECT_EQ(source->clip, crowd);
  EXPECT_EQ(tw.host().sounds().back().clip, "punch");
  EXPECT_FLOAT_EQ(tw.host().sounds().back().volume, 0.4f);
  ASSERT_EQ(system().oneShots().size(), 1u);
  EXPECT_EQ(system().oneShots()[0].clip, punch);

  tw.StepSeconds(0.3);
  EXPECT_TRUE(system().oneShots().empty());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3, 1e-3);

  source->PlayOneShot(punch);
  source->Stop();
  EXPECT_TRUE(system().oneShots().empty()) << "Stop silences the one-shots too";
}

TEST_F(Audio, PlayingWithoutAClipOrOnADisabledSourceWarnsAndPlaysNothing) {
  AudioSource* source = MakeSource();
  source->Play();
  source->PlayOneShot(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource 'speaker': Play without a clip; nothing plays"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource 'speaker': PlayOneShot without a clip; nothing plays"), 1);

  // With a clip in place, being disabled is the one reason left for Play to refuse.
  source->clip = bell;
  source->SetEnabled(false);
  source->Play();
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "AudioSource 'speaker': Play on a disabled source or an inactive object; nothing plays"),
            1);
  EXPECT_TRUE(tw.host().sounds().empty());
  EXPECT_FALSE(source->isPlaying());
}

// The clip is set only after the component exists, so playback on awake has to wait for the first
// frame. Starting inside AddComponent would find no clip and warn, which the last check rules out.
TEST_F(Audio, PlayOnAwakePlaysTheClipAssignedAfterAddComponent) {
  auto* source = tw.Create("speaker")->AddComponent<AudioSource>();
  source->clip = bell;
  EXPECT_TRUE(tw.host().sounds().empty());
  tw.StepFrames(1);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(tw.host().sounds().size(), 1u);

  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying()) << "disabling stops it";
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

// Plays its clip, then destroys its object once the clip has had time to finish.
class OneShotObject : public engine::Component {
 public:
  std::shared_ptr<AudioClip> sound;
  void Start() override {
    auto* source = GetComponent<AudioSource>();
    source->clip = sound;
    // The source's clip is set just before, as Play uses whatever clip is there. The sound itself
    // must be assigned before this object's first frame, since the routine also reads its length.
    source->Play();
    StartRoutine(DestroyAfterClip());
  }
  engine::Routine DestroyAfterClip() {
    co_await engine::WaitSeconds{sound->length()};
    engine::Objects::Destroy(&gameObject());
  }
};

TEST_F(Audio, AnObjectDestroyedAfterItsClipLeavesNoVoiceBehind) {
  engine::GameObject* go = tw.Create("bell_ring");
  // Turned off so that the play made in Start is the single sound the host receives.
  go->AddComponent<AudioSource>()->playOnAwake = false;
  go->AddComponent<OneShotObject>()->sound = bell;
  engine::Ref<engine::GameObject> ref(go);

  tw.StepSeconds(bell->length() - 0.05);
  EXPECT_TRUE(ref);
  EXPECT_EQ(system().playingSources().size(), 1u);
  tw.StepSeconds(0.1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(system().playingSources().empty());
  ASSERT_EQ(tw.host().sounds().size(), 1u);
  EXPECT_EQ(tw.host().sounds()[0].clip, "bell");
}

TEST_F(Audio, ClipsKeepTheirLengthAndRepairBadFormats) {
  using Clip = std::shared_ptr<AudioClip>;
  struct Case {
    const char* name;
    // Each clip is made by a function called inside the loop, after the log is cleared. Clips
    // built in the table itself would log their errors before any case began and the counts would
    // be lost.
    Clip (*make)();
    float length;
    int channels;
    int samples;
    int errors;
  };
  // Samples are counted per channel: 8000 stereo values are 4000 samples, 0.5 s at 8000 Hz, and an
  // odd value left over is cut off with an error. Clips made from a length use 44100 Hz, so 1.5 s
  // gives 66150. Zero channels become one, and a negative length becomes 0.
  const Case cases[] = {
      {"length only", [] { return AudioClip::Create("a", 1.5f); }, 1.5f, 1, 66150, 0},
      {"stereo samples", [] { return AudioClip::Create("b", std::vector<float>(8000), 2, 8000); }, 0.5f, 2, 4000, 0},
      {"a stray sample is dropped", [] { return AudioClip::Create("c", std::vector<float>(8001), 2, 8000); }, 0.5f,
       2, 4000, 1},
      {"no channels", [] { return AudioClip::Create("d", 1, 0); }, 1, 1, 44100, 1},
      {"negative length", [] { return AudioClip::Create("e", -1); }, 0, 1, 0, 1},
      {"synthesised",
       [] {
         engine::AudioSynthesis recipe;
         recipe.duration = 0.25f;
         return AudioClip::Synthesize("f", recipe);
       },
       0.25f, 1, 11025, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Clip clip = c.make();
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.samples);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), c.errors);
  }
}

// The second listener is warned about but stays enabled, so it takes over as soon as the first is
// switched off, with nothing more to call.
TEST_F(Audio, TheFirstEnabledListenerIsCurrentAndASecondOneIsWarnedAbout) {
  EXPECT_EQ(AudioListener::current(), nullptr);
  auto* first = tw.Create("camera")->AddComponent<AudioListener>();
  auto* second = tw.Create("other")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::current(), first);
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "More than one AudioListener is enabled ('camera' and 'other'); only the first is heard"),
            1);
  first->SetEnabled(false);
  EXPECT_EQ(AudioListener::current(), second);
}

}  // namespace
