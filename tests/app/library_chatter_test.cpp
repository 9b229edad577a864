// LibraryChatter: the variables that quiet the libraries are set only where the user set none,
// --verbose leaves them speaking, and (WindowLibraryChatter) SDL's own lines reach the log file
// with SDL's label.
#include "app/library_chatter.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/run_log.hpp"
#include "app/window_library_chatter.hpp"

namespace {

using Variables = std::vector<LibraryChatter::Variable>;

Variables For(bool verbose, const std::map<std::string, std::string>& environment, std::string runtime = "/tmp/rt") {
  return LibraryChatter::Environment(
      verbose,
      [&](const char* name) {
        auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
      },
      [&] { return runtime; });
}

TEST(LibraryChatterEnvironment, QuietsOnlyWhatTheUserLeftUnset) {
  EXPECT_EQ(For(false, {}), (Variables{{"ALSOFT_LOGLEVEL", "0"}, {"EGL_LOG_LEVEL", "fatal"}, {"XDG_RUNTIME_DIR", "/tmp/rt"}}));
  EXPECT_EQ(For(false, {{"ALSOFT_LOGLEVEL", "3"}, {"EGL_LOG_LEVEL", "debug"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}),
            Variables{});
  // No private folder could be made: the variable stays unset rather than naming a wrong one.
  EXPECT_EQ(For(false, {{"ALSOFT_LOGLEVEL", "1"}}, ""), (Variables{{"EGL_LOG_LEVEL", "fatal"}}));
}

TEST(LibraryChatterEnvironment, VerboseAsksTheSoundLibraryToSpeakAndQuietsNothing) {
  EXPECT_EQ(For(true, {}), (Variables{{"ALSOFT_LOGLEVEL", "2"}}));
  EXPECT_EQ(For(true, {{"ALSOFT_LOGLEVEL", "0"}}), Variables{});
}

TEST(WindowLibraryChatter, SdlLinesGoToTheLogFileWithSdlsLabel) {
  char pattern[] = "/tmp/ringside-chatter-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  {
    RunLog log(false);
    ASSERT_TRUE(log.OpenFile(dir));
    WindowLibraryChatter chatter(log);
    ::testing::internal::CaptureStderr();
    SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "no such video driver %d", 7);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  std::ifstream file(dir + "/" + RunLog::kFileName);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(text.find(" [SDL error] no such video driver 7\n"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
