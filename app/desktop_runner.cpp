#include "app/desktop_runner.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/folder_lock.hpp"
#include "engine/file_system.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/world.hpp"
#include "app/library_chatter.hpp"
#include "app/replay_command.hpp"
#include "app/video_viewer.hpp"
#include "app/run_log.hpp"
#include "app/run_parts.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"
#include "replay/recorder.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace runner {

namespace {

using namespace parts;

// A fresh folder for an autoplayed run without --data-dir, so it never plays on the player's save.
std::string FreshDataFolder() { return FreshFolder("ringside-autoplay"); }

constexpr int kHeadlessFrames = 60 * 60;  // a minute of game time at 1/60 s

// Headless, the player reads standard error.
void PrintSaveNotice(engine::World& world) {
  if (std::optional<std::string> notice = SaveNotice(world)) std::fprintf(stderr, "%s\n", notice->c_str());
}

// The hint of a run without a display: the same command under a virtual one.
std::string WindowHint(const DesktopOptions& options) {
  return "For a window, start it on a display, e.g. `xvfb-run " + options.command + "`.";
}

// `fallback` says why a run meant for a window plays headless instead; the player reads it once,
// with the data folder the run plays on.
int RunHeadless(const DesktopOptions& options, RunLog& log, const std::string& fallback = {}) {
  engine::HeadlessHost host(kFixedStep);
  const bool autoplay = options.autoplay.on;
  std::string dataPath = options.dataPath;
  bool fresh = false;
  if (dataPath.empty() && autoplay) {
    dataPath = FreshDataFolder();
    if (dataPath.empty()) {
      engine::Log::Error("Autoplay: could not make a temporary data folder");
      return 1;
    }
    fresh = true;
  }
  if (dataPath.empty()) dataPath = DefaultDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  engine::FileSystem::Disk().CreateDirectories(dataPath);
  // Declared before the World, so the folder is held until the World's last save.
  base::FolderLock lock;
  if (!LockDataFolder(dataPath, options, lock)) return kDataFolderInUseExitCode;
  log.OpenFile(dataPath);
  if (!fallback.empty()) {
    std::printf("%s, so the game plays itself headless, in the %sdata folder %s. %s\n", fallback.c_str(),
                fresh ? "fresh " : "", dataPath.c_str(), WindowHint(options).c_str());
  } else if (fresh) {
    std::printf("Autoplay plays in the fresh data folder %s\n", dataPath.c_str());
  }
  std::fflush(stdout);
  host.SetDataPath(dataPath);
  host.SetScreen({options.width, options.height, 160});
  // Declared before the World, so it outlives it; its starting files are read before the World loads.
  std::unique_ptr<replay::Recorder> recorder;
  if (!BeginRecordingIfAsked(options, dataPath, recorder)) return kReplayRefusedExitCode;
  engine::World world(host, WorldSettings(options, dataPath, log));
  // The SDKs' delays (a slow fetch, an ad's load) run on the World's real clock, which the fixed
  // step moves on: a ten-minute fetch is as unanswered here as in a window.
  auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
  DesktopOptions headless = options;
  headless.launch.executor = answers;
  if (recorder) StartRecording(*recorder, world, headless);
  LoadGame(world, headless);
  Autoplayer* player = nullptr;
  if (autoplay) player = StartAutoplayer(world, options, std::max(0, options.autoplay.levels));
  // An autoplayed run ends when the player has played its matches; the cap only stops a run that
  // cannot end (ten hours of game time).
  const int frames = options.frames > 0 ? options.frames : (autoplay ? 60 * 60 * 60 * 10 : kHeadlessFrames);
  int i = 0;
  for (; i < frames && !world.quitRequested(); ++i) {
    answers->RunAll();  // the SDKs answer between frames, once their delays have passed
    if (recorder) recorder->AnswersRan();
    video::Watch(kFixedStep);  // the viewer of a run without a player
    world.Step();
    PrintSaveNotice(world);
  }
  if (player && !world.quitRequested()) player->SaySummary();
  host.EndRun(world);
  PrintSaveNotice(world);
  const bool recorded = !recorder || FinishRecording(*recorder, world, options.record);
  // The stand-ins may keep the executor past the World; its clock must not read a World that is gone.
  answers->SetClock(nullptr);
  engine::World::ClearCurrent();
  return recorded ? 0 : 1;
}

}  // namespace

std::string DefaultDataPath(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/ringside";
  if (home && *home) return std::string(home) + "/.local/share/ringside";
  return "ringside-data";
}

int RunDesktop(const DesktopOptions& given, WindowRun window) {
  DesktopOptions options = given;
  // A recorded run needs its seed written down: one is picked here rather than by the World.
  if (!options.record.empty() && options.seed == 0) {
    options.seed = static_cast<int>(std::random_device{}() & 0x7fffffff) | 1;
  }
  // A recording that could not be written is told before the session is played, not after.
  if (!options.record.empty()) {
    std::filesystem::path folder = std::filesystem::path(options.record).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "ringside: --record: cannot write the replay %s: its folder %s is missing or not writable\n",
                   options.record.c_str(), folder.c_str());
      return kReplayRefusedExitCode;
    }
  }
  RunLog log(options.verbose);
  FallbackLog fallback(log);
  LibraryChatter chatter(log);
  if (options.headless) return RunHeadless(options, log);
  // Before SDL or OpenAL start: they read their verbosity once. A headless run starts neither.
  LibraryChatter::PrepareEnvironment(options.verbose);
  if (!window) {
    engine::Log::Error("This build cannot open a window; pass --headless or --autoplay to play without one");
    return 1;
  }
  std::string headlessReason;
  const int result = window(options, log, headlessReason);
  if (headlessReason.empty()) return result;
  DesktopOptions headless = options;
  headless.autoplay.on = true;
  // The player's own save is kept out of it unless a folder was named.
  return RunHeadless(headless, log, headlessReason);
}

}  // namespace runner
