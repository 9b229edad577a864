/*
 * Checks that a curve of timed keys gives the right value at a given time, that it can be read
 * from JSON, and that searching from a remembered segment changes no result. The tests are tables
 * of cases, with a trace naming the failing row. The two JSON tests attach a log capture to a test
 * world, because the log is part of the result: good input must stay below warning level, bad
 * input must give exactly one error line and no curve. The last test compares the calls that take
 * a hint with those that don't, so it needs no expected numbers.
 */
#include "engine/animation_curve.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace engine {
namespace {

using nlohmann::json;

TEST(AnimationCurve, EvaluatesKnownValuesInsideAndOutsideTheKeys) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t;
    float expected;
  };
  // Full keys are {time, value, in tangent, out tangent}; the Linear and Constant helpers take
  // {time, value}. Ease in-out at 0.25 gives u * u * (3 - 2u) = 0.0625 * 2.5 = 0.15625. In the
  // scaling case t = 0.5 is u = 0.25 of a 2-second segment: the value part gives 0.3125 and the
  // tangents, multiplied by 2, add 0.28125 - 0.09375, which makes 0.5. Unscaled tangents would
  // give 0.40625.
  const Case cases[] = {
      {"no keys read 0", AnimationCurve(), 3.0f, 0.0f},
      {"one key is constant before", AnimationCurve({{1.0f, 7.0f, 0, 0}}), -5.0f, 7.0f},
      {"one key is constant after", AnimationCurve({{1.0f, 7.0f, 0, 0}}), 5.0f, 7.0f},
      {"linear midpoint", AnimationCurve::Linear({{0, 0}, {2, 10}}), 1.0f, 5.0f},
      {"linear second segment", AnimationCurve::Linear({{0, 0}, {1, 10}, {3, 0}}), 2.0f, 5.0f},
      {"hermite with flat tangents is the average halfway", AnimationCurve({{0, 2, 0, 0}, {4, 6, 0, 0}}), 2.0f, 4.0f},
      // Tangents are per second: slope 1 over a 2-second segment must stay a straight line.
      {"tangents scale with the segment length", AnimationCurve({{0, 0, 1, 1}, {2, 2, 1, 1}}), 0.5f, 0.5f},
      {"ease in-out starts slowly", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"constant holds the key's value", AnimationCurve::Constant({{0, 1}, {1, 5}, {2, 9}}), 0.99f, 1.0f},
      {"constant switches at the next key", AnimationCurve::Constant({{0, 1}, {1, 5}, {2, 9}}), 1.0f, 5.0f},
      {"an infinite out tangent is a step", AnimationCurve({{0, 3, 0, inf}, {1, 8, 0, 0}}), 0.5f, 3.0f},
      {"clamped before the first key", AnimationCurve::Linear({{1, 4}, {2, 8}}), 0.0f, 4.0f},
      {"clamped after the last key", AnimationCurve::Linear({{1, 4}, {2, 8}}), 9.0f, 8.0f},
      {"keys are sorted on construction", AnimationCurve({{2, 8, 4, 4}, {1, 4, 4, 4}}), 1.5f, 6.0f},
      {"many keys use the search", AnimationCurve::Linear({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6},
                                                           {7, 7}, {8, 8}, {9, 9}, {10, 10}}),
       8.5f, 8.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
  }
}

TEST(AnimationCurve, ReadsEveryJsonForm) {
  testing::TestWorld tw;
  // Declared after the world it listens to, so it is destroyed before that world.
  testing::LogCapture log(tw.world());
  struct Case {
    const char* text;
    float t;
    float expected;
  };
  // Tangents left out count as 0, so the second case is the plain average (2 + 6) / 2 = 4 halfway.
  // JSON has no literal for infinity, hence the string "inf", which holds the value 2 up to the
  // next key. A bare number is a curve with that value at any time.
  const Case cases[] = {
      {R"({"keys":[{"t":0,"v":0,"in":0,"out":1},{"t":2,"v":2,"in":1,"out":0}]})", 1.0f, 1.0f},
      {R"({"keys":[{"t":0,"v":2},{"t":4,"v":6}]})", 2.0f, 4.0f},
      {R"({"keys":[{"t":0,"v":2,"out":"inf"},{"t":4,"v":6}]})", 3.0f, 2.0f},
      {R"({"linear":[[0,0],[1,10]]})", 0.25f, 2.5f},
      {R"({"constant":[[0,1],[1,2]]})", 0.75f, 1.0f},
      {R"({"smooth":[[0,0],[1,1],[2,0]]})", 1.0f, 1.0f},
      {R"(3.5)", 100.0f, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto curve = AnimationCurve::FromJson(json::parse(c.text), "here");
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(curve.has_value());
    EXPECT_NEAR(curve->Evaluate(c.t), c.expected, 1e-5f);
  }
  // Stands after the loop, so it covers all the forms at once.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST(AnimationCurve, BadJsonLogsOneLineNamingThePlaceAndGivesNothing) {
  testing::TestWorld tw;
  testing::LogCapture log(tw.world());
  struct Case {
    const char* text;
    const char* line;
  };
  // The second argument of FromJson comes back as the prefix of the line. Keys and points are
  // counted from 0: in [[0,1],[2]] the pair at 0 is good and the message names point 1.
  const Case cases[] = {
      {R"("fast")", "jab.x: a curve must be a number or an object with \"keys\", \"linear\", \"constant\" or \"smooth\""},
      {R"({"wobbly":[[0,1]]})", "jab.x: a curve object needs \"keys\", \"linear\", \"constant\" or \"smooth\""},
      {R"({"keys":[]})", "jab.x: \"keys\" must be a non-empty array"},
      {R"({"keys":[{"t":0,"v":1},{"v":2}]})", "jab.x: key 1 has no \"t\""},
      {R"({"keys":[{"t":0,"v":"high"}]})", "jab.x: key 0 field \"v\" is not a number"},
      {R"({"linear":[[0,1],[2]]})", "jab.x: point 1 of \"linear\" is not a [time, value] pair of numbers"},
      // Beyond what a float holds: converting it would be undefined.
      {R"({"linear":[[0,1e300]]})", "jab.x: point 0 of \"linear\" is not a [time, value] pair of numbers"},
      {R"({"constant":{}})", "jab.x: \"constant\" must be a non-empty array of [time, value] pairs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The whole list of lines is compared below, so a line left from the case before would fail
    // this one.
    log.Clear();
    EXPECT_FALSE(AnimationCurve::FromJson(json::parse(c.text), "jab.x").has_value());
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("[error] ") + c.line});
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A search started from any hint lands where a search from scratch does, and leaves the hint on
// that segment, for short curves (scanned), long ones (bisected), keys sharing a time and times
// on, between and outside the keys.
TEST(AnimationCurve, ASearchFromAHintFindsWhatAFreshSearchFinds) {
  // Twenty keys from 0 to about 1.9 with the values 0, 1, 2 repeating, so neighbouring segments
  // differ and a wrong one shows in the value.
  std::vector<glm::vec2> many;
  for (int i = 0; i < 20; ++i) many.push_back({float(i) * 0.1f, float(i % 3)});
  const AnimationCurve curves[] = {
      AnimationCurve::Linear({{0, 0}, {1, 2}}),
      AnimationCurve::Smooth({{0, 0}, {0.3f, 1}, {0.5f, 0.5f}, {0.8f, 0}}),
      AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 3, 0, 0}, {2, 4, 0, 0}}),  // keys sharing times
      AnimationCurve::Linear(many),
  };
  // NaN compares false with any key time, so a search that relies on comparisons alone could end
  // anywhere; both searches must still agree on it.
  const float times[] = {-1.0f, 0.0f, 0.05f, 0.1f, 0.3f, 0.31f, 0.99f, 1.0f, 1.2f, 1.9f, 1.95f, 2.0f, 5.0f,
                         std::numeric_limits<float>::quiet_NaN()};
  for (std::size_t c = 0; c < std::size(curves); ++c) {
    // Twenty keys make segments 0 to 18, so 18 is the last one of the longest curve. 1000 is past
    // the end of all four curves and must be accepted as a hint as well.
    for (uint32_t start : {0u, 1u, 3u, 9u, 18u, 1000u}) {
      for (float t : times) {
        SCOPED_TRACE(::testing::Message() << "curve " << c << " hint " << start << " t " << t);
        uint32_t hint = start;
        const AnimationCurve::Cursor fresh = curves[c].Locate(t);
        const AnimationCurve::Cursor found = curves[c].Locate(t, hint);
        EXPECT_EQ(found.segment, fresh.segment);
        // The comparison is exact, and NaN never equals itself, so for the NaN time u must still
        // come out as an ordinary number.
        EXPECT_EQ(found.u, fresh.u);
        // A negative segment has no index to remember, and the cast would turn -1 into 4294967295,
        // so the hint is checked only for real segments.
        if (fresh.segment >= 0) {
          EXPECT_EQ(hint, uint32_t(fresh.segment));
        }
        // A new copy of the starting hint, since Locate may already have moved the other one and
        // Evaluate would then begin at the answer.
        uint32_t again = start;
        const float value = curves[c].Evaluate(t, again);
        EXPECT_EQ(value, curves[c].Evaluate(t));
      }
    }
  }
}

}  // namespace
}  // namespace engine
