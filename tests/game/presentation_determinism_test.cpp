// What only shows never changes a match: the same seeded match, played by the same seeded
// autoplayer, gives the same turns and result with the crowd animating, with the crowd switched
// off, and with the presentation's generator drawn from in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects.hpp"
#include "engine/random.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/audience_controller.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

enum class Crowd { Animating, Off, Stirred };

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
  for (int frame = 0; frame < 60 * 60 * 3 && player->summary().matches < 2; ++frame) {
    if (crowd == Crowd::Off) {
      for (AudienceController* spectator : engine::Objects::FindObjectsOfType<AudienceController>()) {
        spectator->gameObject().SetActive(false);
      }
    } else if (crowd == Crowd::Stirred) {
      // As a presentation that runs more (or less) often would draw.
      for (int i = 0; i < frame % 7; ++i) engine::PresentationRandom::Get().Range(0, 100);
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
}

}  // namespace
