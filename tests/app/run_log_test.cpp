// RunLog: which line goes where. Every line reaches the data folder's log file; errors also reach
// standard error; information and warnings reach the terminal only with --verbose; the libraries'
// lines carry their own label and reach the terminal only with --verbose (or as a stand-in's error).
// The file of the run before is kept once, and a file that grows too big starts over.
#include "app/run_log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.hpp"

namespace {

// Gives each test its own empty folder under /tmp and deletes it afterwards. The logs are locals
// of the test bodies, so they are gone before TearDown removes the folder.
class RunLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ringside-runlog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Returns the file's whole contents, or an empty text if it cannot be opened. Tests call it
  // while the log is still open, so a line must have reached the file by the time Write returns.
  std::string Read(const std::string& name) const {
    std::ifstream file(dir_ + "/" + name);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  struct Shown {
    std::string out, err;
  };
  template <class F>
  static Shown Capture(F&& write) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    write();
    Shown shown;
    shown.err = ::testing::internal::GetCapturedStderr();
    shown.out = ::testing::internal::GetCapturedStdout();
    return shown;
  }

  std::string dir_;
};

TEST_F(RunLogTest, EachLevelGoesToTheFileAndOnlyErrorsToTheTerminalUnlessVerbose) {
  using engine::LogLevel;
  struct Case {
    LogLevel level;
    bool verbose;
    const char* out;  // what the terminal shows on each stream
    const char* err;
  };
  const Case cases[] = {
      {LogLevel::Info, false, "", ""},
      {LogLevel::Warning, false, "", ""},
      {LogLevel::Error, false, "", "[error] the line (Thing)\n"},
      {LogLevel::Exception, false, "", "[exception] the line (Thing)\n"},
      {LogLevel::Info, true, "[info] the line (Thing)\n", ""},
      {LogLevel::Warning, true, "[warning] the line (Thing)\n", ""},
      {LogLevel::Error, true, "", "[error] the line (Thing)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::LogLevelName(c.level)) + (c.verbose ? " verbose" : ""));
    RunLog log(c.verbose);
    // Every case opens the same folder. Opening moves the previous case's file aside, so the file
    // read below holds this case's line alone.
    ASSERT_TRUE(log.OpenFile(dir_));
    const Shown shown = Capture([&] { log.Write({c.level, "the line", "Thing"}); });
    EXPECT_EQ(shown.out, c.out);
    EXPECT_EQ(shown.err, c.err);
    const std::string file = Read(RunLog::kFileName);
    // The space before the bracket is part of the check: in the file something precedes the label,
    // while on the terminal the line starts with it.
    EXPECT_NE(file.find(" [" + std::string(engine::LogLevelName(c.level)) + "] the line (Thing)\n"), std::string::npos)
        << file;
  }
}

TEST_F(RunLogTest, LibraryLinesAreLabelledAndNeverShownAsTheGamesOwn) {
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    RunLog log(verbose);
    ASSERT_TRUE(log.OpenFile(dir_));
    const Shown shown = Capture([&] {
      // This text brings its own newline and the next one does not; both must come out with
      // exactly one.
      log.WriteLibraryLine("ALSA", "pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
      // The last argument marks an error, which is why this line shows on standard error even when
      // quiet.
      log.WriteLibraryLine("firebase error", "no project id", true);
    });
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, std::string(verbose ? "[ALSA] pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n" : "") +
                             "[firebase error] no project id\n");
    const std::string file = Read(RunLog::kFileName);
    EXPECT_NE(file.find(" [ALSA] pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"), std::string::npos) << file;
    // The bracket matters: "[firebase error]" does not contain "[error]", the label of the game's
    // own errors.
    EXPECT_EQ(file.find("[error]"), std::string::npos) << file;
  }
}

TEST_F(RunLogTest, LinesBeforeTheFolderIsKnownReachTheFileInOrder) {
  RunLog log(false);
  // With an empty third field the line ends after the message, without parentheses.
  log.Write({engine::LogLevel::Info, "first", ""});
  log.WriteLibraryLine("SDL info", "second");
  EXPECT_EQ(log.path(), "");
  ASSERT_TRUE(log.OpenFile(dir_));
  log.Write({engine::LogLevel::Warning, "third", ""});
  EXPECT_EQ(log.path(), dir_ + "/ringside.log");
  const std::string file = Read(RunLog::kFileName);
  const auto first = file.find("[info] first\n"), second = file.find("[SDL info] second\n"),
             third = file.find("[warning] third\n");
  // Only the third position needs this check. npos is the largest value, so a missing first or
  // second line already fails a comparison below, but a missing third would pass.
  ASSERT_NE(third, std::string::npos) << file;
  EXPECT_LT(first, second) << file;
  EXPECT_LT(second, third) << file;
}

TEST_F(RunLogTest, TheRunBeforeIsKeptOnceAndABigFileStartsOver) {
  // These temporary streams close at the end of their statements, so both files are complete
  // before the log opens.
  std::ofstream(dir_ + "/ringside.log.1") << "two runs ago\n";
  std::ofstream(dir_ + "/ringside.log") << "the run before\n";
  RunLog log(false);
  ASSERT_TRUE(log.OpenFile(dir_));
  EXPECT_EQ(Read("ringside.log.1"), "the run before\n");
  EXPECT_EQ(Read("ringside.log"), "");

  // One and a half times the cap: the file started over once, and holds the last half.
  const std::string kilobyte(1000, 'x');
  for (int i = 0; i < RunLog::kMaximumBytes * 3 / 2 / 1000; ++i) log.Write({engine::LogLevel::Info, kilobyte, ""});
  log.Write({engine::LogLevel::Info, "after the cap", ""});
  EXPECT_LT(std::filesystem::file_size(dir_ + "/ringside.log"), std::uintmax_t(RunLog::kMaximumBytes));
  EXPECT_NE(Read("ringside.log").find("after the cap"), std::string::npos);
  // The filled file took the .1 name, replacing the run before.
  EXPECT_GE(std::filesystem::file_size(dir_ + "/ringside.log.1"), std::uintmax_t(RunLog::kMaximumBytes));
}

TEST_F(RunLogTest, AFolderThatCannotTakeTheFileKeepsTheLinesForTheTerminal) {
  const std::string notAFolder = dir_ + "/file";
  std::ofstream(notAFolder) << "a file";
  RunLog log(false);
  EXPECT_FALSE(log.OpenFile(notAFolder));
  EXPECT_EQ(log.path(), "");
  const Shown shown = Capture([&] { log.Write({engine::LogLevel::Error, "still told", ""}); });
  EXPECT_EQ(shown.err, "[error] still told\n");
  // A later folder that works gets what was held.
  ASSERT_TRUE(log.OpenFile(dir_));
  // The failed open left the log usable, and showing the error on the terminal did not drop it
  // from the held lines.
  EXPECT_NE(Read(RunLog::kFileName).find("[error] still told\n"), std::string::npos);
}

}  // namespace
