/*
 * Checks that a seeded generator replays the same draws, that integer and float ranges keep their
 * bounds, and that a static facade forwards to a generator chosen per thread. Many tests build two
 * generators from one seed and keep one as the reference, so equal results after equal calls show
 * equal state. Seeds are fixed, which keeps the statistical checks repeatable. The facade tests
 * replace the current generator and share a fixture that puts the previous one back.
 */
#include "engine/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/log.hpp"

namespace engine {
namespace {

std::vector<uint32_t> Draw(RandomGenerator& generator, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(generator.NextUInt32());
  return out;
}

TEST(RandomGeneratorTest, SameSeedGivesTheSameSequence) {
  RandomGenerator a(1234);
  RandomGenerator b(1234);
  RandomGenerator other(1235);
  const std::vector<uint32_t> first = Draw(a, 64);
  EXPECT_EQ(first, Draw(b, 64));
  EXPECT_NE(first, Draw(other, 64));

  a.InitState(1234);  // reseeding restarts the sequence
  // By now 64 words have been taken from a, so matching first again needs InitState to reset the
  // whole state.
  EXPECT_EQ(first, Draw(a, 64));

  RandomGenerator unseeded;  // as seed 0, so runs that never seed still replay
  RandomGenerator zero(0);
  EXPECT_EQ(Draw(unseeded, 4), Draw(zero, 4));
}

// Pinned outputs: a change in any of them means seeded matches no longer replay as before, on
// this platform or another.
TEST(RandomGeneratorTest, SeedFortyTwoGivesThePinnedSequence) {
  RandomGenerator raw(42);
  EXPECT_EQ(Draw(raw, 8), (std::vector<uint32_t>{0x69E85A2Au, 0xF843FAD0u, 0x0105185Fu, 0x8A1F1EA6u,
                                                  0xA66BE2A9u, 0x9844904Eu, 0xAF4213E7u, 0x85C95CD7u}));

  RandomGenerator ints(42);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(ints.Range(0, 100));
  // Each integer equals its raw word scaled by 100 / 2^32 and rounded down: 0x69E85A2A is about
  // 0.4137 of 2^32 and gives 41, 0x0105185F is about 0.004 and gives 0.
  EXPECT_EQ(drawn, (std::vector<int>{41, 96, 0, 53, 65, 59, 68, 52}));

  RandomGenerator floats(42);
  // The comparison is exact, so a change of one rounding step fails. The value fits the top 24
  // bits of 0x69E85A2A, 6940762, divided by 16777215 and rounded to float.
  EXPECT_EQ(floats.value(), 0.4137016832828522f);
  EXPECT_EQ(floats.value(), 0.9697872996330261f);
  EXPECT_EQ(floats.value(), 0.003983974922448397f);

  RandomGenerator negative(-7);
  EXPECT_EQ(Draw(negative, 3), (std::vector<uint32_t>{0x64C99186u, 0x5A734A69u, 0x1E69F3BFu}));
}

TEST(RandomGeneratorTest, IntRangesStayBelowTheUpperBoundAndReachEveryValue) {
  struct Case {
    int min;
    int max;
  };
  const Case cases[] = {
      {0, 10}, {-5, 5}, {-3, -1}, {7, 8}, {0, 2}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX},
  };
  RandomGenerator generator(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = generator.Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      seen.insert(value);
    }
    // The asserts above keep strays out of the set, so a size equal to the span, such as 10 for
    // [-5, 5), means each value was drawn.
    EXPECT_EQ(seen.size(), static_cast<size_t>(int64_t{c.max} - c.min));
  }
}

TEST(RandomGeneratorTest, EmptyIntRangeAnswersTheMinimumWithoutDrawing) {
  struct Case {
    int min;
    int max;
  };
  // Equal and reversed bounds both count as empty. For {INT_MAX, INT_MIN} a span computed as max -
  // min in int would overflow.
  const Case cases[] = {{5, 5}, {9, 3}, {INT_MAX, INT_MIN}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    RandomGenerator generator(3);
    RandomGenerator untouched(3);
    EXPECT_EQ(generator.Range(c.min, c.max), c.min);
    // Had Range consumed a word, generator would be ahead of untouched and the next words would
    // differ.
    EXPECT_EQ(generator.NextUInt32(), untouched.NextUInt32());
  }
}

TEST(RandomGeneratorTest, FullIntRangeDrawsBothSignsWithoutOverflow) {
  RandomGenerator generator(5);
  int negatives = 0;
  for (int i = 0; i < 1000; ++i) negatives += generator.Range(INT_MIN, INT_MAX) < 0 ? 1 : 0;
  EXPECT_GT(negatives, 400);
  EXPECT_LT(negatives, 600);
}

// 3 * 2^30 values: taking the raw bits modulo the span would make the lowest third twice as likely
// as either of the others.
TEST(RandomGeneratorTest, LargeSpansAreNotBiasedTowardsLowValues) {
  const int64_t third = int64_t{1} << 30;
  const int min = INT_MIN;
  const int max = static_cast<int>(int64_t{INT_MIN} + 3 * third);
  RandomGenerator generator(11);
  std::array<int, 3> counts{};
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    const int64_t offset = int64_t{generator.Range(min, max)} - min;
    // An offset of 3 * third or more would index past the end of counts, so this has to stop the
    // test first.
    ASSERT_LT(offset, 3 * third);
    ++counts[static_cast<size_t>(offset / third)];
  }
  // Even thirds give about 10000 each, with 600 allowed either way. A plain modulo would give
  // about 15000, 7500 and 7500.
  for (int count : counts) EXPECT_NEAR(count, draws / 3, draws / 50);
}

TEST(RandomGeneratorTest, FloatMappingReachesBothEndsExactly) {
  EXPECT_EQ(RandomGenerator::FloatFromBits(0u), 0.0f);
  EXPECT_EQ(RandomGenerator::FloatFromBits(0xFFu), 0.0f);  // the low 8 bits are not used
  EXPECT_EQ(RandomGenerator::FloatFromBits(0xFFFFFFFFu), 1.0f);
  EXPECT_LT(RandomGenerator::FloatFromBits(0xFFFFFEFFu), 1.0f);
  EXPECT_GT(RandomGenerator::FloatFromBits(0x100u), 0.0f);

  struct Case {
    float min;
    float max;
  };
  // The rows aim at rounding and overflow: the distance from -FLT_MAX to FLT_MAX is infinite in
  // float, and 1e-30f vanishes when added to something near 1e30f. {1, -1} is reversed, so min is
  // the answer for zero bits rather than the smaller bound.
  const Case cases[] = {{0.1f, 0.7f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-FLT_MAX, FLT_MAX}, {0.001f, 1.0f},
                        {3.0f, 3.0f}, {1e-30f, 1e30f}};
  const uint32_t bits[] = {0x00000000u, 0x00000100u, 0x12345678u, 0x80000000u, 0xFFFFFE00u, 0xFFFFFFFFu};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    EXPECT_EQ(RandomGenerator::RangeFromBits(c.min, c.max, 0u), c.min);
    EXPECT_EQ(RandomGenerator::RangeFromBits(c.min, c.max, 0xFFFFFFFFu), c.max);
    for (uint32_t b : bits) {
      const float value = RandomGenerator::RangeFromBits(c.min, c.max, b);
      EXPECT_GE(value, std::min(c.min, c.max));
      EXPECT_LE(value, std::max(c.min, c.max));
    }
  }
}

TEST(RandomGeneratorTest, FloatDrawsStayWithinTheirRange) {
  RandomGenerator generator(8);
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = generator.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float ranged = generator.Range(0.75f, 1.25f);
    ASSERT_GE(ranged, 0.75f);
    ASSERT_LE(ranged, 1.25f);
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
}

TEST(RandomGeneratorTest, NonFiniteFloatBoundsLogAnErrorAndAnswerZero) {
  LogRouter router;
  struct Sink : LogSink {
    int errors = 0;
    void Write(const LogEntry& entry) override { errors += entry.level == LogLevel::Error ? 1 : 0; }
  } sink;
  router.AddSink(&sink);
  LogRouter* previous = LogRouter::Current();
  LogRouter::SetCurrent(&router);

  RandomGenerator generator(1);
  EXPECT_EQ(generator.Range(0.0f, INFINITY), 0.0f);
  EXPECT_EQ(generator.Range(NAN, 1.0f), 0.0f);
  EXPECT_EQ(sink.errors, 2);

  // The router is a local, so the old pointer must be back before it is destroyed. The checks
  // above are EXPECT, not ASSERT, so a failed one still reaches this line.
  LogRouter::SetCurrent(previous);
}

TEST(RandomGeneratorTest, MixedBoundsDrawAFloatRange) {
  RandomGenerator generator(2);
  static_assert(std::is_same_v<decltype(generator.Range(0, 1)), int>);
  static_assert(std::is_same_v<decltype(generator.Range(0, 1.5f)), float>);
  static_assert(std::is_same_v<decltype(Random::Range(0.75, 1.25)), float>);
  bool saw_fraction = false;
  for (int i = 0; i < 100; ++i) {
    const float v = generator.Range(0, 2.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 2.0f);
    // Truncating both bounds to int would yield only 0 or 1, which pass the range checks; a
    // fractional value rules that out.
    saw_fraction |= v != static_cast<float>(static_cast<int>(v));
  }
  EXPECT_TRUE(saw_fraction);
}

// Keeps whatever generator was current before the test.
class RandomFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = RandomGenerator::Current(); }
  // GoogleTest runs this after a fatal assertion too, so a pointer to a test's local generator
  // does not stay current for later tests.
  void TearDown() override { RandomGenerator::SetCurrent(previous_); }

 private:
  RandomGenerator* previous_ = nullptr;
};

TEST_F(RandomFacadeTest, FacadeDrawsFromTheCurrentGenerator) {
  RandomGenerator current(7);
  RandomGenerator expected(7);
  RandomGenerator::SetCurrent(&current);
  EXPECT_EQ(RandomGenerator::Current(), &current);

  EXPECT_EQ(Random::Range(0, 1000), expected.Range(0, 1000));
  EXPECT_EQ(Random::Range(-2.0f, 2.0f), expected.Range(-2.0f, 2.0f));
  EXPECT_EQ(Random::value(), expected.value());

  Random::InitState(21);  // reseeds the current generator itself
  expected.InitState(21);
  EXPECT_EQ(current.NextUInt32(), expected.NextUInt32());
}

TEST_F(RandomFacadeTest, FacadeWorksWithoutACurrentGeneratorAndCurrentIsPerThread) {
  RandomGenerator::SetCurrent(nullptr);
  Random::InitState(4);
  RandomGenerator expected(4);
  EXPECT_EQ(Random::Range(0, 1 << 20), expected.Range(0, 1 << 20));

  RandomGenerator mine(1);
  RandomGenerator::SetCurrent(&mine);
  // Starts non-null so that the nullptr below must have been written by the thread. The join ends
  // the thread before the variable is read.
  RandomGenerator* seen_elsewhere = &mine;
  std::thread([&seen_elsewhere] {
    seen_elsewhere = RandomGenerator::Current();
    Random::value();  // the other thread's default generator, not ours
  }).join();
  EXPECT_EQ(seen_elsewhere, nullptr);
  RandomGenerator untouched(1);
  EXPECT_EQ(mine.NextUInt32(), untouched.NextUInt32());
}

}  // namespace
}  // namespace engine
