// The manual executor holds a delayed answer until its owner's clock has passed the delay, and
// without a clock answers everything at once, as the tests that step it by hand expect.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sdk/executor.hpp"

namespace {

using std::chrono::milliseconds;

TEST(ManualExecutorTest, DelayedWorkWaitsForTheClockAndKeepsItsOrder) {
  double now = 0;
  sdk::ManualExecutor executor([&now] { return now; });
  std::string ran;
  executor.PostAfter(milliseconds(5000), [&] { ran += "late "; });
  executor.PostAfter(milliseconds(500), [&] { ran += "a "; });
  executor.Post([&] { ran += "now "; });
  executor.PostAfter(milliseconds(500), [&] { ran += "b "; });

  EXPECT_EQ(executor.RunAll(), 1u);
  EXPECT_EQ(ran, "now ");
  now = 0.499;
  EXPECT_EQ(executor.RunAll(), 0u);
  now = 0.5;
  EXPECT_EQ(executor.RunAll(), 2u);
  EXPECT_EQ(ran, "now a b ");
  EXPECT_EQ(executor.Pending(), 1u);
  now = 4.9;
  EXPECT_FALSE(executor.RunOne());
  now = 5.0;
  EXPECT_TRUE(executor.RunOne());
  EXPECT_EQ(ran, "now a b late ");
  EXPECT_EQ(executor.Pending(), 0u);
}

TEST(ManualExecutorTest, WorkPostedWhileRunningRunsInTheSamePassOnlyWhenDue) {
  double now = 1;
  sdk::ManualExecutor executor([&now] { return now; });
  int chained = 0;
  int delayed = 0;
  executor.Post([&] {
    executor.Post([&] { ++chained; });
    executor.PostAfter(milliseconds(100), [&] { ++delayed; });
  });
  EXPECT_EQ(executor.RunAll(), 2u);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(delayed, 0);
  now = 1.1;
  EXPECT_EQ(executor.RunAll(), 1u);
  EXPECT_EQ(delayed, 1);
}

TEST(ManualExecutorTest, WithoutAClockADelayIsNoWait) {
  sdk::ManualExecutor executor;
  int ran = 0;
  executor.PostAfter(std::chrono::minutes(10), [&] { ++ran; });
  EXPECT_EQ(executor.RunAll(), 1u);
  EXPECT_EQ(ran, 1);
}

}  // namespace
