// A desktop run closed by its window ends the play session as a phone's does: the session
// tracker hears the pause and the quit in that order and stores the moment of the close as the
// last activity, so the next run's resume more than 30 minutes later sends "session_finished"
// for the closed run. On SDL's offscreen driver, with the tracker's clock in the test's hands.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/session_store_memory.hpp"
#include "framework/services/session_tracker.hpp"
#include "render/desktop_host.hpp"

namespace {

using namespace std::chrono;
using Pylon::AnalyticsSink;
using Pylon::DateTimeModule;
using render::DesktopHost;

class DesktopQuitSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone files";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    char pattern[] = "/tmp/ringside-quit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    engine::World::ClearCurrent();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // One run: a window, a World and the tracker on the shared store; `play` runs inside it.
  template <class Play>
  void Run(Play play) {
    DesktopHost::Config config;
    config.dataPath = dir;
    config.allowOffscreen = true;
    DesktopHost host(config);
    ASSERT_EQ(host.Open(), DesktopHost::OpenResult::Ok) << host.error();
    engine::World::Settings settings;
    settings.fileSystem = &files;
    settings.dataPath = "/data";
    settings.consoleLog = false;
    engine::World world(host, settings);
    world.MakeCurrent();
    AnalyticsSink::Current().send = [this](std::string_view name, const AnalyticsSink::Params& params) {
      sent.push_back(std::string(name));
      if (name == DateTimeModule::SESSION_FINISHED_EVENT) finished = params;
    };
    auto* tracker = world.CreateGameObject("Services")->AddComponent<DateTimeModule>();
    tracker->SetStore(store);
    DateTimeModule::Environment environment;
    environment.nowUtc = [this] { return now; };
    environment.localZoneId = [] { return std::string("Europe/Berlin"); };
    tracker->SetEnvironment(environment);
    tracker->Init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    play(host, world);
    engine::World::ClearCurrent();
  }

  std::string dir;
  engine::MemoryFileSystem files;
  std::shared_ptr<Pylon::SessionStoreMemory> store = std::make_shared<Pylon::SessionStoreMemory>();
  sys_seconds now = sys_days{year{2024} / 3 / 4} + hours{18};
  std::vector<std::string> sent;
  AnalyticsSink::Params finished;
};

TEST_F(DesktopQuitSessionTest, ClosingTheWindowEndsTheSessionForTheNextRun) {
  const sys_seconds start = now;
  Run([&](DesktopHost& host, engine::World& world) {
    now += minutes{20};
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    host.PumpEvents(world);
    ASSERT_FALSE(host.running());
    host.EndRun(world);
  });
  ASSERT_TRUE(store->lastSession);
  EXPECT_EQ(store->lastSession->StartTimeUTC, start);
  EXPECT_EQ(store->lastSession->LastActivityTimeUTC, start + minutes{20});
  EXPECT_TRUE(sent.empty());

  // The next run comes 40 minutes later; its first resume closes the session the window ended.
  now += minutes{40};
  Run([&](DesktopHost&, engine::World& world) { world.NotifyPause(false); });
  ASSERT_EQ(sent, std::vector<std::string>{"session_finished"});
  EXPECT_EQ(finished, (AnalyticsSink::Params{{"session_start_local_time", "19"},
                                              {"session_duration_minutes", "20"},
                                              {"start_time_utc", "2024-03-04T18:00:00"},
                                              {"last_activity_time_utc", "2024-03-04T18:20:00"}}));
}

}  // namespace
