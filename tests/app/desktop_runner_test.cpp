// RunDesktop where no video device opens: a plain run falls back to the game headless with one
// line saying so (and where its data is, and how to get a window), and a screenshot, which cannot be taken without a picture, fails.
#include "app/desktop_runner.hpp"

#include <gtest/gtest.h>

#include "render/desktop_host.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Saves and restores environment variables around a test.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      saved_.push_back({name, value != nullptr, value ? value : ""});
    }
  }
  ~SavedEnvironment() {
    for (const Saved& s : saved_) {
      if (s.set) {
        setenv(s.name.c_str(), s.value.c_str(), 1);
      } else {
        unsetenv(s.name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    bool set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// SDL pointed at a video driver that does not exist: no video device at all.
class NoVideoDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    char pattern[] = "/tmp/ringside-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The player reads why, where the game keeps its data and how to get a window, once, on the
  // terminal; the log's own line about it goes to the log file only.
  void ExpectToldOnce(const std::string& out) const {
    const std::string told = "No display available, so the game plays itself headless, in the data folder " + dir_ +
                             ". For a window, start it on a display, e.g. `xvfb-run make play`.\n";
    const auto at = out.find(told);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("No display", at + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("[info]"), std::string::npos) << out;
    std::ifstream file(dir_ + "/ringside.log");
    const std::string log{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(log.find("[info] No display available; the game plays itself headless.\n"), std::string::npos) << log;
  }
  SavedEnvironment env_{{"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}};
  std::string dir_;
};

TEST_F(NoVideoDevice, RunsTheGameHeadlessAfterOneLine) {
  runner::DesktopOptions options;
  options.frames = 30;
  options.seed = 3;
  options.dataPath = dir_;
  ::testing::internal::CaptureStdout();
  const int code = runner::RunDesktop(options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  ExpectToldOnce(out);
  EXPECT_EQ(out.find("GL renderer"), std::string::npos) << out;
  // The headless game ran and saved its preferences where it was told.
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/prefs.json"));
}

// With no display and no driver named, SDL falls back to its offscreen driver: a window nobody sees
// must not count as a display, or `make play` on a server would run forever showing nothing.
TEST_F(NoVideoDevice, AnInvisibleFallbackDriverCountsAsNoDisplay) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  runner::DesktopOptions options;
  options.frames = 10;
  options.dataPath = dir_;
  ::testing::internal::CaptureStdout();
  const int code = runner::RunDesktop(options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  ExpectToldOnce(out);
}

TEST_F(NoVideoDevice, AScreenshotFailsRatherThanWritingNothing) {
  runner::DesktopOptions options;
  options.screenshot = dir_ + "/shot.png";
  options.dataPath = dir_;
  EXPECT_NE(runner::RunDesktop(options), 0);
  EXPECT_FALSE(std::filesystem::exists(options.screenshot));
}

// Headless runs find the player's folder without the window's host; it is the folder the host picks.
TEST(DesktopRunner, HeadlessPicksTheDataFolderTheWindowWould) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
  };
  for (const Case& c : {Case{"/x", "/home/u"}, Case{"", "/home/u"}, Case{nullptr, ""}, Case{nullptr, nullptr}}) {
    EXPECT_EQ(runner::DefaultDataPath(c.xdgDataHome, c.home), render::DesktopHost::DefaultDataPath(c.xdgDataHome, c.home))
        << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

// A build without a window half refuses a window run with an error rather than playing headless.
TEST_F(NoVideoDevice, WithoutAWindowHalfAWindowRunEndsWithAnError) {
  runner::DesktopOptions options;
  options.dataPath = dir_;
  EXPECT_EQ(runner::RunDesktop(options, nullptr), 1);
}

}  // namespace
