// The window runner: the game in a window or on SDL's offscreen driver. Built into the window
// module (ringside-window.so), which `ringside` loads only for such a run.
#include "app/desktop_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/folder_lock.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "app/gma_video_overlay.hpp"
#include "app/presentation.hpp"
#include "app/replay_command.hpp"
#include "app/video_viewer.hpp"
#include "app/run_log.hpp"
#include "app/run_parts.hpp"
#include "app/window_library_chatter.hpp"
#include "render/audio_output.hpp"
#include "render/desktop_host.hpp"
#include "replay/player.hpp"
#include "replay/recorder.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/haptics/haptics.hpp"

namespace runner {

namespace {

using render::DesktopHost;

using parts::kFixedStep;
using parts::SaveNotice;

constexpr int kScreenshotFrames = 60;

// How long the window shows the title screen at least, real seconds.
constexpr float kTitleScreenSeconds = 1.5f;

// "shots/match.png" and frame 412: "shots/match-f412.png".
std::string ShotPath(const std::string& last, int frame) {
  std::filesystem::path path(last);
  std::filesystem::path name = path.stem();
  name += "-f" + std::to_string(frame);
  name += path.extension();
  return (path.parent_path() / name).string();
}

int RunScreenshot(DesktopHost& host, engine::World& world, const DesktopOptions& options,
                  sdk::ManualExecutor& answers, replay::Recorder* recorder) {
  const int frames = options.frames > 0 ? options.frames : kScreenshotFrames;
  for (int i = 0; i < frames && host.running(); ++i) {
    if (i == frames - 1) {
      host.CaptureNextFrame(options.screenshot);
    } else if (std::find(options.shotsAt.begin(), options.shotsAt.end(), i + 1) != options.shotsAt.end()) {
      host.CaptureNextFrame(ShotPath(options.screenshot, i + 1));
    }
    answers.RunAll();  // fixed steps: the SDKs answer between frames, so frame N is always the same
    if (recorder) recorder->AnswersRan();
    video::Watch(kFixedStep);  // the viewer of a run without a player
    world.Step();
    if (std::optional<std::string> notice = SaveNotice(world)) host.ShowNotice(*notice);
  }
  host.EndRun(world);
  if (!host.captureWritten()) {
    engine::Log::Error("Screenshot: no picture was written to " + options.screenshot);
    return 1;
  }
  engine::Log::Info("Screenshot of frame " + std::to_string(frames) + " written to " + options.screenshot);
  return 0;
}

// `recorder` (when recording) notes that `answers` ran before each frame; the run's answers come
// from that manual executor then, so each reaches the game at a frame the time steps decide.
int RunWindow(DesktopHost& host, engine::World& world, int frames, replay::Recorder* recorder,
              sdk::ManualExecutor& answers) {
  // The game quits through Application.Quit (the World asks the host) or by the window closing;
  // `frames` (when positive) bounds a run for demonstrations and measurements.
  for (int stepped = 0; host.running() && !world.quitRequested() && (frames <= 0 || stepped < frames);) {
    if (host.paused()) {
      host.WaitEvents(world, 100);
      continue;
    }
    if (recorder) {
      answers.RunAll();
      recorder->AnswersRan();
    }
    world.Step();
    ++stepped;
    if (std::optional<std::string> notice = SaveNotice(world)) host.ShowNotice(*notice);
  }
  host.EndRun(world);
  return 0;
}

}  // namespace

int RunInWindow(const DesktopOptions& options, RunLog& log, std::string& headlessReason) {
  WindowLibraryChatter chatter(log);
  // The run log catches ALSA's lines itself and OpenAL's level is set before this, so the audio
  // layer need not silence standard error while it opens the device (which would also swallow our
  // own lines written in that moment).
  render::AudioOutput::ShowLibraryLog(true);
  const bool screenshot = !options.screenshot.empty();
  // A screenshot needs no display: SDL's offscreen driver gives a GL ES context without one. A
  // driver the user chose (SDL_VIDEODRIVER) still wins over the hint.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string chosen = driver ? driver : "";
  if (screenshot) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");

  DesktopHost::Config config;
  config.width = options.width;
  config.height = options.height;
  config.dataPath = options.dataPath;
  if (screenshot) config.fixedStep = kFixedStep;  // frame N shows the same moment on every run
  config.playsAdVideo = !screenshot;               // a screenshot run watches its videos itself
  config.opensUrls = !screenshot;                  // nor does it leave the game for a browser
  config.drawsCapturesOnly = screenshot;           // and draws only the frames it pictures
  // An invisible driver is only wanted when asked for: a screenshot, or SDL_VIDEODRIVER naming it.
  config.allowOffscreen = screenshot || chosen == "offscreen" || chosen == "dummy";
  // Declared before the host, so it outlives the host that draws it.
  GmaVideoOverlay video;
  auto host = std::make_unique<DesktopHost>(config);
  AddPresentation(*host, video);

  DesktopHost::OpenResult opened = host->Open();
  // The hint served this run only; a later run in the same process chooses afresh.
  if (screenshot) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (opened != DesktopHost::OpenResult::Ok) {
    if (screenshot) {
      engine::Log::Error("Screenshot: " + host->error());
      return 1;
    }
    std::string reason;
    if (opened == DesktopHost::OpenResult::NoVideo) {
      engine::Log::Info("No display available; the game plays itself headless.");
      reason = "No display available";
    } else {
      engine::Log::Info("No OpenGL ES 3 window (" + host->error() + "); running the match headless.");
      reason = "No OpenGL ES 3 window (" + host->error() + ")";
    }
    headlessReason = reason;
    return 0;
  }
  engine::Log::Info("GL renderer: " + host->glRenderer());

  int result = 0;
  {
    std::string dataPath = host->dataPath();
    // Declared before the World, so the folder is held until the World's last save.
    base::FolderLock lock;
    if (!parts::LockDataFolder(dataPath, options, lock)) return kDataFolderInUseExitCode;
    log.OpenFile(dataPath);
    // Declared before the World, so it outlives it; its starting files are read before the World loads.
    std::unique_ptr<replay::Recorder> recorder;
    if (!BeginRecordingIfAsked(options, dataPath, recorder)) return kReplayRefusedExitCode;
    engine::World world(*host, parts::WorldSettings(options, dataPath, log));
    host->ApplyScreenSettings(world.screenSettings());
    auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
    DesktopOptions run = options;
    if (screenshot || recorder) run.launch.executor = answers;
    // A player in the window sees the title screen for a moment; a screenshot keeps its frames.
    if (!screenshot) run.launch.minimumLoadingScreenSeconds = kTitleScreenSeconds;
    if (recorder) StartRecording(*recorder, world, run);
    parts::LoadGame(world, run);
    // A screenshot of a played moment (a result screen, a video): the autoplayer plays up to it.
    if (screenshot && options.autoplay.on) parts::StartAutoplayer(world, options, 0);
    // A connected controller answers the game's impacts; the hook goes with the run's host.
    haptics::Haptics::SetRumbleHook([h = host.get()](const haptics::Haptics::Rumble& r) {
      h->Rumble(r.low, r.high, r.milliseconds);
    });
    result = screenshot ? RunScreenshot(*host, world, run, *answers, recorder.get())
                        : RunWindow(*host, world, options.frames, recorder.get(), *answers);
    if (recorder && !FinishRecording(*recorder, world, options.record)) result = 1;
    haptics::Haptics::SetRumbleHook(nullptr);
    answers->SetClock(nullptr);  // the executor may outlive the World its clock reads
    engine::World::ClearCurrent();
  }
  return result;
}

int RunReplayInWindow(const WindowReplay& replayRun, RunLog& log) {
  WindowLibraryChatter chatter(log);
  render::AudioOutput::ShowLibraryLog(true);
  const DesktopOptions& options = replayRun.options;
  const replay::Replay& recording = *replayRun.replay;
  DesktopHost::Config config;
  config.width = options.width;
  config.height = options.height;
  config.dataPath = options.dataPath;
  config.opensUrls = false;  // a replay never leaves the game for a browser
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  config.allowOffscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  GmaVideoOverlay video;
  auto host = std::make_unique<DesktopHost>(config);
  AddPresentation(*host, video);
  if (host->Open() != DesktopHost::OpenResult::Ok) {
    std::fprintf(stderr, "ringside replay: --window: no window could be opened (%s)\n", host->error().c_str());
    return kReplayRefusedExitCode;
  }
  int result = 0;
  {
    // The window draws, sounds and paces; what the game sees is the recording's.
    replay::Player player(recording, *host, replayRun.verify, video::Perform);
    engine::World world(player, parts::WorldSettings(options, options.dataPath, log));
    world.SetSessionTap(&player);
    host->ApplyScreenSettings(world.screenSettings());
    auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
    DesktopOptions run = options;
    run.launch.executor = answers;
    parts::LoadGame(world, run);
    result = PlayReplay(player, world, *answers, replayRun.verify, [h = host.get()] { return h->running(); });
    host->EndRun(world);  // the window's own notifications: the player has delivered the recorded ones
    world.SetSessionTap(nullptr);
    answers->SetClock(nullptr);
    engine::World::ClearCurrent();
  }
  return result;
}

}  // namespace runner

// The window module's replay entry point.
extern "C" int ringside_replay_window(const runner::WindowReplay& run, RunLog& log) {
  return runner::RunReplayInWindow(run, log);
}
static_assert(std::is_same_v<decltype(&ringside_replay_window), runner::WindowReplayRun>);

// The window module's entry point, looked up by name when `ringside` loads the module.
extern "C" int ringside_run_window(const runner::DesktopOptions& options, RunLog& log, std::string& headlessReason) {
  return runner::RunInWindow(options, log, headlessReason);
}
// The loader casts the looked-up address to WindowRun: the two must not drift apart.
static_assert(std::is_same_v<decltype(&ringside_run_window), runner::WindowRun>);
