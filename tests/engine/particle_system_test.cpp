// ParticleSystem timing: a play runs its delay, emission and particle lifetime on game time, then
// ends by itself unless it loops; Stop and Clear cut it short.
#include <gtest/gtest.h>

#include "engine/particle_system.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"

namespace {

using engine::ParticleSystem;
using engine::testing::TestWorld;

class Particles : public ::testing::Test {
 protected:
  // A system that waits for Play: fields are set right after AddComponent, as game code does.
  ParticleSystem* Make(float duration, float lifetime, bool loop = false, float delay = 0) {
    // Clearing playOnAwake after AddComponent is early enough, because the automatic play starts
    // in the first frame and not inside AddComponent.
    auto* ps = tw.Create("fx")->AddComponent<ParticleSystem>();
    ps->preset = "hit_sweat";
    ps->duration = duration;
    ps->startLifetime = lifetime;
    ps->loop = loop;
    ps->startDelay = delay;
    ps->playOnAwake = false;
    return ps;
  }
  TestWorld tw;
};

TEST_F(Particles, ANonLoopingPlayEndsByItselfOnceItsParticlesDie) {
  // emittingUntil is delay plus duration, and playingUntil adds the lifetime: the second row gives
  // 0.5 + 1 = 1.5 and then 2.
  struct Case {
    const char* name;
    float delay, duration, lifetime;
    float emittingUntil;  // seconds after Play
    float playingUntil;
  };
  const Case cases[] = {
      {"emission then lifetime", 0, 1, 0.5f, 1, 1.5f},
      {"the delay comes first", 0.5f, 1, 0.5f, 1.5f, 2},
      {"a burst with no lifetime", 0, 0.25f, 0, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = Make(c.duration, c.lifetime, false, c.delay);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // A system waiting out its start delay already counts as emitting.
    EXPECT_TRUE(ps->isEmitting());
    // Checks sit 0.05 s on either side of the expected end, so the length of a frame does not
    // decide them.
    tw.StepSeconds(c.emittingUntil - 0.05);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_NEAR(ps->time(), c.emittingUntil - 0.05, 1e-3);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(ps->isEmitting());
    // At this point play has gone on for emittingUntil + 0.05. The burst row has no lifetime left
    // to run (0.25 against 0.30), so it has ended already.
    EXPECT_EQ(ps->isPlaying(), c.playingUntil > c.emittingUntil + 0.05f);
    EXPECT_FLOAT_EQ(ps->emissionEndTime(), c.delay + c.duration);
    tw.StepSeconds(c.playingUntil - c.emittingUntil);
    EXPECT_FALSE(ps->isPlaying());
  }
}

TEST_F(Particles, ALoopingPlayGoesOnUntilStoppedThenLetsItsParticlesDie) {
  ParticleSystem* ps = Make(1, 0.5f, /*loop=*/true);
  ps->Play();
  tw.StepSeconds(10);
  EXPECT_TRUE(ps->isEmitting());
  // The time runs on through the loops instead of wrapping at the duration of 1.
  EXPECT_NEAR(ps->time(), 10, 1e-3);

  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // Particles live 0.5 s after the stop: at 0.45 some are left, at 0.55 none.
  tw.StepSeconds(0.45);
  EXPECT_TRUE(ps->isPlaying());
  tw.StepSeconds(0.1);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, StopAndClearEndAtOnceWhenNoParticleIsLeft) {
  struct Case {
    const char* name;
    float delay;
    void (*act)(ParticleSystem&);
    bool playingAfter;
    bool emittingAfter;
  };
  const Case cases[] = {
      {"stop during the start delay", 1, [](ParticleSystem& ps) { ps.Stop(); }, false, false},
      {"clear while emitting", 0, [](ParticleSystem& ps) { ps.Clear(); }, true, true},
      {"stop, then clear", 0, [](ParticleSystem& ps) { ps.Stop(); ps.Clear(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = Make(2, 1, false, c.delay);
    ps->Play();
    // Half a second is inside the delay of the first row, so nothing has been emitted there and
    // Stop ends the play at once. Clear alone removes particles but lets emission go on.
    tw.StepSeconds(0.5);
    c.act(*ps);
    EXPECT_EQ(ps->isPlaying(), c.playingAfter);
    EXPECT_EQ(ps->isEmitting(), c.emittingAfter);
  }
}

TEST_F(Particles, PlayRestartsOnlyASystemThatIsNotEmitting) {
  ParticleSystem* ps = Make(1, 1);
  ps->Play();
  tw.StepSeconds(0.5);
  ps->Play();
  EXPECT_NEAR(ps->time(), 0.5, 1e-3) << "playing on, not restarted";
  // After Stop, Play starts over from 0 even though particles are still alive.
  ps->Stop();
  ps->Play();
  EXPECT_EQ(ps->time(), 0);
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(Particles, RunOnGameTimeSoATimeScaleOfZeroFreezesThem) {
  ParticleSystem* ps = Make(1, 0.5f);
  ps->Play();
  tw.StepSeconds(0.5);
  engine::Time::SetTimeScale(0);
  tw.StepSeconds(5);
  EXPECT_NEAR(ps->time(), 0.5, 1e-3);
  EXPECT_TRUE(ps->isEmitting());

  engine::Time::SetTimeScale(2);
  // Together with the 0.5 s before the freeze this makes 1.5, the duration plus the lifetime.
  tw.StepSeconds(0.5);  // one game second
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, PlayOnAwakeStartsInTheFirstFrameUnlessTurnedOffAfterAddComponent) {
  auto* automatic = tw.Create("auto")->AddComponent<ParticleSystem>();
  ParticleSystem* manual = Make(1, 1);  // playOnAwake set to false after AddComponent
  tw.StepFrames(1);
  EXPECT_TRUE(automatic->isPlaying());
  EXPECT_FALSE(manual->isPlaying());

  automatic->gameObject().SetActive(false);
  // Ends the first play for good while the object is inactive, so a system found playing below
  // must have been started by the activation.
  automatic->Stop();
  automatic->Clear();
  automatic->gameObject().SetActive(true);
  tw.StepFrames(1);
  EXPECT_TRUE(automatic->isPlaying()) << "enabled again, it plays again";
}

}  // namespace
