// Where a log line goes: to the router current on its thread; without one, to the process's
// fallback sink when one is set (the executable's run log), else to the console.
#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Log;
using engine::LogEntry;
using engine::LogLevel;
using engine::LogRouter;

class Recorder final : public engine::LogSink {
 public:
  void Write(const LogEntry& entry) override { lines.push_back(engine::FormatLogLine(entry)); }
  std::vector<std::string> lines;
};

class LogFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRouter_ = LogRouter::Current();
    previousFallback_ = LogRouter::Fallback();
    LogRouter::SetCurrent(nullptr);
    LogRouter::SetFallback(&fallback_);
  }
  void TearDown() override {
    LogRouter::SetFallback(previousFallback_);
    LogRouter::SetCurrent(previousRouter_);
  }
  Recorder fallback_;
  LogRouter* previousRouter_ = nullptr;
  engine::LogSink* previousFallback_ = nullptr;
};

TEST_F(LogFallbackTest, LinesWithoutARouterReachTheFallbackFromAnyThread) {
  Log::Warning("before the World");
  std::thread([] { Log::Error("from a worker"); }).join();
  EXPECT_EQ(fallback_.lines, (std::vector<std::string>{"[warning] before the World", "[error] from a worker"}));
}

TEST_F(LogFallbackTest, ARouterOnTheThreadTakesItsLinesInstead) {
  LogRouter router;
  Recorder world;
  router.AddSink(&world);
  LogRouter::SetCurrent(&router);
  Log::Info("in the World");
  LogRouter::SetCurrent(nullptr);
  EXPECT_EQ(world.lines, std::vector<std::string>{"[info] in the World"});
  EXPECT_TRUE(fallback_.lines.empty());
}

}  // namespace
