// The retry delays of the backoff timer: a new timer starts at 0, a reset one at the starting
// delay, and both grow by the factor up to the maximum.
#include <gtest/gtest.h>

#include <vector>

#include "framework/ads/backoff_timer.hpp"

namespace {

using Pylon::BackoffTimer;

std::vector<float> Draw(BackoffTimer& timer, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(timer.GetSecondsAndIncrease());
  return out;
}

TEST(BackoffTimerTest, DelaysGrowToTheMaximum) {
  struct Case {
    const char* name;
    int drawsBeforeReset;  // -1: never reset
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"a new timer", -1, {0, 2, 4, 8, 16, 32, 60, 60}},
      {"reset before any use", 0, {2, 4, 8, 16, 32, 60, 60}},
      {"reset after three uses", 3, {2, 4, 8, 16, 32, 60, 60}},
      {"reset after reaching the maximum", 9, {2, 4, 8, 16, 32, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackoffTimer timer(2, 2, 60);
    if (c.drawsBeforeReset >= 0) {
      Draw(timer, c.drawsBeforeReset);
      timer.Reset();
    }
    EXPECT_EQ(Draw(timer, static_cast<int>(c.expected.size())), c.expected);
  }
}

TEST(BackoffTimerTest, MaximumBelowTheStartKeepsTheStart) {
  BackoffTimer timer(5, 2, 1);
  EXPECT_EQ(Draw(timer, 3), (std::vector<float>{0, 5, 5}));
}

}  // namespace
