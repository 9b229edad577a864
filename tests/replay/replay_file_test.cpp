// A replay file is outside input: damaged, truncated, foreign-version, foreign-build files and
// data files with names that would leave the replay's folder are refused whole, with one clear
// line and exit code 2, before anything plays.
#include "replay/replay_file.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/replay_command.hpp"
#include "replay/data_folder.hpp"

namespace {

// Builds the small recording the cases below damage by text search, so its values are tied to
// theirs: seed 9, the name prefs.json and the frame numbered 0 must stay findable in what Write
// returns.
std::string Frames() {
  replay::Replay r;
  r.seed = 9;
  r.options = runner::RecordedOptions(runner::DesktopOptions{});
  r.data.push_back({"prefs.json", "{\"values\":{}}"});
  replay::Frame frame;
  frame.delta = 1.0 / 60.0;
  frame.screen = {540, 960, 160};
  frame.input.push_back({engine::InputState::EventKind::Down, {1.5f, 2.25f}});
  // Three frames, because Reseal writes the count 3 into its end line as a literal; change both
  // together.
  r.frames.assign(3, frame);
  return replay::Write(r);
}

// `text` with its end line made anew, so only the change under test is wrong.
std::string Reseal(const std::string& text) {
  // Starting at size() - 2 steps over the newline that closes the text, so the search lands on the
  // one before the end line. For "a\nb\n" it starts at index 2, finds index 1, and body becomes
  // "a\n".
  const std::size_t last = text.rfind('\n', text.size() - 2);
  const std::string body = text.substr(0, last + 1);
  // The sum covers everything before the end line, including the newline that closes the last body
  // line.
  const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  char end[64];
  std::snprintf(end, sizeof end, "{\"end\":3,\"crc32\":\"%08lx\"}\n", crc);
  return body + end;
}

// Changes the first match only. A pattern that is not found fails the test and returns the text
// unaltered, so a case can't quietly run on an undamaged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ReplayFile, ReadsBackWhatItWroteBitForBit) {
  std::string error;
  std::optional<replay::Replay> read = replay::Read(Frames(), error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->frames.size(), 3u);
  // Exact equality is meant: 1/60 has no finite binary form, so a delta written with too few
  // digits would come back as a different double.
  EXPECT_EQ(read->frames[2].delta, 1.0 / 60.0);
  EXPECT_EQ(read->frames[2].input.at(0).position, glm::vec2(1.5f, 2.25f));
  EXPECT_EQ(read->data.at(0).bytes, "{\"values\":{}}");
  // Writing the read copy again also covers the fields not compared one by one above.
  EXPECT_EQ(replay::Write(*read), Frames());
}

// Edits meant to reach a later check go through Reseal, or the checksum would refuse them first;
// the changed seed skips it because the mismatch is what that case expects.
TEST(ReplayFile, RefusesAFileItCannotPlayWholeBeforePlayingAnything) {
  const std::string good = Frames();
  struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* says;
  } cases[] = {
      {"truncated", [&] { return good.substr(0, good.size() / 2); }, "the file is truncated"},
      {"without its last byte", [&] { return good.substr(0, good.size() - 1); }, "the file is truncated"},
      {"a byte changed", [&] { return Replace(good, "\"seed\":9", "\"seed\":8"); }, "checksum does not match"},
      {"another format version", [&] { return Reseal(Replace(good, "\"version\":1", "\"version\":2")); },
       "replay format version 2 is not this build's (1)"},
      {"another build", [&] { return Reseal(Replace(good, replay::BuildIdentity(), "ringside 0.9, replay format 1")); },
       "recorded by another build (ringside 0.9, replay format 1"},
      {"a data file outside its folder",
       [&] { return Reseal(Replace(good, "\"name\":\"prefs.json\"", "\"name\":\"../prefs.json\"")); },
       "\"../prefs.json\" that is not a plain file name"},
      {"an absolute data file",
       [&] { return Reseal(Replace(good, "\"name\":\"prefs.json\"", "\"name\":\"/tmp/ringside-replay-escaped\"")); },
       "not a plain file name"},
      {"a frame past the end", [&] { return Reseal(Replace(good, "\"f\":0", "\"f\":7")); },
       "frame lines are out of order"},
      {"cut inside its first line", [&] { return good.substr(0, 40); }, "the file is truncated"},
      {"not a replay", [] { return std::string("hello\n"); }, "not a ringside replay"},
  };
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char pattern[] = "/tmp/ringside-replay-file-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir + "/bad.replay";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the command opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.make();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = runner::RunReplayCommand({file, false, true, false}, nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, runner::kReplayRefusedExitCode);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("ringside replay: " + file + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.json"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/ringside-replay-escaped"));
  std::filesystem::remove_all(dir);
}

}  // namespace
