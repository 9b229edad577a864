// The browser runner: the game on a web page. The page (web/index.html with web/page.js) loads this
// module; main mounts the data folder from IndexedDB and, once its files are back, the game starts
// on the browser host and runs one World step per animation frame (more with `fast`, only the last
// of them drawn). The SDK stand-ins answer through a manual executor run before every step, so an
// answer always lands on a later frame, as the page has no threads.
//
// The page's address sets the run: `?autoplay=1` lets the simulated player play through the game's
// own UI, `fast=K` steps K frames of 1/60 s per animation frame, `seed=N` and `accuracy=F` as on
// the desktop, `verbose=1` shows the log's information lines in the console too. The page asks how
// the run stands through `ringside_status_json` (window.ringside.status() in page.js).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "app/desktop_runner.hpp"
#include "app/gma_video_overlay.hpp"
#include "app/presentation.hpp"
#include "app/run_log.hpp"
#include "app/run_parts.hpp"
#include "app/video_viewer.hpp"
#include "base/number_text.hpp"
#include "base/posix_files.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/world.hpp"
#include "game/match/game_manager.hpp"
#include "render/browser_host.hpp"
#include "sdk/executor.hpp"
#include "sdk/haptics/haptics.hpp"

namespace {

// The page's query string, without its "?".
EM_JS(char*, ringside_query, (), {
  var q = location.search.length > 1 ? location.search.substring(1) : "";
  return stringToNewUTF8(q);
});

// Asks page.js to copy the data folder to IndexedDB; it runs one copy at a time and one more when
// asked meanwhile, so the last write always reaches the database.
EM_JS(void, ringside_request_flush, (), { Module.ringsidePage.requestFlush(); });
EM_JS(void, ringside_mount_data, (const char* path), { Module.ringsidePage.mountData(UTF8ToString(path)); });
EM_JS(void, ringside_page_state, (const char* state, const char* detail),
      { Module.ringsidePage.setState(UTF8ToString(state), UTF8ToString(detail)); });
// A phone's buzz, where the browser can (a no-op elsewhere).
EM_JS(void, ringside_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});

constexpr int kMaxFastSteps = 16;
constexpr double kTitleScreenSeconds = 1.5;

struct Page {
  runner::DesktopOptions options;
  int fast = 1;
  std::unique_ptr<RunLog> log;
  GmaVideoOverlay video;  // before the host, which draws it
  std::unique_ptr<render::BrowserHost> host;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<sdk::ManualExecutor> answers;
  long frames = 0;
  double firstMatchMs = -1;
  double lastFrameMs = 0;
  std::array<double, 60> drawMs{};  // the host's draw of the frame
  std::array<double, 60> workMs{};  // the frame's steps and its draw
  std::array<double, 60> frameMs{};  // from one animation frame to the next
  int samples = 0;
  std::string status;
};

Page* g_page = nullptr;

// The value of one query parameter, or nothing.
std::optional<std::string_view> Param(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) != name) continue;
    return eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
  }
  return std::nullopt;
}

// A number parameter in [low, high], read with from_chars' strict rules; a malformed or
// out-of-range one is reported and `fallback` used.
template <class T>
T NumberParam(std::string_view query, std::string_view name, T low, T high, T fallback) {
  const std::optional<std::string_view> text = Param(query, name);
  if (!text) return fallback;
  const char* first = text->data();
  const char* last = first + text->size();
  T value{};
  std::from_chars_result read;
  if constexpr (std::is_floating_point_v<T>) {
    read = base::FromChars(first, last, value);
  } else {
    read = std::from_chars(first, last, value);
  }
  if (read.ec != std::errc() || read.ptr != last || !(value >= low && value <= high)) {
    std::fprintf(stderr, "%s\n",
                 fmt::format("Ringside: the page parameter {}={} is not a number from {} to {}; {} is used", name,
                             *text, low, high, fallback)
                     .c_str());
    return fallback;
  }
  return value;
}

void ReadOptions(Page& page) {
  char* raw = ringside_query();
  const std::string query = raw ? raw : "";
  std::free(raw);
  runner::DesktopOptions& options = page.options;
  options.autoplay.on = NumberParam(query, "autoplay", 0, 1, 0) == 1;
  options.autoplay.levels = 0;  // the page plays on until it is closed
  options.autoplay.accuracy = NumberParam(query, "accuracy", 0.0, 1.0, options.autoplay.accuracy);
  options.seed = NumberParam(query, "seed", 0, 2147483647, 0);
  options.verbose = NumberParam(query, "verbose", 0, 1, 0) == 1;
  options.command = "the page";
  page.fast = NumberParam(query, "fast", 1, kMaxFastSteps, 1);
}

bool ShowsMatch(engine::World& world) {
  if (world.scenes().activeScene().name != "Main") return false;
  const GameManager* game = GameManager::Existing();
  return game && (game->status == GameStatus::WAIT || game->status == GameStatus::START);
}

double Mean(const std::array<double, 60>& values, int samples) {
  const int n = std::min<int>(samples, int(values.size()));
  if (n == 0) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += values[std::size_t(i)];
  return sum / n;
}

void EndPage(Page& page) {
  page.host->EndRun(*page.world);
  ringside_page_state("ended", "");
}

EM_BOOL Frame(double nowMs, void* userData) {
  Page& page = *static_cast<Page*>(userData);
  engine::World& world = *page.world;
  if (!page.host->running() || world.quitRequested()) {
    EndPage(page);
    return EM_FALSE;
  }
  if (page.host->paused()) {
    page.lastFrameMs = 0;
    return EM_TRUE;
  }
  const double started = emscripten_get_now();
  for (int i = 0; i < page.fast && !world.quitRequested(); ++i) {
    page.answers->RunAll();
    // The simulated player watches its videos to the reward, as in a desktop run without a player.
    if (page.options.autoplay.on) runner::video::Watch(runner::parts::kFixedStep);
    page.host->SetDrawsNextFrame(i == page.fast - 1);
    world.Step();
    if (std::optional<std::string> notice = runner::parts::SaveNotice(world)) page.host->ShowNotice(*notice);
  }
  ++page.frames;
  const std::size_t slot = std::size_t(page.samples % int(page.drawMs.size()));
  page.workMs[slot] = emscripten_get_now() - started;
  page.drawMs[slot] = page.host->lastDrawSeconds() * 1000.0;
  page.frameMs[slot] = page.lastFrameMs > 0 ? nowMs - page.lastFrameMs : 1000.0 / 60.0;
  ++page.samples;
  page.lastFrameMs = nowMs;
  if (page.firstMatchMs < 0 && ShowsMatch(world)) page.firstMatchMs = emscripten_get_now();
  return EM_TRUE;
}

void StartGame(Page& page) {
  const runner::DesktopOptions& options = page.options;
  render::BrowserHost::Config config;
  // An autoplayed or fast page steps the game's own 1/60 s, so a seed plays the same match.
  if (options.autoplay.on || page.fast > 1) config.fixedStep = runner::parts::kFixedStep;
  config.playsAdVideo = !options.autoplay.on;  // the simulated player's viewer plays them
  page.host = std::make_unique<render::BrowserHost>(config);
  runner::AddPresentation(*page.host, page.video);
  if (page.host->Open() != render::BrowserHost::OpenResult::Ok) {
    engine::Log::Error("Ringside: " + page.host->error());
    ringside_page_state("no-webgl2", page.host->error().c_str());
    return;
  }
  engine::Log::Info("GL renderer: " + page.host->glRenderer());
  const std::string dataPath = page.host->dataPath();
  page.log->OpenFile(dataPath);
  page.world = std::make_unique<engine::World>(*page.host, runner::parts::WorldSettings(options, dataPath, *page.log));
  engine::World& world = *page.world;
  page.host->Attach(&world);
  page.host->ApplyScreenSettings(world.screenSettings());
  page.answers = std::make_shared<sdk::ManualExecutor>([w = &world] { return w->time().realtime; });
  runner::DesktopOptions run = options;
  run.launch.executor = page.answers;
  // A player sees the title for a moment: the page's own title has shown since the navigation, so
  // only what is left of that moment is spent on the game's title screen.
  if (!options.autoplay.on) {
    const double shownSeconds = emscripten_get_now() / 1000.0;
    run.launch.minimumLoadingScreenSeconds = float(std::max(0.0, kTitleScreenSeconds - shownSeconds));
  }
  runner::parts::LoadGame(world, run);
  if (options.autoplay.on) runner::parts::StartAutoplayer(world, options, 0);
  haptics::Haptics::SetRumbleHook([](const haptics::Haptics::Rumble& r) { ringside_vibrate(r.milliseconds); });
  ringside_page_state("running", "");
  emscripten_request_animation_frame_loop(Frame, &page);
}

void RequestFlush() { ringside_request_flush(); }

}  // namespace

// page.js, once the data folder's files are back from IndexedDB (ok 0: they could not be read).
extern "C" EMSCRIPTEN_KEEPALIVE void ringside_data_ready(int ok) {
  if (!g_page || g_page->world) return;
  if (!ok) {
    engine::Log::Error("Ringside: the saved progress could not be read from this browser's storage; the game starts "
                       "afresh and saves from now on");
  }
  StartGame(*g_page);
}

// How the run stands, as one JSON object (page.js adds the storage's side).
extern "C" EMSCRIPTEN_KEEPALIVE const char* ringside_status_json() {
  if (!g_page) return "{}";
  Page& page = *g_page;
  if (!page.world) {
    page.status = "{\"scene\":\"\",\"gameStatus\":-1,\"level\":-1,\"coins\":-1,\"frames\":0,\"taps\":0,"
                  "\"firstMatchMs\":null,\"drawMs\":0,\"workMs\":0,\"frameMs\":0}";
    return page.status.c_str();
  }
  engine::World& world = *page.world;
  const GameManager* game = GameManager::Existing();
  const std::string first = page.firstMatchMs < 0 ? "null" : fmt::format("{:.1f}", page.firstMatchMs);
  page.status = fmt::format(
      "{{\"scene\":\"{}\",\"gameStatus\":{},\"level\":{},\"coins\":{},\"frames\":{},\"taps\":{},\"firstMatchMs\":{},"
      "\"drawMs\":{:.2f},\"workMs\":{:.2f},\"frameMs\":{:.2f}}}",
      world.scenes().activeScene().name, game ? int(game->status) : -1, world.prefs().GetInt("Level", 0),
      world.prefs().GetInt("Coin", 0), page.frames, page.host->presses(), first, Mean(page.drawMs, page.samples),
      Mean(page.workMs, page.samples), Mean(page.frameMs, page.samples));
  return page.status.c_str();
}

int main() {
  g_page = new Page;  // lives as long as the page: the browser calls back into it after main returns
  ReadOptions(*g_page);
  g_page->log = std::make_unique<RunLog>(g_page->options.verbose);
  // Every write the game has finished making durable is copied to IndexedDB.
  base::PosixFiles::SetDurableHook(&RequestFlush);
  ringside_mount_data(render::BrowserHost::Config{}.dataPath.c_str());
  return 0;
}
