// What a run does with its data folder: it refuses a folder another game holds (or moves to a
// temporary one when asked), tells the player on standard error when progress cannot be saved,
// and reports a broken save file even under autoplay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop_runner.hpp"
#include "tests/app/captured_run.hpp"
#include "base/folder_lock.hpp"

namespace {

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ringside-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  runner::DesktopOptions Headless(int frames) const {
    runner::DesktopOptions options;
    options.headless = true;
    options.frames = frames;
    options.seed = 5;
    options.dataPath = dir_;
    return options;
  }
  using Run = testing_run::Run;
  static Run Play(const runner::DesktopOptions& options) { return testing_run::Play(options); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  std::string dir_;
};

TEST_F(DataFolder, AFolderAnotherGameHoldsEndsTheRunAndNamesTheHolder) {
  base::FolderLock other;
  ASSERT_EQ(other.Acquire(dir_), base::FolderLock::Result::Locked) << other.error();
  const Run run = Play(Headless(30));
  EXPECT_EQ(run.code, runner::kDataFolderInUseExitCode);
  EXPECT_NE(run.err.find("The data folder " + dir_ + " is in use by process " + std::to_string(::getpid()) +
                         "; quit that game first"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/prefs.json"));
}

TEST_F(DataFolder, AskedToTheRunPlaysOnATemporaryFolderAndLeavesTheHeldOneAlone) {
  base::FolderLock other;
  ASSERT_EQ(other.Acquire(dir_), base::FolderLock::Result::Locked) << other.error();
  runner::DesktopOptions options = Headless(30);
  options.temporaryDataIfLocked = true;
  const Run run = Play(options);
  EXPECT_EQ(run.code, 0);
  // Told on the terminal, not only in the log file: nothing of this run is kept.
  const std::string says = "; this game plays on the temporary folder ";
  const auto at = run.err.find(says);
  ASSERT_NE(at, std::string::npos) << run.err;
  const std::string temporary = run.err.substr(at + says.size(), run.err.find(' ', at + says.size()) - at - says.size());
  EXPECT_TRUE(std::filesystem::exists(temporary + "/prefs.json")) << temporary;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/prefs.json"));
  std::filesystem::remove_all(temporary);
}

// A file where the data folder should be: every save fails, and the player reads it once.
TEST_F(DataFolder, ProgressThatCannotBeSavedIsToldOnceOnStandardError) {
  const std::string notAFolder = dir_ + "/data";
  std::ofstream(notAFolder) << "a file, not a folder";
  runner::DesktopOptions options = Headless(30);
  options.dataPath = notAFolder;
  const Run run = Play(options);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Count(run.err, "Progress cannot be saved: creating the folder failed: "), 1) << run.err;
}

TEST_F(DataFolder, AutoplayReportsBrokenSaveFilesOnStandardError) {
  std::ofstream(dir_ + "/prefs.json") << "{\"version\":1,";
  std::ofstream(dir_ + "/prefs.json.bak") << "not json";
  runner::DesktopOptions options = Headless(3);
  options.autoplay.on = true;
  options.autoplay.levels = 1;
  const Run run = Play(options);
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("[error] Prefs: " + dir_ + "/prefs.json is unreadable"), std::string::npos) << run.err;
}

}  // namespace
