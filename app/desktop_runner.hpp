// DesktopRunner: runs the game on the desktop — the window and its main loop until the player
// closes it, or a fixed number of frames on SDL's offscreen driver ending in a PNG of the last one,
// or, where no video device can be opened, the game headless with the autoplayer at the controls. The
// `ringside` executable calls RunDesktop with its command-line options; the app tests call it
// for screenshots. It composes the app: the host with the scene and UI renderers, the game's
// sprites and the ad network's video as the host's overlay, the game's scenes and services, and
// the autoplayer. Every run holds its data folder (base::FolderLock) from before its World loads
// until it ends, and tells the player when progress stops being saved: a banner in the window, a
// line on standard error headless. Its log goes to the data folder's log file (RunLog), errors
// also to standard error; the play-by-play is what standard output shows.
//
// The window half (RunInWindow: SDL, GL ES, OpenAL) is kept apart from the rest, so the `ringside`
// executable links none of those libraries: it loads the window module (app/window_module.hpp)
// only for a run that opens a window, and plays headless runs without it. The app's static library
// (ringside_app, for the tests) links the window half in.
#pragma once

#include <string>
#include <vector>

#include "framework/services/launch_options.hpp"

class RunLog;

namespace runner {

struct DesktopOptions {
  int width = 540, height = 960;  // window size in screen points
  std::string screenshot;         // PNG path; set, the run is `frames` frames offscreen
  int frames = 0;                 // frames to run; 0: 60 for a screenshot, a minute headless,
                                  // no limit in a window
  std::vector<int> shotsAt;       // screenshot runs: earlier frames pictured too, each written
                                  // next to `screenshot` as NAME-fN.png
  int seed = 0;                   // random seed; 0 picks one from the clock
  std::string dataPath;           // empty: the host's data folder
  bool temporaryDataIfLocked = false;  // the data folder is another game's: play on a fresh
                                       // temporary folder instead of ending the run
  bool headless = false;          // skip the window and run the game headless
  bool development = false;       // a development build: the testers' shortcuts (S asks for a rating)
  bool verbose = false;           // the log's information and warnings, and the libraries' own
                                  // notes, on the terminal too (they always go to the log file)
  std::string command = "make play";  // how the player started the game: a run without a
                                      // display says to put `xvfb-run` before it
  // Headless: a simulated player plays the real scenes and narrates them.
  struct Autoplay {
    bool on = false;
    int levels = 3;          // matches to play, then quit (0: until the frame limit)
    double accuracy = 0.8;   // how near the needle's centre the presses land, 0..1
  } autoplay;
  int attackType = -1;            // 0, 1 or 2: stored as the tuning value "Attack Type" before the
                                  // game loads (so later starts keep it); -1 leaves it as stored
  Pylon::LaunchOptions launch;    // how the stand-in services behave this run
  std::string record;             // a file to record the session into (a replay); empty: none
};

// The exit code of a run that ended because another game holds its data folder.
inline constexpr int kDataFolderInUseExitCode = 3;

// A run in a window, or offscreen for a screenshot, writing to `log`: its exit code. Where no
// window can be opened for a run that asked for one, it sets `headlessReason` (what the player is
// told) and the run plays headless instead.
using WindowRun = int (*)(const DesktopOptions& options, RunLog& log, std::string& headlessReason);

// Runs the game as `options` say, handing a window's run to `window` (null: a run that asks for a
// window ends with an error); the process exit code (0 on success).
int RunDesktop(const DesktopOptions& options, WindowRun window);

// The window half, in the window module and in ringside_app.
int RunInWindow(const DesktopOptions& options, RunLog& log, std::string& headlessReason);

// RunDesktop(options, RunInWindow): ringside_app's, with the window half linked in.
int RunDesktop(const DesktopOptions& options);

// The player's data folder: under XDG_DATA_HOME, else under HOME, else in the working folder (the
// same one the window's host picks).
std::string DefaultDataPath(const char* xdgDataHome, const char* home);

}  // namespace runner
