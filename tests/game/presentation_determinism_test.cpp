// What only shows never changes a match: the same seeded match, played by the same seeded
// autoplayer, gives the same turns and result with the crowd animating, with the crowd switched
// off, with the presentation's generator drawn from in between or seeded afresh, and with the
// crowd and the referee posed every frame instead of only while drawn (headless, nothing is drawn).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/objects.hpp"
#include "engine/random.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/audience_controller.hpp"
#include "game/arena/refree_movement.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

enum class Crowd { Animating, Off, Stirred, Reseeded, AlwaysPosed };

// The animators of the crowd and the referee, which cull their pose while undrawn.
std::vector<engine::Animator*> BystanderAnimators() {
  std::vector<engine::Animator*> out;
  for (AudienceController* spectator : engine::Objects::FindObjectsOfType<AudienceController>()) {
    if (engine::Animator* a = spectator->animator.Get()) out.push_back(a);
  }
  for (RefreeMovement* referee : engine::Objects::FindObjectsOfType<RefreeMovement>()) {
    if (engine::Animator* a = referee->animator.Get()) out.push_back(a);
  }
  return out;
}

// The play-by-play of two matches at seed 7.
std::vector<std::string> Play(Crowd crowd) {
  engine::World::Settings settings = engine::testing::TestWorld::DefaultSettings();
  settings.seed = 7;
  engine::testing::TestWorld tw(settings);
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  Autoplayer::Options options;
  options.matches = 0;
  options.seed = 7;
  Autoplayer* player = Autoplayer::Start(tw.world(), options);
  std::vector<std::string> said;
  player->print = [&](const std::string& line) { said.push_back(line); };
  if (crowd == Crowd::Reseeded) engine::PresentationRandom::Get().InitState(12345);
  for (int frame = 0; frame < 60 * 60 * 3 && player->summary().matches < 2; ++frame) {
    if (crowd == Crowd::Off) {
      for (AudienceController* spectator : engine::Objects::FindObjectsOfType<AudienceController>()) {
        spectator->gameObject().SetActive(false);
      }
    } else if (crowd == Crowd::Stirred) {
      // As a presentation that runs more (or less) often would draw.
      for (int i = 0; i < frame % 7; ++i) engine::PresentationRandom::Get().Range(0, 100);
    } else if (crowd == Crowd::AlwaysPosed && frame == 1) {
      // After the first frame's Start, which chose to cull.
      const std::vector<engine::Animator*> bystanders = BystanderAnimators();
      EXPECT_FALSE(bystanders.empty());
      for (engine::Animator* a : bystanders) {
        EXPECT_EQ(a->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
        a->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
      }
    }
    tw.StepFrames(1);
  }
  EXPECT_GE(player->summary().matches, 2);
  return said;
}

TEST(PresentationDeterminism, TheCrowdNeverChangesWhatHappensInAMatch) {
  const std::vector<std::string> animating = Play(Crowd::Animating);
  ASSERT_GE(animating.size(), 10u);
  EXPECT_EQ(Play(Crowd::Off), animating);
  EXPECT_EQ(Play(Crowd::Stirred), animating);
  EXPECT_EQ(Play(Crowd::Reseeded), animating);
}

TEST(PresentationDeterminism, PosingTheCrowdAndTheRefereeWhileUndrawnChangesNothing) {
  const std::vector<std::string> culled = Play(Crowd::Animating);
  ASSERT_GE(culled.size(), 10u);
  EXPECT_EQ(Play(Crowd::AlwaysPosed), culled);
}

}  // namespace
