// The ready-made level events: their names, "level_id" after the caller's pairs, and a caller's
// map that already holds "level_id" refused with an error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/common_analytics_events.hpp"

namespace {

using engine::LogLevel;
using Pylon::AnalyticsPayload;

// The constructor body runs after the members are built, so the world already exists when the
// current sink's send hook is replaced. The hook captures this fixture, so events may be sent only
// while it lives.
class CommonAnalyticsEventsTest : public ::testing::Test {
 protected:
  CommonAnalyticsEventsTest() {
    // Each event is flattened to its name followed by " key=value" for each pair in the order
    // received, so comparing one string checks the name, the values and the order together.
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params& params) {
      std::string line(name);
      for (const auto& [key, value] : params) line += " " + key + "=" + value;
      sent.push_back(line);
    };
  }

  // The log capture is built from this world, so the world has to be declared first; it is also
  // destroyed after it.
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  std::vector<std::string> sent;
};

TEST_F(CommonAnalyticsEventsTest, SendsEachLevelEventWithItsLevelIdLast) {
  // The values arrive as text: the integer 250 as "250" and the boolean true as "True", with a
  // capital T.
  AnalyticsPayload extra{{"coins", int64_t{250}}, {"revived", true}};
  CommonAnalyticsEvents::LevelStarted("12");
  CommonAnalyticsEvents::LevelDefeat("12", &extra);
  CommonAnalyticsEvents::LevelVictory("13");
  EXPECT_EQ(sent, (std::vector<std::string>{"level_started level_id=12", "level_defeat coins=250 revived=True level_id=12",
                                            "level_victory level_id=13"}));
  EXPECT_FALSE(extra.Contains("level_id")) << "the caller's map is left as it was";
}

TEST_F(CommonAnalyticsEventsTest, RefusesAMapThatAlreadyHoldsTheLevelId) {
  AnalyticsPayload clash{{"level_id", std::string("7")}};
  CommonAnalyticsEvents::LevelVictory("8", &clash);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "CommonAnalyticsEvents: the parameters of \"level_victory\" already hold \"level_id\"; the event "
                      "is not sent"),
            1);
}

}  // namespace
