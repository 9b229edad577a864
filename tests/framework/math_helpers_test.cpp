// MathHelpers: the clamped mappings the preloader's bar relies on, and the random picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/random.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/math_helpers.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::MathHelpers;

TEST(MathHelpersTest, RescaleClampsItsInputBeforeMapping) {
  struct Case {
    float value, minIn, maxIn, minOut, maxOut, expected;
  };
  const Case cases[] = {
      {0.5f, 0, 1, 0, 0.45f, 0.225f},  // the services' share half way
      {1.1f, 0, 1, 0, 0.45f, 0.45f},   // a share past 1 stays at the cap
      {-1, 0, 1, 0, 0.45f, 0},
      {0.9f, 0, 0.9f, 0, 0.5f, 0.5f},  // a held scene load fills its whole part
      {0.45f, 0, 0.9f, 10, 20, 15},
      {3, 2, 2, 0, 1, 0},              // an empty input range answers the output's start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in [" << c.minIn << ", " << c.maxIn << "]");
    EXPECT_NEAR(MathHelpers::RescaleValue(c.value, c.minIn, c.maxIn, c.minOut, c.maxOut), c.expected, 1e-6f);
  }
}

TEST(MathHelpersTest, ShuffleReordersAndKeepsEveryElement) {
  TestWorld tw;
  const std::vector<int> original{1, 2, 3, 4, 5, 6, 7, 8};
  // Seeded, so the draws are the same every run; each of these seeds is known to move the order.
  std::set<std::vector<int>> orders;
  for (int seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    std::vector<int> values = original;
    MathHelpers::ShuffleArray(values);
    EXPECT_NE(values, original);
    orders.insert(values);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);
  }
  // Different seeds give different orders: the shuffle follows the generator.
  EXPECT_EQ(orders.size(), 5u);
  // And the same seed gives the same order again.
  engine::Random::InitState(3);
  std::vector<int> first = original;
  MathHelpers::ShuffleArray(first);
  engine::Random::InitState(3);
  std::vector<int> again = original;
  MathHelpers::ShuffleArray(again);
  EXPECT_EQ(first, again);
}

TEST(MathHelpersTest, FewerElementsThanTheArrayHoldsAreDistinct) {
  TestWorld tw;
  const std::vector<int> from{10, 20, 30, 40, 50};
  auto picked = MathHelpers::GetRandomElementsFromArray(&from, 3);
  ASSERT_TRUE(picked.has_value());
  ASSERT_EQ(picked->size(), 3u);
  EXPECT_EQ(std::set<int>(picked->begin(), picked->end()).size(), 3u);
}

TEST(MathHelpersTest, MoreElementsThanTheArrayHoldsWalkTheWholeArrayThenAFreshShuffle) {
  TestWorld tw;
  const std::vector<int> from{1, 2, 3};
  auto picked = MathHelpers::GetRandomElementsFromArray(&from, 5);
  ASSERT_TRUE(picked.has_value());
  ASSERT_EQ(picked->size(), 5u);
  EXPECT_EQ(std::set<int>(picked->begin(), picked->begin() + 3), (std::set<int>{1, 2, 3}));
  EXPECT_NE((*picked)[3], (*picked)[4]);
}

TEST(MathHelpersTest, AnEmptyOrMissingArrayGivesNothingAndAnErrorLine) {
  TestWorld tw;
  LogCapture log{tw.world()};
  const std::vector<int> empty;
  EXPECT_FALSE(MathHelpers::GetRandomElementsFromArray(&empty, 2).has_value());
  EXPECT_FALSE(MathHelpers::GetRandomElementsFromArray<int>(nullptr, 2).has_value());
  EXPECT_EQ(log.Count(LogLevel::Error, "GetRandomElementsFromArray: fromArray should not be null or empty!"), 2);
}

}  // namespace
