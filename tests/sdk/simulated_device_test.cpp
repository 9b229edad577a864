// A simulated device keeps the stand-ins' state apart: what a thread does on its own device is not
// seen by the process-wide state or by another device, and nothing of it reaches the disk.
#include "sdk/simulated_device.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sdk/event_journal.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/haptics/haptics.hpp"

namespace {

// Four threads each play i + 1 haptics on a device of their own, so thread 0 must read back 1 and
// thread 3 must read back 4. The one Success played beforehand must stay the only entry of the
// process-wide state.
TEST(SimulatedDevice, KeepsEachThreadsStandInStateApart) {
  haptics::Haptics::Reset();
  haptics::Haptics::Haptic(haptics::HapticTypes::Success);
  // Sized before any thread starts, so the vector never reallocates and each thread writes only
  // its own element without a lock.
  std::vector<std::size_t> played(4);
  std::vector<std::thread> phones;
  for (std::size_t i = 0; i < played.size(); ++i) {
    phones.emplace_back([i, &played] {
      sdk::SimulatedDevice device;
      // Declared after the device, so it is destroyed first and the device outlives the scope that
      // refers to it.
      sdk::SimulatedDevice::Scope scope(device);
      for (std::size_t n = 0; n <= i; ++n) haptics::Haptics::Haptic(haptics::HapticTypes::LightImpact);
      played[i] = haptics::Haptics::Played().size();
    });
  }
  // Joining comes before the reads below: only then are the threads' writes to played visible
  // here.
  for (std::thread& phone : phones) phone.join();
  for (std::size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], i + 1) << "device " << i;
  EXPECT_EQ(haptics::Haptics::Played().size(), 1u) << "the process-wide state is untouched";
  haptics::Haptics::Reset();
}

TEST(SimulatedDevice, RecordsAnalyticsWithoutADataFolderAndWritesNoFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("device-" + std::to_string(::getpid()));
  std::vector<std::string> seen;
  {
    sdk::SimulatedDevice device;
    sdk::SimulatedDevice::Scope scope(device);
    auto app = firebase::App::Create(firebase::AppOptions{});
    firebase::analytics::Initialize(*app);
    firebase::analytics::SetEventObserver(
        [&seen](std::string_view name, const firebase::analytics::Parameter*, std::size_t) { seen.emplace_back(name); });
    // One event comes before any data path is set and one after, since both must reach the
    // observer.
    firebase::analytics::LogEvent("level_victory");
    firebase::analytics::SetDataPath(dir.string());
    firebase::analytics::LogEvent("level_started");
    firebase::analytics::Flush();
    firebase::analytics::Terminate();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"level_victory", "level_started"}));
  // Checked after the block has closed, so a file written by Flush, Terminate or a destructor
  // would be caught too.
  EXPECT_FALSE(std::filesystem::exists(dir / sdk::EventJournal::kFileName));
  std::filesystem::remove_all(dir);
}

}  // namespace
