// Heap allocations on frames that should need none, counted with the benchmarks' replacement of
// the global operator new (which is why these tests have an executable of their own): a steady
// match frame with the needle swinging, a steady fighting frame, and a warm engine delay.
#include <gtest/gtest.h>

#include <cstdint>

#include "bench/common/counted_new.hpp"
#include "engine/component.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/core/game_status.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/power_bar.hpp"
#include "game/scenes/main_scene.hpp"
#include "game/scenes/sparring.hpp"
#include "sdk/haptics/haptics.hpp"

namespace {

using engine::testing::TestWorld;

// Allocations made while `frames` frames are stepped.
uint64_t AllocationsOver(TestWorld& tw, int frames) {
  const uint64_t before = BenchAllocations();
  tw.StepFrames(frames);
  return BenchAllocations() - before;
}

TEST(GameAllocTest, AnIdleMatchFrameWithTheNeedleSwingingAllocatesNothing) {
  TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  ASSERT_GT(AllocationsOver(tw, 2), 0u) << "the build, then every first-frame step; the counter counts";
  GameManager* game = GameManager::Existing();
  AttackType1* duel = AttackType1::Existing();
  PowerBar* bar = PowerBar::Existing();
  ASSERT_TRUE(game && duel && bar);

  // Warm: the needle's swing, the idles' staggered start and the crowd go round at least once.
  tw.StepFrames(240);
  ASSERT_EQ(game->status, GameStatus::WAIT);
  ASSERT_TRUE(duel->PlayerMayAttack()) << "the needle is swinging, waiting for a press";
  const float needleBefore = bar->Power();

  EXPECT_EQ(AllocationsOver(tw, 120), 0u);
  EXPECT_NE(bar->Power(), needleBefore) << "the needle moved during the frames counted";
}

TEST(GameAllocTest, ASteadyFightingFrameAllocatesNothing) {
  TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  Sparring sparring;
  ASSERT_TRUE(sparring.ready());
  // Warm: turn after turn of walk-ups, blows, knock-downs and walks back, so every pool (sound
  // voices, effects, routine frames) holds as much as the turns ever need at once.
  for (int i = 0; i < 6000; ++i) sparring.Frame(tw.world());
  // What the host and the haptics stand-in record for tests grows with the run and is no part of
  // the game: the host stops recording, the haptics' list is emptied (it keeps its room).
  tw.host().SetRecordSounds(false);
  haptics::Haptics::ClearPlayed();

  const uint64_t before = BenchAllocations();
  for (int i = 0; i < 600; ++i) sparring.Frame(tw.world());
  EXPECT_EQ(BenchAllocations() - before, 0u);
  EXPECT_GT(haptics::Haptics::Played().size(), 5u) << "blows landed (each with its sound) in the frames counted";
}

// A component that only hosts delays.
class DelayHost : public engine::Component {};

TEST(GameAllocTest, AWarmDelayWithASmallActionAllocatesNothing) {
  TestWorld tw;
  DelayHost* host = tw.Create("Host")->AddComponent<DelayHost>();
  int fired = 0;
  auto round = [&] {
    for (int i = 0; i < 8; ++i) host->Delay(0.05f, [&fired] { ++fired; });
    tw.StepSeconds(0.1);
  };
  round();  // warms the routine pool and the scheduler's lists
  ASSERT_EQ(fired, 8);
  const uint64_t before = BenchAllocations();
  round();
  EXPECT_EQ(BenchAllocations() - before, 0u);
  EXPECT_EQ(fired, 16);
}

}  // namespace
