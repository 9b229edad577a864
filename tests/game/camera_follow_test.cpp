// The ring camera: the rig follows the fighters, half turns alternate and come back to the first
// side, the end-of-match swing ends at its fixed yaw with confetti only for a victory, a shake
// always leaves the camera at rest, and the authored camera content reads cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/particle_system.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"
#include "game/arena/cam_shake.hpp"
#include "game/arena/camera_follow.hpp"
#include "game/arena/camera_settings.hpp"
#include "game/arena/fighter_model.hpp"
#include "game/content/content.hpp"

namespace {

using engine::AnimationCurve;
using engine::GameObject;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// The tests rely on this yaw reading in degrees from 0 up to 360, so a rig swung to -50 reads 310.
// Checks near 0 therefore fold it with min(y, 360 - y), because a tiny negative yaw would read as
// almost 360.
float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

// A rig with its confetti, between two bare fighters without models. They stand at x -2 and 2, so
// their midpoint is the ring centre and a rig following one fighter alone is easy to tell from one
// following both. The follow component keeps its own default speeds here; the authored content is
// not applied.
class RingCamera : public ::testing::Test {
 protected:
  RingCamera() {
    player = tw.Create("Player");
    bot = tw.Create("Bot");
    player->transform().SetPosition({-2, 0, 0});
    bot->transform().SetPosition({2, 0, 0});
    rig = tw.Create("CameraRig");
    follow = rig->AddComponent<CameraFollow>();
    follow->player = &player->transform();
    follow->enemy = &bot->transform();
    // With a straight line from 0 to 1 the share of the swing's time equals the share of its
    // angle, which lets a test predict the yaw halfway.
    follow->movementCurve = AnimationCurve::Linear({{0, 0}, {1, 1}});
    confetti = tw.Create("Confetti", rig)->AddComponent<engine::ParticleSystem>();
    // Confetti that played by itself would make the checks that it is silent before the end of a
    // swing fail.
    confetti->playOnAwake = false;
    confetti->loop = false;
    follow->confetti = confetti;
    tw.StepFrames(1);
  }

  // The world is declared first so that it exists before the constructor body creates objects in
  // it. The pointers below are borrowed from it and are not deleted by the fixture.
  TestWorld tw;
  GameObject* player;
  GameObject* bot;
  GameObject* rig;
  CameraFollow* follow;
  engine::ParticleSystem* confetti;
};

// Following closes a fixed share of the remaining gap each frame, so the first frame can be
// checked exactly and the long run only within a tolerance.
TEST_F(RingCamera, FollowsTheFightersMidpointAtItsDampRateAndKeepsItsHeight) {
  rig->transform().SetPosition({3, 1.5f, 2});
  tw.StepFrames(1);
  // That makes k 0.05: x goes from 3 to 2.85 and z from 2 to 1.9 in one frame. After the 4 s
  // below, 240 frames, the gap has been multiplied by 0.95 that many times and is far below a
  // millimetre.
  const float k = 3.0f / 60.0f;  // damp 3 over one frame of 1/60 s
  EXPECT_NEAR(rig->transform().position().x, 3 - 3 * k, 1e-4);
  EXPECT_NEAR(rig->transform().position().z, 2 - 2 * k, 1e-4);
  tw.StepSeconds(4);
  EXPECT_NEAR(rig->transform().position().x, 0, 1e-3);
  EXPECT_NEAR(rig->transform().position().z, 0, 1e-3);
  EXPECT_FLOAT_EQ(rig->transform().position().y, 1.5f);
}

// A turn has two stages, a glide to the ring centre and then a half turn about it. The sign flips
// when a turn completes, so the next one unwinds the last and the yaw does not build up over a
// match.
TEST_F(RingCamera, TwoTurnsSpinOppositeWaysAndEndWhereTheyStarted) {
  rig->transform().SetPosition({1, 0, 0.5f});
  int done = 0;
  follow->Turn([&] { ++done; });
  EXPECT_TRUE(follow->isTurning);
  tw.StepFrames(2);
  EXPECT_LT(rig->transform().position().x, 1.0f) << "glides towards the ring centre first";
  // The upper bound matters: a spin the wrong way would read 355, 351 and so on down to 180, and
  // never satisfy it.
  ASSERT_TRUE(tw.StepUntil([&] { return Yaw(rig->transform()) > 20 && Yaw(rig->transform()) < 180; }, 300));
  // The fighters' midpoint is the centre too, but following would only approach it. Exact equality
  // shows that the glide ends by putting the rig precisely there.
  EXPECT_EQ(rig->transform().position(), glm::vec3(0)) << "spins at the centre, not following";

  ASSERT_TRUE(tw.StepUntil([&] { return done == 1; }, 300));
  EXPECT_NEAR(Yaw(rig->transform()), 180, 1e-3);
  EXPECT_FALSE(follow->isTurning);
  EXPECT_EQ(follow->sign, -1);

  follow->Turn([&] { ++done; });
  // At 4.5 degrees a frame the yaw is now in the 160s. A second turn in the same direction would
  // read above 180 instead.
  tw.StepFrames(3);
  float yaw = Yaw(rig->transform());
  EXPECT_LT(yaw, 180) << "the second turn spins back";
  EXPECT_GT(yaw, 90);
  ASSERT_TRUE(tw.StepUntil([&] { return done == 2; }, 300));
  glm::vec3 euler = rig->transform().eulerAngles();
  // The end yaw may come out as a hair under 360 instead of 0, so the distance to the nearer of
  // the two is measured.
  EXPECT_NEAR(std::min(euler.y, 360 - euler.y), 0, 1e-3);
  EXPECT_EQ(follow->sign, 1);
}

TEST_F(RingCamera, ARigAtTheCentreSkipsTheGlideAndSpinsInTheSameFrame) {
  rig->transform().SetPosition({0.03f, 0, 0});
  follow->Turn({});
  EXPECT_EQ(rig->transform().position(), glm::vec3(0));
  EXPECT_NEAR(Yaw(rig->transform()), 270.0f / 60.0f, 1e-3);
}

// The swing takes one second and a further quarter second passes before the callback and the
// confetti. The steps below add up to 0.5, 1.05, 1.15 and 1.35 s, which puts one check on either
// side of both moments.
TEST_F(RingCamera, TheEndOfMatchSwingEndsAtItsYawWithConfettiOnlyForAVictory) {
  struct Case {
    const char* name;
    bool isBot;
    float yaw;  // in [0, 360)
    bool confetti;
  };
  const Case cases[] = {
      {"the bot died: the player won", true, 310, true},
      {"the player died", false, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one rig, and the victory runs first. Without putting the yaw back and
    // emptying the confetti, the defeat would begin turned and with the victory's confetti still
    // going.
    rig->transform().SetEulerAngles({0, 0, 0});
    confetti->Stop();
    confetti->Clear();
    bool done = false;
    follow->SuccessCameraMovement(c.isBot, [&] { done = true; });
    EXPECT_TRUE(follow->isSuccessMove);
    tw.StepSeconds(0.5);
    float halfway = Yaw(rig->transform());
    // The product is half the final angle: 20 x 1.25 = 25 of the victory's 50 degrees, and 20 x
    // 0.75 = 15 of the defeat's 30. The victory swings to the negative side and reads about 335,
    // which folds to 25.
    EXPECT_NEAR(std::min(halfway, 360 - halfway), 20 * (c.isBot ? 1.25f : 0.75f), 1.5f)
        << "halfway along a linear curve";
    tw.StepSeconds(0.55);
    EXPECT_NEAR(Yaw(rig->transform()), c.yaw, 1e-2);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(done) << "waits a quarter second after the swing";
    EXPECT_FALSE(confetti->isPlaying());
    tw.StepSeconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(confetti->isPlaying(), c.confetti);
  }
}

// The bot is the one that died, so the rig settles on the player at x -2, not on the midpoint at
// 0. OneMoreHit has to undo the whole swing: its flag and yaw at once, the confetti's emission,
// and then the following of both fighters.
TEST_F(RingCamera, AfterTheSwingTheRigFollowsThePlayerAloneUntilOneMoreHit) {
  rig->transform().SetPosition({0, 0, 0});
  follow->SuccessCameraMovement(true, {});
  tw.StepSeconds(5);
  EXPECT_NEAR(rig->transform().position().x, -2, 1e-3);
  ASSERT_TRUE(confetti->isPlaying());

  follow->OneMoreHit();
  EXPECT_FALSE(follow->isSuccessMove);
  EXPECT_EQ(rig->transform().eulerAngles(), glm::vec3(0));
  EXPECT_FALSE(confetti->isEmitting());
  tw.StepSeconds(5);
  EXPECT_NEAR(rig->transform().position().x, 0, 1e-3);
}

// The swing runs on scaled time. At scale 0.2 the first 1.5 s count as 0.3 s, so the yaw is near 9
// of 30 degrees; after 7.5 s in total 1.5 s have counted, past the 1.25 s the swing and its wait
// need.
TEST_F(RingCamera, SlowMotionStretchesTheSwing) {
  engine::Time::SetTimeScale(0.2f);
  bool done = false;
  follow->SuccessCameraMovement(false, [&] { done = true; });
  tw.StepSeconds(1.5);
  EXPECT_FALSE(done);
  EXPECT_LT(Yaw(rig->transform()), 29.0f);
  tw.StepSeconds(6);
  EXPECT_TRUE(done);
}

// Adds a camera under the rig with a shake whose curves are straight lines, so the offset at any
// moment can be worked out by hand: t times the strength along x, and the same downwards along y.
class Shaking : public RingCamera {
 protected:
  Shaking() {
    camera = tw.Create("Main Camera", rig);
    camera->transform().SetLocalPosition(rest);
    shake = camera->AddComponent<CamShake>();
    shake->camShakeX = AnimationCurve::Linear({{0, 0}, {1, 1}});  // the offset is t itself
    shake->camShakeY = AnimationCurve::Linear({{0, 0}, {1, -1}});
  }
  // Member initialisers run before the constructor body, so this value is already set when the
  // body places the camera with it. Its x is 0, so the camera's local x is the shake offset
  // itself.
  const glm::vec3 rest{0, 2.5f, -6};
  GameObject* camera;
  CamShake* shake;
};

// The shake's t advances twice as fast as the clock and stops at 0.5, so the shake lasts a quarter
// second: 16 frames at 64 a second. Steps that are powers of two add up without rounding, which
// could otherwise add or drop a sample.
TEST_F(Shaking, ASampleRunsOverZeroToJustUnderTimeAndEndsBackAtRest) {
  tw.host().SetStep(1.0 / 64);  // steps of t that add up exactly: 1/32 each
  tw.StepFrames(1);
  std::vector<float> xs;
  shake->Shake(2.0f);
  // Shake applies its first sample, at t = 0, before it returns, so that sample is taken here and
  // not after a frame.
  xs.push_back(camera->transform().localPosition().x);
  while (shake->shaking() && xs.size() < 100) {
    tw.StepFrames(1);
    // The step that ends the shake puts the camera back at rest. Asking again after the step keeps
    // that position out of the samples, and the limit of 100 stops the loop if a shake never ends.
    if (shake->shaking()) xs.push_back(camera->transform().localPosition().x);
  }
  ASSERT_EQ(xs.size(), 16u) << "0.5 x 0.5 s at 64 frames a second";
  EXPECT_FLOAT_EQ(xs.front(), 0.0f);
  EXPECT_FLOAT_EQ(xs.back(), 2.0f * 15.0f / 32.0f) << "last sample just under t = 0.5, times 2";
  EXPECT_EQ(camera->transform().localPosition(), rest);
}

// Eight frames bring t to about 0.27, so the camera is off its rest position when the second shake
// starts. Taking that place as the new rest would leave the camera a little further off after each
// overlapping shake.
TEST_F(Shaking, AShakeStartedMidShakeStillEndsAtTheTrueRestPosition) {
  shake->Shake(1.0f);
  tw.StepFrames(8);
  ASSERT_NE(camera->transform().localPosition(), rest);
  shake->Shake(1.0f);
  EXPECT_EQ(shake->initalLocalPos, rest);
  tw.StepSeconds(0.5);
  EXPECT_FALSE(shake->shaking());
  EXPECT_EQ(camera->transform().localPosition(), rest);
}

// The log capture is made before loading so that it hears what the loader reports. Angles in the
// settings keep their sign, -50 here, unlike the 310 a transform gives back.
TEST(CameraContent, TheAuthoredFileReadsCleanlyWithTheRingCameraAngles) {
  TestWorld tw;
  LogCapture log(tw.world());
  CameraSettings s = CameraSettings::Load();
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0) << (log.lines().empty() ? "" : log.lines()[0]);
  EXPECT_FLOAT_EQ(s.victoryYaw, -50);
  EXPECT_FLOAT_EQ(s.defeatYaw, 30);
  EXPECT_FLOAT_EQ(s.turnAngle, 180);
  EXPECT_FLOAT_EQ(s.shakeTime, 0.5f);
  EXPECT_NEAR(s.movementCurve.Evaluate(0), 0, 1e-4);
  EXPECT_NEAR(s.movementCurve.Evaluate(1), 1, 1e-4);
  EXPECT_GT(s.camShakeX.length() + s.camShakeY.length(), 0);
  EXPECT_FALSE(s.confettiPreset.empty());
}

// Five fields are wrong in different ways: a speed of the right type but not positive, two values
// of the wrong kind, and two numbers that JSON can hold but a float cannot, since 1e300 is beyond
// its range. Reading goes on after each one.
TEST(CameraContent, ABadFieldIsReportedByFileAndFieldAndKeepsItsDefault) {
  TestWorld tw;
  LogCapture log(tw.world());
  auto doc = content::Parse(R"({"turn": {"speed": -5}, "endOfMatch": {"victoryYaw": "left"},
                                "shake": {"x": "wobbly"}, "camera": {"localPosition": [0, 1e300, 0]},
                                "follow": {"damp": -1e300}})",
                            "camera.json");
  ASSERT_TRUE(doc);
  CameraSettings s = CameraSettings::Parse(*doc, "camera.json");
  EXPECT_FLOAT_EQ(s.turnSpeed, 270);
  EXPECT_FLOAT_EQ(s.victoryYaw, -50);
  EXPECT_EQ(s.camShakeX.length(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'camera.json': turn.speed: must be more than 0"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'camera.json': endOfMatch.victoryYaw: has the wrong type"));
  EXPECT_EQ(s.cameraLocalPosition, CameraSettings{}.cameraLocalPosition);
  EXPECT_FLOAT_EQ(s.damp, CameraSettings{}.damp);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'camera.json': camera.localPosition: is out of range"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Content 'camera.json': follow.damp: is out of range"));
  // The total proves one report per bad field. It is also the only check here that the unusable
  // shake curve is reported.
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 5);
}

}  // namespace

namespace {

// The framing zoom with the shipped rig layout and two real fighter models: whatever the gap
// between the fighters, and with one of them lying on its back, their roots and heads stay inside
// the picture once the zoom has settled, and close together they fill it at the narrowest view.
TEST(RingFraming, TheZoomKeepsBothFightersAndTheOneOnTheFloorInThePicture) {
  // The gaps between the roots are 1.24, 3.5 and 3.1. Just the first is small enough for the
  // narrowest view; the others make the zoom open.
  struct Case {
    const char* name;
    float playerX, botX;
    bool botLying;
    bool narrowest;  // the view should have closed in all the way
  };
  const Case cases[] = {
      {"close in", -0.62f, 0.62f, false, true},
      {"pushed apart", -1.2f, 2.3f, false, false},
      {"knocked down near the ropes", -0.2f, 2.9f, true, false},
  };
  const CameraSettings settings = CameraSettings::Load("camera.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so the zoom starts afresh and does not carry over from the gap
    // before.
    TestWorld tw;
    // Yaw 90 faces +x and 270 faces -x, so the two look at each other. The model is built under a
    // holder because the bone lookups below go through Holder, Model and Hips.
    auto fighter = [&](const char* name, float x, float yaw) {
      GameObject* root = tw.Create(name);
      root->transform().SetPosition({x, 0, 0});
      root->transform().SetEulerAngles({0, yaw, 0});
      FighterModel::Build(tw.world(), FighterLook{}, tw.Create("Holder", root), nullptr);
      return root;
    };
    GameObject* player = fighter("Player", c.playerX, 90);
    GameObject* bot = fighter("Bot", c.botX, 270);
    if (c.botLying) {
      // On the back, head away from the opponent, as the knock-down leaves him.
      engine::Transform* hips = bot->transform().Find("Holder")->Find("Model")->Find("Hips");
      // Lying down moves the head well away from the root. The bot faces -x, so its head ends up
      // further along +x, towards the ropes, and framing the roots alone could lose it.
      hips->SetLocalPosition({0, 0.13f, -0.25f});
      hips->SetLocalEulerAngles({-88, 0, 0});
    }
    GameObject* rig = tw.Create("CameraRig");
    auto* follow = rig->AddComponent<CameraFollow>();
    settings.ApplyTo(*follow);
    follow->player = &player->transform();
    follow->enemy = &bot->transform();
    auto* camera = tw.Create("Main Camera", rig)->AddComponent<engine::Camera>();
    settings.ApplyTo(*camera);
    tw.StepSeconds(4);
    for (GameObject* f : {player, bot}) {
      const engine::Transform* head = f->transform().Find("Holder")->Find("Model")->Find("Hips")->Find("Spine")
                                          ->Find("Chest")->Find("Neck")->Find("Head");
      for (const glm::vec3 point : {f->transform().position(), head->position()}) {
        // In viewport coordinates x runs from 0 at the left edge to 1 at the right, and the
        // fighters are spread along the x axis.
        const glm::vec3 v = camera->WorldToViewportPoint(point);
        EXPECT_GT(v.x, 0.0f) << f->name();
        EXPECT_LT(v.x, 1.0f) << f->name();
      }
    }
    if (c.narrowest) {
      EXPECT_NEAR(camera->fieldOfView, settings.minFieldOfView, 0.5f);
    }
    EXPECT_LE(camera->fieldOfView, settings.maxFieldOfView + 1e-3f);
  }
}

// The bot carries two models and the active one decides what the rig frames. A head remembered
// from the first look would leave the rig where it was after the switch.
TEST(RingFraming, TheRigFollowsTheLookOnShowAfterTheLookChanges) {
  TestWorld tw;
  GameObject* player = tw.Create("Player");
  player->transform().SetPosition({-1, 0, 0});
  GameObject* bot = tw.Create("Bot");
  bot->transform().SetPosition({1, 0, 0});
  bot->transform().SetEulerAngles({0, 270, 0});
  // Two looks of the bot: standing, and lying on the back with the head a metre behind the root.
  GameObject* standing = tw.Create("Holder0", bot);
  FighterModel::Build(tw.world(), FighterLook{}, standing, nullptr);
  GameObject* lying = tw.Create("Holder1", bot);
  FighterModel::Build(tw.world(), FighterLook{}, lying, nullptr);
  engine::Transform* hips = lying->transform().Find("Model")->Find("Hips");
  hips->SetLocalPosition({0, 0.13f, -0.25f});
  hips->SetLocalEulerAngles({-88, 0, 0});
  lying->SetActive(false);
  GameObject* rig = tw.Create("CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  follow->player = &player->transform();
  follow->enemy = &bot->transform();
  // A high damp closes a third of the gap per frame, so two seconds are plenty to settle before
  // each reading.
  follow->damp = 20.0f;
  tw.StepSeconds(2);
  const float standingX = rig->transform().position().x;
  EXPECT_NEAR(standingX, 0.0f, 0.05f);

  standing->SetActive(false);
  lying->SetActive(true);
  tw.StepSeconds(2);
  EXPECT_GT(rig->transform().position().x, standingX + 0.2f) << "the lying look's head counts";

  lying->SetActive(false);
  standing->SetActive(true);
  tw.StepSeconds(2);
  EXPECT_NEAR(rig->transform().position().x, standingX, 1e-3f) << "and the standing one's again";
}

}  // namespace

namespace {

// The camera climbs to its swing place along with the end-of-match swing, sliding across to frame
// the other fighter too, a shake that starts as
// the swing does (the finishing blow's) ends there rather than snapping it back, and the revival
// puts it back at its fight place.
TEST(RingSwingCamera, MovesUpWithTheSwingShakesWhereItIsAndComesBackOnOneMoreHit) {
  // The expected end place combines three movements of one camera: the climb, the sideways slide
  // and the shake. The shake must add its offset to a place that is itself moving, and leave
  // nothing behind.
  TestWorld tw;
  GameObject* player = tw.Create("Player");
  GameObject* bot = tw.Create("Bot");
  bot->transform().SetPosition({1.25f, 0, 0});
  GameObject* rig = tw.Create("CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  follow->player = &player->transform();
  follow->enemy = &bot->transform();
  follow->movementCurve = AnimationCurve::Linear({{0, 0}, {1, 1}});
  GameObject* cameraObject = tw.Create("Main Camera", rig);
  cameraObject->AddComponent<engine::Camera>();
  cameraObject->transform().SetLocalPosition({0, 2, -7});
  cameraObject->transform().SetLocalEulerAngles({9, 0, 0});
  auto* shake = cameraObject->AddComponent<CamShake>();
  shake->camShakeX = AnimationCurve::Constant({{0, 0.1f}});
  tw.StepFrames(1);

  follow->SuccessCameraMovement(true, nullptr);
  shake->Shake(1.0f);
  tw.StepSeconds(1.5);
  EXPECT_FALSE(shake->shaking());
  // Slid sideways halfway towards the bot, so both share the picture.
  const engine::Transform& r = rig->transform();
  // Subtracting two points in the rig's space cancels the rig's position and leaves the fighters'
  // separation along the picture's width. It must be well above 0, or the slide checked below
  // would prove nothing.
  const float across = r.InverseTransformPoint(bot->transform().position()).x -
                       r.InverseTransformPoint(player->transform().position()).x;
  const glm::vec3 at = cameraObject->transform().localPosition();
  EXPECT_GT(std::abs(across), 0.5f);
  EXPECT_NEAR(glm::distance(at, follow->swingCameraPosition + glm::vec3(0.5f * across, 0, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(cameraObject->transform().localEulerAngles().x, follow->swingCameraPitch, 1e-3f);

  // The rig has swung, risen and slid by now, so the fight place has to come from what was stored
  // before the swing and not from the current pose.
  follow->OneMoreHit();
  tw.StepFrames(1);
  EXPECT_NEAR(glm::distance(cameraObject->transform().localPosition(), glm::vec3(0, 2, -7)), 0.0f, 1e-4f);
  EXPECT_NEAR(cameraObject->transform().localEulerAngles().x, 9.0f, 1e-3f);
}

}  // namespace
