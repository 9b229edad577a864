// ringside: the game. With a display it opens the game in a window; without one it says so and
// plays the match headless. `--screenshot FILE.png` renders offscreen and writes a picture;
// `ringside levels` prints the level curve for game designers; `ringside simulate` plays many careers
// headless on all cores for the balance report; `--record FILE` writes a replay of the session and
// `ringside replay FILE` plays one back.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop_runner.hpp"
#include "app/levels_command.hpp"
#include "app/replay_command.hpp"
#include "app/simulate_command.hpp"
#include "app/window_module.hpp"

namespace {

// This command line as a shell would take it back, for the hint of a run without a display.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    const bool plain = !arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789-_./=:,+@%") == std::string::npos;
    if (!plain) {
      std::string quoted = "'";
      for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      arg = quoted + "'";
    }
    line += (i ? " " : "") + arg;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Ringside: a turn-by-turn boxing game"};
  std::string window = "540x960";
  std::string screenshot;
  std::string dataPath;
  int frames = 0;
  int seed = 0;
  bool headless = false;
  app.add_option("--window", window, "Window size in points, WxH")->check([](const std::string& s) {
    int w = 0, h = 0;
    char end = 0;
    return std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &end) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192
               ? std::string()
               : std::string("expected WxH, e.g. 540x960");
  });
  app.add_option("--screenshot", screenshot, "Render offscreen and write a PNG of the last frame");
  app.add_option("--frames", frames, "Frames to run (screenshot: 60, headless: 3600, window: no limit)")
      ->check(CLI::Range(1, 10000000));
  std::vector<int> shotsAt;
  app.add_option("--shots-at", shotsAt, "Screenshot: also picture these earlier frames, as NAME-fN.png beside it")
      ->delimiter(',')
      ->check(CLI::Range(1, 10000000));
  app.add_flag("--headless", headless, "Play without a window");
  bool verbose = false;
  app.add_flag("--verbose", verbose,
               "Show the log's information and warnings, and the graphics and sound libraries' own notes, on "
               "the terminal too (they always go to ringside.log in the data folder)");
  bool development = false;
  app.add_flag("--development", development,
               "Run as a development build: the testers' shortcuts work (S brings up the rating prompt)");
  runner::DesktopOptions::Autoplay autoplay;
  app.add_flag("--autoplay", autoplay.on, "Headless: a simulated player plays and narrates the matches");
  app.add_option("--levels", autoplay.levels, "Autoplay: matches to play before quitting (0: no limit)")
      ->check(CLI::Range(0, 100000));
  app.add_option("--accuracy", autoplay.accuracy, "Autoplay: how near the needle's centre the presses land, 0..1")
      ->check(Pylon::LaunchOptions::FiniteRange(0.0, 1.0));
  app.add_option("--seed", seed, "Random seed (0 picks one)");
  int attackType = -1;
  app.add_option("--attack-type", attackType,
                 "Duel mode, kept for later starts: 0 the power bar, 1 the attack strip in alternating exchanges, "
                 "2 the attack strip in mixed exchanges")
      ->check(CLI::Range(0, 2));
  app.add_option("--data-dir", dataPath, "Folder for preferences and saves");
  bool temporaryDataIfLocked = false;
  app.add_flag("--temporary-data-if-locked", temporaryDataIfLocked,
               "When another game holds the data folder, play on a fresh temporary folder (progress is not "
               "kept) instead of quitting with exit code 3");
  Pylon::LaunchOptions launch;
  launch.AddOptions(app);

  int levelsFrom = 0;
  int levelsTo = 40;
  std::string levelsRemote;
  CLI::App* levels = app.add_subcommand("levels", "Print the level curve: bot health and power, needle speed, reward");
  levels->add_option("--from", levelsFrom, "First level index");
  levels->add_option("--to", levelsTo, "Last level index");
  levels->add_option("--remote-config", levelsRemote, "JSON file of parameter overrides");
  SimulateCommands simulate(app);
  std::string record;
  app.add_option("--record", record, "Record the session into this replay file (window, headless or autoplay)");
  runner::ReplayOptions replayOptions;
  CLI::App* replay = app.add_subcommand("replay", "Play a recorded session back, headless or in the window");
  replay->add_option("file", replayOptions.file, "The replay file")->required();
  replay->add_flag("--window", replayOptions.window, "Play it in the window");
  replay->add_flag("--verify", replayOptions.verify,
                   "Compare the game's state with the recording's at every checkpoint and at the end");
  CLI11_PARSE(app, argc, argv);
  if (*levels) return RunLevelsCommand(levelsFrom, levelsTo, levelsRemote);
  if (simulate.chosen()) return simulate.Run();
  if (*replay) {
    replayOptions.verbose = verbose;
    return runner::RunReplayCommand(replayOptions, replayOptions.window ? runner::LoadWindowReplay : nullptr);
  }

  runner::DesktopOptions desktop;
  std::sscanf(window.c_str(), "%dx%d", &desktop.width, &desktop.height);
  desktop.screenshot = screenshot;
  desktop.frames = frames;
  desktop.shotsAt = shotsAt;
  desktop.seed = seed;
  desktop.attackType = attackType;
  desktop.dataPath = dataPath;
  desktop.temporaryDataIfLocked = temporaryDataIfLocked;
  // Autoplay runs headless, unless it plays up to a screenshot.
  desktop.headless = headless || (autoplay.on && screenshot.empty());
  desktop.verbose = verbose;
  desktop.development = development;
  // `make play` names itself; run directly, the hint repeats the command line.
  const char* launcher = std::getenv("RINGSIDE_PLAY_COMMAND");
  desktop.command = launcher && *launcher ? launcher : CommandLine(argc, argv);
  desktop.autoplay = autoplay;
  desktop.record = record;
  launch.UseSeed(seed);
  desktop.launch = launch;
  // The window half is a module of its own, loaded only for a run that opens a window.
  runner::WindowRun windowRun = nullptr;
  if (!desktop.headless) {
    std::string error;
    windowRun = runner::LoadWindowModule(error);
    if (!windowRun) {
      std::fprintf(stderr, "ringside: %s (headless runs, --headless or --autoplay, work without it)\n",
                   error.c_str());
      return 1;
    }
  }
  return runner::RunDesktop(desktop, windowRun);
}
