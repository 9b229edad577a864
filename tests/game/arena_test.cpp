// The arena around the match: the referee walks towards the sum of the shadows' x, spectators
// re-pick their cheer outside "Idle", shadows track their bone, the pool reuses what expired, and
// the sound player keeps its rate limit, its music rule and its positional sound lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/audio_source.hpp"
#include "engine/objects.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/prefs.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "game/arena/audience_controller.hpp"
#include "game/arena/audio_player.hpp"
#include "game/arena/object_pooler.hpp"
#include "game/arena/refree_movement.hpp"
#include "game/arena/simple_blob_shadow.hpp"
#include "game/content/content.hpp"
#include "game/debug/zorv_debugger.hpp"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// Malformed JSON throws in the parser; a controller that does not load is reported and returned as
// null. The check is an EXPECT because gtest's ASSERT macros need a function returning void.
std::shared_ptr<const engine::AnimatorController> Controller(const char* json) {
  auto controller = engine::AnimatorController::Load(nlohmann::json::parse(json), "test");
  EXPECT_TRUE(controller);
  return controller;
}

// Live objects named `name` that are not on their way out.
int CountAlive(TestWorld& tw, const std::string& name) {
  int n = 0;
  // The comparison and the && are evaluated first, and the resulting bool adds 0 or 1. Inactive
  // objects count too, so a pooled voice that was put away is still included.
  for (GameObject* go : tw.world().gameObjects()) n += go->name() == name && !go->destroying();
  return n;
}

// How many sounds the host was asked to play from the clip `clip`.
int CountPlayed(TestWorld& tw, const std::string& clip) {
  int n = 0;
  // The host's list is a history, not what is audible now, so the count grows over a test and the
  // expectations on it are running totals.
  for (const auto& s : tw.host().sounds()) n += s.clip == clip;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Referee

struct RefereeScene {
  // Plain pointers to objects living in the TestWorld that was passed in; they are valid no longer
  // than that world.
  RefreeMovement* referee = nullptr;
  engine::Animator* anim = nullptr;
  GameObject* model = nullptr;
};

// A referee at `at` between shadows at x -1.5 and +2.5 (desired x 1.0) with offset x 0.5 and a
// dead zone of 0.3, and a tuning store holding `rotateCamera` for "Rotate Camera".
RefereeScene MakeReferee(TestWorld& tw, glm::vec3 at, const char* rotateCamera = "0") {
  RefereeScene scene;
  tw.world().Build([&] {
    auto* tuning = tw.Create("Tuning")->AddComponent<ZorvDebugger>();
    // The value is kept as text even for an INT entry, which lets a test supply "1.0" as well as
    // "1".
    tuning->values = {{"Rotate Camera", ValueType::INT, rotateCamera, {}}};
    GameObject* player = tw.Create("PlayerShadow");
    player->transform().SetPosition({-1.5f, 0.01f, 0});
    GameObject* bot = tw.Create("BotShadow");
    bot->transform().SetPosition({2.5f, 0.01f, 0.4f});
    GameObject* go = tw.Create("Refree");
    go->transform().SetPosition(at);
    scene.anim = go->AddComponent<engine::Animator>();
    scene.anim->SetController(Controller(R"({"parameters": [{"name": "Right", "type": "bool"},
                                                             {"name": "Left", "type": "bool"}],
                                             "states": [{"name": "Idle"}]})"));
    // The visible body is a child of its own, so it can be switched off while the object carrying
    // the movement stays active and keeps updating.
    scene.model = tw.Create("Model", go);
    scene.referee = go->AddComponent<RefreeMovement>();
    scene.referee->playerShadow = &player->transform();
    scene.referee->botShadow = &bot->transform();
    scene.referee->animator = scene.anim;
    scene.referee->offset = {0.5f, 0, 0};
    scene.referee->distance = 0.3f;
    scene.referee->mesh = scene.model;
    // Build passes on what its callable returns. The results are already in `scene`, so this value
    // is a dummy.
    return 0;
  });
  return scene;
}

// He aims for desired x 1.0 plus offset 0.5, so the spot is 1.5 and the dead zone runs from 1.2 to
// 1.8. Of the starting points, 1.6 lies inside, 3.0 is 1.5 to the right and -1.0 is 2.5 to the
// left.
TEST(Refree, StepsTowardsTheSumOfTheShadowsXPlusTheOffset) {
  struct Case {
    const char* name;
    float x;
    float dx;  // sign of the step along world x
    bool right, left;
  };
  // The flags start true: a step sets its own and leaves the other; the dead zone clears both.
  const Case cases[] = {
      {"inside the dead zone", 1.6f, 0, false, false},
      {"right of the spot steps right, which is -x at his angle", 3.0f, -1, true, true},
      {"left of the spot steps left", -1.0f, +1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld tw;
    RefereeScene s = MakeReferee(tw, {c.x, 0, 1});
    // Both flags are raised before the frame so that clearing them is visible. For the two walking
    // cases they stay true either way, and the direction is proved by the sign of the movement.
    s.anim->SetBool("Right", true);
    s.anim->SetBool("Left", true);
    tw.StepFrames(1);
    // The desired position leaves the offset out; it is added when the distance to the spot is
    // judged.
    EXPECT_FLOAT_EQ(s.referee->desiredPosition.x, 1.0f);
    // At a yaw of 220 degrees, 40 past a half turn, his right axis points towards negative x. That
    // is why a step to his right lowers x.
    EXPECT_NEAR(s.referee->transform().eulerAngles().y, 220, 1e-3);
    const float moved = s.referee->transform().position().x - c.x;
    // One frame of 1/60 s at 1/1.25 units a second along his right axis, 40 degrees off world x.
    const float expected = c.dx * std::cos(glm::radians(40.0f)) / 60.0f / 1.25f;
    // The expected step is 0.766 / 60 / 1.25, about 0.0102 units, so the tolerance is roughly a
    // thousandth of it.
    EXPECT_NEAR(moved, expected, 1e-5);
    EXPECT_EQ(s.anim->GetBool("Right"), c.right);
    EXPECT_EQ(s.anim->GetBool("Left"), c.left);
  }
}

// From x 4 he has 2.2 units to go before the dead zone's edge at 1.8. At about 0.61 units a second
// along x that takes some 3.6 s, so 6 s leaves time to arrive and stand still.
TEST(Refree, WalksUntilHeIsWithinTheDeadZone) {
  TestWorld tw;
  RefereeScene s = MakeReferee(tw, {4, 0, 1});
  tw.StepSeconds(6);
  // Sideways only: his turned right axis would otherwise have walked him 2 units downstage, into
  // the fighters' line.
  EXPECT_FLOAT_EQ(s.referee->transform().position().z, 1.0f);
  // He stops on the first frame inside the zone, near its edge and not at its centre. The extra
  // 0.02 covers about two steps of 0.0102.
  EXPECT_NEAR(s.referee->transform().position().x, 1.5f, 0.3f + 0.02f);
  EXPECT_FALSE(s.anim->GetBool("Right"));
  EXPECT_FALSE(s.anim->GetBool("Left"));
}

// The setting counts as one for the text "1" but not for "1.0", although the numbers are equal.
// Starting at x 3 puts him outside the dead zone, so a step is due in all three cases.
TEST(Refree, IsHiddenOnlyWhenRotateCameraReadsOneButWalksAllTheSame) {
  struct Case {
    const char* text;
    bool shown;
  };
  const Case cases[] = {{"0", true}, {"1", false}, {"1.0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestWorld tw;
    RefereeScene s = MakeReferee(tw, {3, 0, 1}, c.text);
    tw.StepFrames(1);
    EXPECT_EQ(s.model->activeSelf(), c.shown);
    EXPECT_LT(s.referee->transform().position().x, 3.0f);
    // The flag starts false here, so this also shows that the step itself raises it.
    EXPECT_TRUE(s.anim->GetBool("Right"));
  }
}

// ---------------------------------------------------------------------------------------------
// Spectators and shadows

TEST(AudienceController, RePicksItsCheerEveryFrameOutsideIdleAndKeepsItInIdle) {
  struct Case {
    const char* state;
    bool repicks;
  };
  // The controller below has no transitions, so a spectator stays in the default state its case
  // names for the whole test.
  for (const Case& c : {Case{"Idle", false}, Case{"Cheer", true}}) {
    SCOPED_TRACE(c.state);
    TestWorld tw;
    AudienceController* fan = nullptr;
    GameObject* target = tw.Create("Ring");
    target->transform().SetPosition({0, 1, 0});
    std::vector<GameObject*> looks;
    tw.world().Build([&] {
      GameObject* go = tw.Create("Spectator");
      // Same height as the ring and straight behind it along z, so facing the ring means a forward
      // of exactly +z with no tilt.
      go->transform().SetPosition({0, 1, -8});
      auto* anim = go->AddComponent<engine::Animator>();
      std::string json = R"({"parameters": [{"name": "Number", "type": "int"}],
          "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Cheer", "length": 1, "loop": true}],
          "defaultState": ")" + std::string(c.state) + R"(",
          "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Cheer", "clip": "Cheer"}]})";
      anim->SetController(engine::AnimatorController::Load(nlohmann::json::parse(json), "crowd"));
      fan = go->AddComponent<AudienceController>();
      fan->animator = anim;
      fan->audienceTarget = &target->transform();
      // Three alternative looks, all active when built. The first frame must leave a single one
      // on.
      for (int i = 0; i < 3; ++i) {
        looks.push_back(tw.Create("Look", go));
        fan->meshs.emplace_back(looks.back());
      }
      return 0;
    });
    tw.StepFrames(1);
    engine::Animator* anim = fan->animator.Get();
    EXPECT_GE(anim->speed, 0.75f);
    EXPECT_LE(anim->speed, 1.25f);
    EXPECT_EQ(std::count_if(looks.begin(), looks.end(), [](GameObject* g) { return g->activeSelf(); }), 1);
    EXPECT_NEAR(fan->transform().forward().z, 1, 1e-4) << "faces the ring";

    // Collects the distinct values over 40 frames. The first reading follows a frame that may
    // already have picked one, so "Idle" is required to keep its value, not to hold a particular
    // one. Outside "Idle", 40 equal picks in a row are practically impossible.
    std::set<int> seen;
    for (int frame = 0; frame < 40; ++frame) {
      int number = anim->GetInteger("Number");
      EXPECT_GE(number, 0);
      EXPECT_LE(number, 4);
      seen.insert(number);
      tw.StepFrames(1);
    }
    // Works in both directions: more than one value where re-picking is expected, exactly one
    // where it is not.
    EXPECT_EQ(seen.size() > 1, c.repicks);
  }
}

// A row of spectators built alike must not move alike: each starts its clip somewhere else and
// stands a little taller or shorter, within the spread.
TEST(AudienceController, SpectatorsBuiltAlikeStartOutOfStepAndDifferInSize) {
  TestWorld tw;
  GameObject* target = tw.Create("Ring");
  std::vector<AudienceController*> fans;
  std::vector<GameObject*> looks;
  tw.world().Build([&] {
    // All twelve share one controller and one set of values, so differences between them can come
    // from the component alone.
    auto controller = engine::AnimatorController::Load(nlohmann::json::parse(R"({
        "parameters": [{"name": "Number", "type": "int"}],
        "clips": [{"name": "Idle", "length": 2, "loop": true}],
        "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]})"),
                                                       "crowd");
    for (int i = 0; i < 12; ++i) {
      GameObject* go = tw.Create("Spectator");
      go->transform().SetPosition({float(i), 1, -8});
      auto* anim = go->AddComponent<engine::Animator>();
      anim->SetController(controller);
      auto* fan = go->AddComponent<AudienceController>();
      fan->animator = anim;
      fan->audienceTarget = &target->transform();
      looks.push_back(tw.Create("Look", go));
      // An authored scale other than 1 shows that the variation multiplies what the scene set
      // instead of replacing it.
      looks.back()->transform().SetLocalScale(glm::vec3(0.9f));
      fan->meshs.emplace_back(looks.back());
      fans.push_back(fan);
    }
    return 0;
  });
  tw.StepFrames(1);
  // The bounds start reversed, so the first spectator's values replace all four.
  float lo = 1e9f, hi = -1e9f, shortest = 1e9f, tallest = -1e9f;
  for (std::size_t i = 0; i < fans.size(); ++i) {
    const engine::AnimatorStateInfo info = fans[i]->animator.Get()->GetCurrentAnimatorStateInfo(0);
    ASSERT_EQ(info.name, "Idle");
    // Normalized time counts completed loops in its whole part. Dropping that leaves the place
    // within the clip, for example 1.25 becomes 0.25.
    const float phase = info.normalizedTime - std::floor(info.normalizedTime);
    lo = std::min(lo, phase);
    hi = std::max(hi, phase);
    const glm::vec3 scale = looks[i]->transform().localScale();
    EXPECT_NEAR(scale.y, 0.9f, 0.9f * AudienceController::kHeightSpread + 1e-4f);
    EXPECT_NEAR(scale.x, 0.9f, 0.9f * AudienceController::kBuildSpread + 1e-4f);
    // Width and depth share one factor, so a spectator gets broader or slimmer without being
    // squashed; height varies separately.
    EXPECT_FLOAT_EQ(scale.x, scale.z);
    shortest = std::min(shortest, scale.y);
    tallest = std::max(tallest, scale.y);
  }
  // One frame of 1/60 s moves a 2 s clip by about 0.01 of its length even at speed 1.25. Differing
  // speeds alone could not spread the phases this far.
  EXPECT_GT(hi - lo, 0.4f) << "clips start at points of their own, not all at the beginning";
  EXPECT_GT(tallest - shortest, 0.02f);
}

TEST(SimpleBlobShadow, TracksItsBoneOnTheGroundAtItsStartingHeight) {
  TestWorld tw;
  GameObject* bone = tw.Create("Hips");
  bone->transform().SetPosition({1, 1.1f, 0.5f});
  auto* shadow = tw.Create("Shadow")->AddComponent<SimpleBlobShadow>();
  // Set before the first frame, because this height is the one kept afterwards: the bone falls
  // from 1.1 to 0.3 while the shadow stays at 0.02 and takes over x and z.
  shadow->transform().SetPosition({0, 0.02f, 0});
  tw.StepFrames(1);
  EXPECT_EQ(shadow->transform().position(), glm::vec3(0, 0.02f, 0)) << "no bone yet: stays put";
  shadow->SetFollowBone(&bone->transform());
  bone->transform().SetPosition({-2, 0.3f, 1});
  tw.StepFrames(1);
  EXPECT_EQ(shadow->transform().position(), glm::vec3(-2, 0.02f, 1));
}

// ---------------------------------------------------------------------------------------------
// Object pool

TEST(ObjectPooler, GrowsToTheLargestNumberInUseAndReusesWhatExpired) {
  TestWorld tw;
  // Counts runs of the prefab's factory, so reuse shows up as a number that stops growing.
  int built = 0;
  engine::Resources::Register("DustFx", [&](engine::World& w) {
    ++built;
    return w.CreateGameObject("DustFx");
  });
  auto* pool = tw.Create("Pool")->AddComponent<ObjectPooler>();
  std::vector<GameObject*> taken;
  // Taken at about 0, 0.1 and 0.2 s with 0.5 s to live each, the three are due back at 0.5, 0.6
  // and 0.7 s. None has expired when the next is requested, so the pool has to build three.
  for (int i = 0; i < 3; ++i) {
    GameObject* fx = pool->GetObject("DustFx");
    ASSERT_TRUE(fx);
    fx->SetActive(true);
    pool->TimeToLive(fx, 0.5f);
    taken.push_back(fx);
    tw.StepSeconds(0.1);
  }
  EXPECT_EQ(built, 3);
  EXPECT_EQ(pool->pooledObjects["DustFx"].size(), 3u);
  EXPECT_NE(taken[0], taken[1]);
  // Now at about 0.6 s: the first is past its time and the third is not. The second is right at
  // its limit, so nothing is expected of it here.
  tw.StepSeconds(0.3);
  EXPECT_FALSE(taken[0]->activeSelf()) << "handed back after 0.5 s of game time";
  EXPECT_TRUE(taken[2]->activeSelf());
  // At about 0.9 s all three are back, and the request is answered with the first of them without
  // building a fourth.
  tw.StepSeconds(0.3);
  EXPECT_EQ(pool->GetObject("DustFx"), taken[0]);
  EXPECT_EQ(built, 3);
}

TEST(ObjectPooler, AnUnknownNameAnswersNothingWithAnErrorLine) {
  TestWorld tw;
  LogCapture log(tw.world());
  auto* pool = tw.Create("Pool")->AddComponent<ObjectPooler>();
  // The answer is null instead of an exception, so callers have to be ready for it.
  EXPECT_EQ(pool->GetObject("NoSuchFx"), nullptr);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST(ObjectPooler, TimeToLiveOnNothingStartsNoRoutineAndSaysNothing) {
  TestWorld tw;
  LogCapture log(tw.world());
  auto* pool = tw.Create("Pool")->AddComponent<ObjectPooler>();
  tw.StepFrames(1);
  // Taken after a frame, so anything the pool might start on its first frame is already included
  // and a difference can come from TimeToLive alone.
  const std::size_t routines = tw.world().routines().count();
  // The fighters pass whatever GetObject answered, which is null for an unknown prefab.
  pool->TimeToLive(nullptr, 0.5f);
  EXPECT_EQ(tw.world().routines().count(), routines);
  // Runs past the 0.5 s given above, so a delayed action on the null object would have had time to
  // log something.
  tw.StepSeconds(1);
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

// ---------------------------------------------------------------------------------------------
// Sound player

constexpr const char* kSounds = R"({"sounds": [
  {"name": "Crowd", "volume": 0.5, "loop": true, "clips": [{"name": "crowd", "length": 8}]},
  {"name": "Bell", "volume": 0.8, "clips": [{"name": "bell", "synthesis": {"waveform": "triangle", "duration": 2}}]},
  {"name": "PunchHit1", "volume": 0.5, "minTimeBetweenCall": 0.2,
   "clips": [{"name": "punch", "synthesis": {"waveform": "noise", "duration": 0.5,
                                             "envelope": {"attack": 0.002, "decay": 0.3, "sustain": 0}}}]},
  {"name": "CrowdCheer", "loop": true, "clips": [{"name": "cheer", "length": 3}]}
]})";

// The player is not made in the constructor: each test calls Make after setting what must be in
// place at creation, such as the sound setting.
class SoundPlayer : public ::testing::Test {
 protected:
  SoundPlayer() {
    arena = tw.Create("Arena");
    // Puts the clock at 1/60 s, less than the 0.2 s limit of "PunchHit1". A first play now would
    // be dropped if "never played" were treated as "played at time 0".
    tw.StepFrames(1);
  }

  // A sound player under "Arena", made as a scene load makes it: fields first, then creation.
  AudioPlayer* Make() {
    return tw.world().Build([&] {
      GameObject* go = tw.Create("Sound", arena);
      auto* sfx = go->AddComponent<engine::AudioSource>();
      // Both sources are kept from starting by themselves, so any music heard was started by the
      // player.
      sfx->playOnAwake = false;
      sfx->outputAudioMixerGroup = "SFX";
      auto* music = tw.Create("Music", go)->AddComponent<engine::AudioSource>();
      music->playOnAwake = false;
      auto* player = go->AddComponent<AudioPlayer>();
      player->AudioList = AudioPlayer::ParseAudioList(*content::Parse(kSounds, "sounds.json"), "sounds.json");
      player->musicSource = music;
      // Chosen to differ from 1, so the product shows in the results: item volume 0.5 x 0.5 gives
      // 0.25.
      player->sfxVolume = 0.5f;
      return player;
    });
  }

  TestWorld tw;
  GameObject* arena;
};

TEST_F(SoundPlayer, APositionalPlayWithinMinTimeBetweenCallIsDroppedButPlaySFXIsNot) {
  AudioPlayer* player = Make();
  // A sixtieth of a second into the game: an item never played is not held back by the limit.
  player->playSFXAtPosition("PunchHit1", {1, 1, 0});
  // 0.1 s after the first play, inside the 0.2 s limit. The dropped call neither reaches the host
  // nor leaves an object behind.
  tw.StepSeconds(0.1);
  player->playSFXAtPosition("PunchHit1", {1, 1, 0});
  EXPECT_EQ(CountPlayed(tw, "punch"), 1);
  EXPECT_EQ(CountAlive(tw, "PunchHit1"), 1);
  // 0.25 s after the play that was heard but 0.15 s after the dropped one. That it plays shows a
  // dropped call does not restart the limit.
  tw.StepSeconds(0.15);
  player->playSFXAtPosition("PunchHit1", {1, 1, 0});
  EXPECT_EQ(CountPlayed(tw, "punch"), 2) << "0.25 s after the first";

  // Two calls within one frame both sound, taking the total from 2 to 4: the limit applies to
  // positional plays.
  player->playSFX("PunchHit1");
  player->playSFX("PunchHit1");
  EXPECT_EQ(CountPlayed(tw, "punch"), 4);
  EXPECT_FLOAT_EQ(tw.host().sounds().back().volume, 0.25f) << "item volume x sfxVolume";
}

TEST_F(SoundPlayer, APositionalSoundIsPlacedUnderTheRootAndPutAwayAfterItsClipInGameTime) {
  AudioPlayer* player = Make();
  engine::Time::SetTimeScale(0.5f);  // slow motion: 0.5 s of clip lasts 1 s of real time
  player->playSFXAtPosition("PunchHit1", {2, 1, -1});
  player->playSFXAtPosition("CrowdCheer", {0, 3, 0});
  GameObject* voice = nullptr;
  // The voice is looked up by name, since its object is named after the sound item.
  for (GameObject* go : tw.world().gameObjects()) {
    if (go->name() == "PunchHit1") voice = go;
  }
  ASSERT_TRUE(voice);
  // The parent is the top of the hierarchy, not the "Sound" object carrying the player.
  EXPECT_EQ(voice->transform().parent(), &arena->transform());
  EXPECT_EQ(voice->transform().position(), glm::vec3(2, 1, -1));
  auto* source = voice->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_FLOAT_EQ(source->spatialBlend, 1);
  EXPECT_FLOAT_EQ(source->minDistance, 4);
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
  EXPECT_EQ(source->outputAudioMixerGroup, "SFX");

  // Steps are in real time, so 0.9 s is 0.45 s of game time, short of the 0.5 s clip. The next 0.2
  // s bring it to 0.55 s and the voice is put away.
  tw.StepSeconds(0.9);
  EXPECT_TRUE(voice->activeSelf());
  tw.StepSeconds(0.2);
  EXPECT_FALSE(voice->activeSelf());
  EXPECT_FALSE(source->isPlaying());
  // Adds 2.5 s of game time for 3.05 s in all, just past the 3 s cheer clip.
  tw.StepSeconds(5);
  EXPECT_EQ(CountAlive(tw, "CrowdCheer"), 1) << "a looping one stays for the scene";

  // The next play of the item takes the voice put away, fresh; a second one at once needs another.
  source->mute = true;  // as a sound switched off meanwhile left it
  player->playSFXAtPosition("PunchHit1", {-2, 1, 0});
  EXPECT_TRUE(voice->activeSelf());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(source->mute);
  EXPECT_EQ(voice->transform().position(), glm::vec3(-2, 1, 0));
  // Still one object, so the play reused the old voice, moved it and cleared its mute instead of
  // creating another.
  EXPECT_EQ(CountAlive(tw, "PunchHit1"), 1);
  tw.StepSeconds(0.5);  // a quarter of a game second: past the item's limit, within its clip
  player->playSFXAtPosition("PunchHit1", {0, 1, 0});
  EXPECT_EQ(CountAlive(tw, "PunchHit1"), 2) << "the first is still busy";
}

TEST_F(SoundPlayer, MusicStartsOnlyWhenSoundIsOnAsThePlayerIsCreated) {
  // Written before Make, because the setting is read when the player is created and decides there
  // whether music starts.
  engine::Prefs::SetInt("Sound", 0);
  AudioPlayer* muted = Make();
  tw.StepFrames(1);
  EXPECT_FALSE(muted->musicSource->isPlaying());
  muted->playSFX("Bell");
  muted->playSFXAtPosition("PunchHit1", {0, 1, 0});
  // The form with a third argument is covered too, here with null.
  muted->playSFXAtPosition("PunchHit1", {0, 1, 0}, nullptr);
  EXPECT_TRUE(tw.host().sounds().empty()) << "with sound off no effect is heard either";

  engine::Prefs::SetInt("Sound", 1);
  muted->SoundSettingChange();
  tw.StepFrames(1);
  EXPECT_FALSE(muted->musicSource->isPlaying()) << "switching sound on does not start it";
  // Switching sound on sets the music source to 0.1, not to the 0.5 of the "Crowd" item that a
  // fresh start uses.
  EXPECT_FLOAT_EQ(muted->musicSource->volume, 0.1f);

  // A second player stands in for the next scene load; the first one stays in the world beside it.
  AudioPlayer* nextLoad = Make();
  tw.StepFrames(1);
  ASSERT_TRUE(nextLoad->musicSource->isPlaying());
  EXPECT_EQ(nextLoad->musicSource->playingClip()->name(), "crowd");
  EXPECT_TRUE(nextLoad->musicSource->loop);
  // The item's own volume: sfxVolume does not apply to music, or this would be 0.25.
  EXPECT_FLOAT_EQ(nextLoad->musicSource->volume, 0.5f);

  engine::Prefs::SetInt("Sound", 0);
  nextLoad->SoundSettingChange();
  EXPECT_FLOAT_EQ(nextLoad->musicSource->volume, 0);
}

TEST_F(SoundPlayer, AnUnknownNamePlaysNothingAndSaysNothing) {
  // Attached before Make, so warnings raised while the player is created would count as well.
  LogCapture log(tw.world());
  AudioPlayer* player = Make();
  // Compared with a starting count and not with zero, since creating the player may already have
  // played something.
  const std::size_t before = tw.host().sounds().size();
  player->playSFX("Nope");
  player->playSFXAtPosition("Nope", {0, 0, 0});
  player->PlayMusic("Nope");
  EXPECT_EQ(tw.host().sounds().size(), before);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

// ---------------------------------------------------------------------------------------------
// Sound content

// Every "soundFx" value anywhere in a document.
void CollectSoundFx(const nlohmann::json& j, std::set<std::string>& out) {
  // Walks the whole tree, so the key is found at any depth. Empty names are skipped, the set
  // removes repeats, and plain values end the recursion.
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "soundFx" && it->is_string() && !it->get<std::string>().empty()) out.insert(it->get<std::string>());
      CollectSoundFx(*it, out);
    }
  } else if (j.is_array()) {
    for (const auto& e : j) CollectSoundFx(e, out);
  }
}

TEST(SoundContent, TheAuthoredListHoldsEveryNameTheGamePlaysWithPlayableClips) {
  TestWorld tw;
  LogCapture log(tw.world());
  std::vector<AudioItem> items = AudioPlayer::LoadAudioList();
  // The first captured line is shown on failure; the check for an empty list keeps the message
  // from indexing into nothing.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0]);
  std::set<std::string> names;
  for (const AudioItem& item : items) {
    SCOPED_TRACE(item.name);
    names.insert(item.name);
    ASSERT_FALSE(item.clip.empty());
    for (const auto& clip : item.clip) {
      EXPECT_GT(clip->length(), 0);
      // The parser also accepts a clip that has just a length, so the demand for a synthesis
      // recipe has to be made here.
      EXPECT_TRUE(clip->synthesis().has_value());
    }
  }
  std::set<std::string> played = {"Crowd", "Upgrade", "Win", "Fail", "Bell", "Button", "PlayerHit", "DefendHit",
                                   "Jump", "JumpLand", "KnockDownVoice", "Drop", "PunchHit1", "PunchHit2",
                                   "PunchHit3", "KickHit1", "KickHit2", "KickHit3", "Block", "GroundHit"};
  // The moves' own sounds, whatever the move data names them.
  if (auto moves = content::Load("fighters/moves.json")) CollectSoundFx(*moves, played);
  // Each missing name is reported separately, so one run lists all of them.
  for (const std::string& name : played) EXPECT_TRUE(names.count(name)) << "no sound item \"" << name << "\"";
  for (const AudioItem& item : items) {
    if (item.name == "Crowd") {
      EXPECT_TRUE(item.loop);
    }
  }
}

// Four entries, one survivor. "Bell" has no clips, the third has no name and the single clip of
// "Drop" is unusable, so all three go. "Win" loses its first clip but keeps "w2", which is enough
// for the item to stay.
TEST(SoundContent, ItemsAndClipsThatDoNotReadAreLeftOutByName) {
  TestWorld tw;
  LogCapture log(tw.world());
  auto doc = content::Parse(R"({"sounds": [
      {"name": "Bell", "clips": []},
      {"name": "Win", "clips": [{"name": "w", "synthesis": {"waveform": "kazoo"}}, {"name": "w2", "length": 1}]},
      {"volume": 1, "clips": [{"name": "x", "length": 1}]},
      {"name": "Drop", "clips": [{"name": "d"}]}
    ]})",
                            "sounds.json");
  ASSERT_TRUE(doc);
  std::vector<AudioItem> items = AudioPlayer::ParseAudioList(*doc, "sounds.json");
  // A hard assert, as the next lines index the first item.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "Win");
  EXPECT_EQ(items[0].clip.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'sounds.json': sounds[Bell].clips: needs at least one clip"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'sounds.json': sounds[Win].clips[0].synthesis.waveform: unknown waveform \"kazoo\""));
  // An entry without a name is identified by its zero-based position, hence sounds[2]; the others
  // appear under their names.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'sounds.json': sounds[2].name: is missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Content 'sounds.json': sounds[Drop].clips[0]: needs a \"synthesis\" recipe or a \"length\""));

  // A document that is a bare array has no "sounds" key; it gives an empty list instead of
  // throwing.
  EXPECT_TRUE(AudioPlayer::ParseAudioList(nlohmann::json::array(), "sounds.json").empty());
}

}  // namespace
