// The mixed sequence duel: runs of three icons per side, the bot's Reset taking no icon, and each
// move after the first of an exchange taking the oldest icon off the results row.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/attack_type3.hpp"
#include "tests/game/strip_scene.hpp"

namespace {

TEST(AttackType3, IconsRunInThreesPerSideAndResetsTakeNone) {
  const Hit P = Hit::Punch, K = Hit::Kick, J = Hit::JumpKick, R = Hit::Reset;
  struct Case {
    std::vector<Hit> player, bot;
    std::vector<bool> icons;  // true: the player's
  };
  const Case cases[] = {
      {{P, P, K}, {K, R, P}, {true, true, true, false, false}},
      // The Reset does not advance the bot's run: three bot icons follow three of the player's.
      {{P, K, P, P}, {K, R, P, P, K}, {true, true, true, false, false, false, true, false}},
      {{P, K, R, P, P}, {P, K, J}, {true, true, true, false, false, false, true}},
      {{P}, {K, P, K, P}, {true, false, false, false, false}},  // the longer list ends the strip
      {{R}, {R}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttackType3::Icons(c.player, c.bot), c.icons);
  }

  StripScene s(2, false, [](Level& level) {
    level.playerCombo = {Hit::Punch, Hit::Punch, Hit::Kick};
    level.enemyCombo = {Hit::Kick, Hit::Reset, Hit::Punch};
  });
  ASSERT_TRUE(s.Ready());
  ASSERT_EQ(s.Icons(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.strip->view->transform().GetChild(i)->gameObject().GetComponent<AttackItem>()->attack, i < 3) << i;
  }
}

TEST(AttackType3, EachMoveAfterTheFirstTakesTheOldestResultAway) {
  StripScene s(2, false, [](Level& level) {
    level.playerCombo = {Hit::Punch, Hit::Punch, Hit::Kick};
    level.enemyCombo = {Hit::Kick, Hit::Reset, Hit::Punch};
  });
  ASSERT_TRUE(s.Ready());
  auto* duel = static_cast<AttackType3*>(s.duel);
  duel->StartSequance();
  ASSERT_TRUE(s.ScoreAll(0.3f));
  EXPECT_EQ(s.Results(), 5);
  // Move by move: after the k-th move started, k − 1 results are gone.
  std::vector<int> seen;
  int lastMove = 0;
  ASSERT_TRUE(s.tw.StepUntil(
      [&] {
        if (duel->exchanges > 1) return true;
        if (duel->currentAttack != lastMove) {
          lastMove = duel->currentAttack;
          seen.push_back(s.Results());
          EXPECT_EQ(duel->punchPlayer, duel->attackPowers[std::size_t(lastMove - 1)].first);
        }
        return false;
      },
      60 * 60));
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(s.Icons(), 5) << "the next exchange is set up at once";
  EXPECT_EQ(s.Results(), 0);
  EXPECT_EQ(s.game->status, GameStatus::START) << "no walk back, no change of status";
}

}  // namespace
