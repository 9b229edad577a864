// What a player's terminal shows of a run: an autoplayed match prints its play-by-play on standard
// output and nothing else, the log lines go to the data folder's ringside.log, --verbose adds them
// to the terminal; and a narrated frame number pictures that moment in a screenshot run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop_runner.hpp"
#include "tests/app/captured_run.hpp"

namespace {

class TerminalOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ringside-terminal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  runner::DesktopOptions Autoplay(const std::string& folder) const {
    runner::DesktopOptions options;
    options.headless = true;  // as `ringside --autoplay` is
    options.autoplay.on = true;
    options.autoplay.levels = 1;
    options.seed = 11;
    options.dataPath = dir_ + "/" + folder;
    return options;
  }
  using Run = testing_run::Run;
  static Run Play(const runner::DesktopOptions& options) { return testing_run::Play(options); }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  static bool Narrated(const std::string& line) { return line.rfind("[f ", 0) == 0; }

  std::string dir_;
};

TEST_F(TerminalOutput, AnAutoplayedMatchShowsOnlyItsPlayByPlay) {
  runner::DesktopOptions options = Autoplay("quiet");
  const Run run = Play(options);
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 5u) << run.out;
  for (const std::string& line : lines) EXPECT_TRUE(Narrated(line)) << line;
  EXPECT_NE(lines.back().find("] Autoplay: 1 match, 1 won"), std::string::npos) << lines.back();
  // The log lines of the run (the services starting, the ad network's adapters) are in the file.
  const std::string log = Read(options.dataPath + "/ringside.log");
  EXPECT_NE(log.find("[info] Adapter: "), std::string::npos) << log;
  EXPECT_NE(log.find("[warning] "), std::string::npos) << log;
}

TEST_F(TerminalOutput, VerboseAddsTheLogLinesAndKeepsTheSamePlayByPlay) {
  const Run quiet = Play(Autoplay("quiet"));
  runner::DesktopOptions options = Autoplay("verbose");
  options.verbose = true;
  const Run verbose = Play(options);
  ASSERT_EQ(verbose.code, 0);
  std::string narrated;
  bool sawInfo = false, sawWarning = false;
  for (const std::string& line : Lines(verbose.out)) {
    if (Narrated(line)) narrated += line + "\n";
    sawInfo |= line.rfind("[info] ", 0) == 0;
    sawWarning |= line.rfind("[warning] ", 0) == 0;
  }
  EXPECT_TRUE(sawInfo && sawWarning) << verbose.out;
  EXPECT_EQ(narrated, quiet.out);
  // The Firebase stand-in's notes come with its own label, not as the game's.
  EXPECT_NE(verbose.err.find("[firebase warning] "), std::string::npos) << verbose.err;
  EXPECT_EQ(verbose.err.find("[error]"), std::string::npos) << verbose.err;
}

// The narration says frame N; a screenshot run of N frames on the same seed is at the same moment:
// its own narration, up to its last frame, is the headless run's, line for line.
TEST_F(TerminalOutput, ANarratedFrameIsTheMomentAScreenshotOfThatManyFramesShows) {
  const Run headless = Play(Autoplay("headless"));
  const std::vector<std::string> lines = Lines(headless.out);
  ASSERT_GE(lines.size(), 4u) << headless.out;
  const std::string& moment = lines[3];  // the first combo's end, a few hundred frames in
  int frame = 0;
  ASSERT_EQ(std::sscanf(moment.c_str(), "[f %d]", &frame), 1) << moment;

  runner::DesktopOptions options = Autoplay("screenshot");
  options.headless = false;
  options.screenshot = dir_ + "/moment.png";
  options.frames = frame;
  const Run shot = Play(options);
  ASSERT_EQ(shot.code, 0) << shot.err;
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
  std::string expected;
  for (std::size_t i = 0; i <= 3; ++i) expected += lines[i] + "\n";
  // Lines said in the moment's own frame after it would show too; this seed has none.
  EXPECT_EQ(shot.out, expected);
}

}  // namespace

namespace {

// With the dialog forced, the autoplayer answers it through its buttons and says so; the next run
// on the same data folder has no dialog and keeps the answer (no Firebase event after a refusal).
TEST_F(TerminalOutput, TheAutoplayerAnswersAForcedConsentDialogOnceAndTheAnswerHolds) {
  runner::DesktopOptions options = Autoplay("consent");
  options.launch.consentDialog = true;
  const Run first = Play(options);
  ASSERT_EQ(first.code, 0) << first.err;
  const bool accepted = first.out.find("The privacy dialog: ACCEPT") != std::string::npos;
  const bool rejected = first.out.find("The privacy dialog: REJECT") != std::string::npos;
  ASSERT_TRUE(accepted != rejected) << first.out;
  const std::string before = Read(options.dataPath + "/analytics.jsonl");

  const Run next = Play(options);
  ASSERT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(next.out.find("The privacy dialog"), std::string::npos) << next.out;
  const std::string after = Read(options.dataPath + "/analytics.jsonl").substr(before.size());
  EXPECT_EQ(after.find("gdpr_window_shown"), std::string::npos);
  EXPECT_EQ(after.find("\"service\":\"firebase\"") != std::string::npos, accepted) << after;
}

}  // namespace
