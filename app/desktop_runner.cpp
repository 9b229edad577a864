#include "app/desktop_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/folder_lock.hpp"
#include "engine/file_system.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/world.hpp"
#include "app/gma_video_overlay.hpp"
#include "app/library_chatter.hpp"
#include "app/run_log.hpp"
#include "game/arena/looks_sprite_source.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"
#include "render/audio_output.hpp"
#include "render/desktop_host.hpp"
#include "render/scene_renderer.hpp"
#include "render/ui_renderer.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/haptics/haptics.hpp"

namespace runner {

namespace {

using render::AudioOutput;
using render::DesktopHost;
using render::SceneRenderer;
using render::UiRenderer;

constexpr int kScreenshotFrames = 60;
constexpr int kHeadlessFrames = 60 * 60;  // a minute of game time at 1/60 s
constexpr double kFixedStep = 1.0 / 60.0;

// A renderer with Init() and Draw(world, width, height) as a host layer.
template <class Renderer>
class RendererLayer final : public DesktopHost::Layer {
 public:
  bool Init() override { return renderer_.Init(); }
  void Draw(engine::World& world, int width, int height) override { renderer_.Draw(world, width, height); }
  void Skip(engine::World& world, int width, int height) override {
    if constexpr (requires(Renderer& r) { r.Cull(world, width, height); }) renderer_.Cull(world, width, height);
  }

 private:
  Renderer renderer_;
};

// An output with Init() and Update(world) as the host's sound; one-shots go to it when it takes them.
template <class Output>
class OutputSound final : public DesktopHost::Sound {
 public:
  ~OutputSound() override {
    if constexpr (requires(Output& o) { o.Shutdown(); }) output_.Shutdown();
  }
  bool Init() override { return output_.Init(); }
  void Update(engine::World& world) override { output_.Update(world); }
  void PlaySound(std::string_view clip, float volume) override {
    if constexpr (requires(Output& o) { o.PlaySound(clip, volume); }) output_.PlaySound(clip, volume);
  }
  void SetPaused(bool paused) override {
    if constexpr (requires(Output& o) { o.SetPaused(paused); }) output_.SetPaused(paused);
  }

 private:
  Output output_;
};

// The UI with the game's own sprites painted into the window's atlases, which the host's overlays
// draw from too.
class UiLayer final : public DesktopHost::Layer {
 public:
  explicit UiLayer(const std::shared_ptr<render::UiAtlases>& atlases) {
    atlases->SetSpriteSource(&sprites_);
    renderer_.Share(atlases);
  }
  bool Init() override { return renderer_.Init(); }
  void Draw(engine::World& world, int width, int height) override { renderer_.Draw(world, width, height); }
  // Laid out all the same: the texts' links are hit where they would have been drawn.
  void Skip(engine::World& world, int width, int height) override { renderer_.Build(world, width, height); }

 private:
  LooksSpriteSource sprites_;
  UiRenderer renderer_;
};

// The scene first, the interface over it, the sound, and the ad network's video over all of it.
void AddPresentation(DesktopHost& host, GmaVideoOverlay& video) {
  host.AddLayer(std::make_unique<RendererLayer<SceneRenderer>>());
  host.AddLayer(std::make_unique<UiLayer>(host.uiAtlases()));
  host.SetSound(std::make_unique<OutputSound<AudioOutput>>());
  host.SetOverlay(&video);
}

// How long the window shows the title screen at least, real seconds.
constexpr float kTitleScreenSeconds = 1.5f;

// Every run's World writes to the run's log, attached before the store loads so a broken save file
// is reported too.
engine::World::Settings WorldSettings(const DesktopOptions& options, const std::string& dataPath, RunLog& log) {
  engine::World::Settings settings;
  settings.seed = options.seed;
  settings.dataPath = dataPath;
  settings.debugBuild = options.development;
  settings.consoleLog = false;
  settings.logSink = &log;
  return settings;
}

// The run log takes the lines written outside any World (before it loads, after it is gone, on
// the SDKs' threads) while the run lasts.
class FallbackLog {
 public:
  explicit FallbackLog(RunLog& log) : previous_(engine::LogRouter::Fallback()) { engine::LogRouter::SetFallback(&log); }
  ~FallbackLog() { engine::LogRouter::SetFallback(previous_); }
  FallbackLog(const FallbackLog&) = delete;
  FallbackLog& operator=(const FallbackLog&) = delete;

 private:
  engine::LogSink* previous_;
};

// `--attack-type`: stored as the tuning value "Attack Type", under the key of its entry, so this
// start and the next ones play that duel mode until another is stored.
void StoreAttackType(int attackType) {
  const std::vector<DebugValue> values = ZorvDebugger::LoadValues();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].label != "Attack Type") continue;
    engine::Prefs::SetString("ZorvDebugger_" + std::to_string(i), std::to_string(attackType));
    engine::Prefs::Save();
    return;
  }
  engine::Log::Error("--attack-type: the tuning values have no \"Attack Type\"; the option is ignored");
}

void LoadGame(engine::World& world, const DesktopOptions& options) {
  world.MakeCurrent();
  if (options.attackType >= 0) StoreAttackType(options.attackType);
  Pylon::LaunchOptions::Current() = options.launch;
  // Every desktop run plays the videos itself: the window draws them, the other runs watch them.
  Pylon::LaunchOptions::Current().adNetwork.hostDrawsVideo = true;
  MainScene::Register(world);
  world.scenes().LoadScene(MainScene::kPreloaderIndex);
}

// A fresh folder under the system's temporary one, named after `prefix`; empty when none could be made.
std::string FreshFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// A fresh folder for an autoplayed run without --data-dir, so it never plays on the player's save.
std::string FreshDataFolder() { return FreshFolder("ringside-autoplay"); }

// Takes the data folder for this run before anything loads from it, so two games never play on
// one save and wipe each other's progress. False when another game holds it and the run must end;
// with temporaryDataIfLocked the run moves to a fresh temporary folder instead (`dataPath` then
// names it). A folder no lock file can be made in (read-only, say) is played on unlocked: the
// game cannot save there anyway, and says so when it tries.
bool LockDataFolder(std::string& dataPath, const DesktopOptions& options, base::FolderLock& lock) {
  switch (lock.Acquire(dataPath)) {
    case base::FolderLock::Result::Locked:
      return true;
    case base::FolderLock::Result::Failed:
      engine::Log::Warning("Data folder not locked: " + lock.error());
      return true;
    case base::FolderLock::Result::InUse:
      break;
  }
  const std::string inUse = "The data folder " + lock.error();
  if (!options.temporaryDataIfLocked) {
    engine::Log::Error(inUse + "; quit that game first, or pass --temporary-data-if-locked to play on a "
                               "temporary folder");
    return false;
  }
  std::string temporary = FreshFolder("ringside-temporary");
  if (temporary.empty() || lock.Acquire(temporary) != base::FolderLock::Result::Locked) {
    engine::Log::Error(inUse + "; no temporary folder could be made to play on instead");
    return false;
  }
  const std::string moved = inUse + "; this game plays on the temporary folder " + temporary +
                            " and its progress is not kept";
  engine::Log::Warning(moved);
  // The player must know before playing that nothing is kept, not only the log file.
  std::fprintf(stderr, "%s\n", moved.c_str());
  dataPath = temporary;
  return true;
}

// What to tell the player when the store has stopped saving: once per failing streak.
std::optional<std::string> SaveNotice(engine::World& world) {
  std::optional<std::string> problem = world.prefs().TakeSaveProblem();
  if (!problem) return std::nullopt;
  return "Progress cannot be saved: " + *problem;
}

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
  if (dataPath.empty()) dataPath = DesktopHost::DefaultDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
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
  engine::World world(host, WorldSettings(options, dataPath, log));
  // The SDKs' delays (a slow fetch, an ad's load) run on the World's real clock, which the fixed
  // step moves on: a ten-minute fetch is as unanswered here as in a window.
  auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
  DesktopOptions headless = options;
  headless.launch.executor = answers;
  LoadGame(world, headless);
  Autoplayer* player = nullptr;
  if (autoplay) {
    Autoplayer::Options play;
    play.matches = std::max(0, options.autoplay.levels);
    play.accuracy = options.autoplay.accuracy;
    play.triesQuitQuestion = true;
    play.togglesSound = true;
    play.visitsStore = true;
    play.seed = static_cast<std::uint32_t>(options.seed != 0 ? options.seed : 1);
    player = Autoplayer::Start(world, play);
  }
  // An autoplayed run ends when the player has played its matches; the cap only stops a run that
  // cannot end (ten hours of game time).
  const int frames = options.frames > 0 ? options.frames : (autoplay ? 60 * 60 * 60 * 10 : kHeadlessFrames);
  int i = 0;
  for (; i < frames && !world.quitRequested(); ++i) {
    answers->RunAll();  // the SDKs answer between frames, once their delays have passed
    gma::WatchCurrentVideo(kFixedStep);  // the viewer of a run without a player
    world.Step();
    PrintSaveNotice(world);
  }
  if (player && !world.quitRequested()) player->SaySummary();
  host.EndRun(world);
  PrintSaveNotice(world);
  // The stand-ins may keep the executor past the World; its clock must not read a World that is gone.
  answers->SetClock(nullptr);
  engine::World::ClearCurrent();
  return 0;
}

// "shots/match.png" and frame 412: "shots/match-f412.png".
std::string ShotPath(const std::string& last, int frame) {
  std::filesystem::path path(last);
  std::filesystem::path name = path.stem();
  name += "-f" + std::to_string(frame);
  name += path.extension();
  return (path.parent_path() / name).string();
}

int RunScreenshot(DesktopHost& host, engine::World& world, const DesktopOptions& options,
                  sdk::ManualExecutor& answers) {
  const int frames = options.frames > 0 ? options.frames : kScreenshotFrames;
  for (int i = 0; i < frames && host.running(); ++i) {
    if (i == frames - 1) {
      host.CaptureNextFrame(options.screenshot);
    } else if (std::find(options.shotsAt.begin(), options.shotsAt.end(), i + 1) != options.shotsAt.end()) {
      host.CaptureNextFrame(ShotPath(options.screenshot, i + 1));
    }
    answers.RunAll();  // fixed steps: the SDKs answer between frames, so frame N is always the same
    gma::WatchCurrentVideo(kFixedStep);  // the viewer of a run without a player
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

int RunWindow(DesktopHost& host, engine::World& world, int frames) {
  // The game quits through Application.Quit (the World asks the host) or by the window closing;
  // `frames` (when positive) bounds a run for demonstrations and measurements.
  for (int stepped = 0; host.running() && !world.quitRequested() && (frames <= 0 || stepped < frames);) {
    if (host.paused()) {
      host.WaitEvents(world, 100);
      continue;
    }
    world.Step();
    ++stepped;
    if (std::optional<std::string> notice = SaveNotice(world)) host.ShowNotice(*notice);
  }
  host.EndRun(world);
  return 0;
}

}  // namespace

int RunDesktop(const DesktopOptions& options) {
  // Before SDL or OpenAL start: they read their verbosity once.
  LibraryChatter::PrepareEnvironment(options.verbose);
  // The run log catches ALSA's lines itself and OpenAL's level is set above, so the audio layer
  // need not silence standard error while it opens the device (which would also swallow our own
  // lines written in that moment).
  render::AudioOutput::ShowLibraryLog(true);
  RunLog log(options.verbose);
  FallbackLog fallback(log);
  LibraryChatter chatter(log);
  if (options.headless) return RunHeadless(options, log);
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
    DesktopOptions headless = options;
    headless.autoplay.on = true;
    // The player's own save is kept out of it unless a folder was named.
    host.reset();
    return RunHeadless(headless, log, reason);
  }
  engine::Log::Info("GL renderer: " + host->glRenderer());

  int result = 0;
  {
    std::string dataPath = host->dataPath();
    // Declared before the World, so the folder is held until the World's last save.
    base::FolderLock lock;
    if (!LockDataFolder(dataPath, options, lock)) return kDataFolderInUseExitCode;
    log.OpenFile(dataPath);
    engine::World world(*host, WorldSettings(options, dataPath, log));
    host->ApplyScreenSettings(world.screenSettings());
    auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
    DesktopOptions run = options;
    if (screenshot) run.launch.executor = answers;
    // A player in the window sees the title screen for a moment; a screenshot keeps its frames.
    if (!screenshot) run.launch.minimumLoadingScreenSeconds = kTitleScreenSeconds;
    LoadGame(world, run);
    // A screenshot of a played moment (a result screen, a video): the autoplayer plays up to it.
    if (screenshot && options.autoplay.on) {
      Autoplayer::Options play;
      play.matches = 0;
      play.accuracy = options.autoplay.accuracy;
      play.triesQuitQuestion = true;
      play.togglesSound = true;
      play.visitsStore = true;
      play.seed = static_cast<std::uint32_t>(options.seed != 0 ? options.seed : 1);
      Autoplayer::Start(world, play);
    }
    // A connected controller answers the game's impacts; the hook goes with the run's host.
    haptics::Haptics::SetRumbleHook([h = host.get()](const haptics::Haptics::Rumble& r) {
      h->Rumble(r.low, r.high, r.milliseconds);
    });
    result = screenshot ? RunScreenshot(*host, world, run, *answers) : RunWindow(*host, world, options.frames);
    haptics::Haptics::SetRumbleHook(nullptr);
    answers->SetClock(nullptr);  // the executor may outlive the World its clock reads
    engine::World::ClearCurrent();
  }
  return result;
}

}  // namespace runner
