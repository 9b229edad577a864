/*
 * Plays one seeded career without a screen and turns what the game shows into a record of levels
 * and matches. PlayCareer builds the device, files, host and world, then repeats one cycle: run
 * pending answers, tick the current video, step the world, and let CareerWatch look at the result.
 * The watch compares coins, match status and the scene's game manager with the frame before, and
 * closes a match or a level when the manager changes. The start of a fight reaches it through the
 * analytics observer instead, so that is set before the first step and cleared once the loop ends.
 */
#include "sim/career.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/file_system.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ref.hpp"
#include "engine/scenes.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/services/launch_options.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/store_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "sdk/simulated_device.hpp"

namespace sim {

namespace {

constexpr double kStep = 1.0 / 60.0;  // the game's fixed step
constexpr const char* kDataPath = "/simulated-phone";
// A career that cannot end (a player who never passes a level, or stuck on a screen) stops after
// ten hours of game time, as an autoplayed run does.
constexpr double kMaxSeconds = 60.0 * 60.0 * 10.0;

// A career's log has no reader.
class QuietLog final : public engine::LogSink {
 public:
  void Write(const engine::LogEntry&) override {}
};

// The result is at least 1: a missing store manager and a count of zero both give 1.
int FightersOwned() {
  const StoreManager* store = StoreManager::Existing();
  if (!store) return 1;
  int owned = 0;
  for (int i = 0; i < store->fighterCount(); ++i) owned += StoreManager::Owned(i) ? 1 : 0;
  return std::max(owned, 1);
}

// A counter that has not been written yet reads as 0 through the default.
int UpgradesOwned() {
  return engine::Prefs::GetInt("HowManyTimesUpdatedHealth", 0) + engine::Prefs::GetInt("HowManyTimesUpdatedPower", 0);
}

// Follows one career's game frame by frame and keeps its record.
class CareerWatch {
 public:
  CareerWatch(CareerRecord& record, const CareerSettings& settings) : record_(record), settings_(settings) {}

  // The game's own analytics: the first attack of a match starts it.
  void OnEvent(std::string_view name) {
    // A negative fightStart_ means no fight has begun in this scene. Later events leave the first
    // time in place until OnNewScene sets it back to -1.
    if (name == "level_starded" && fightStart_ < 0) fightStart_ = engine::Time::time();
  }

  // After each frame; false once the career is over.
  bool AfterFrame(const Autoplayer& player) {
    const double now = engine::Time::time();
    record_.playSeconds = now;
    const int coins = engine::Prefs::GetInt("Coin", 0);
    // Coins are followed by difference: a frame that goes from 120 to 150 earns 30, one from 150
    // to 50 spends 100, and a gain and a cost in the same frame show as their net. The first frame
    // sets the baseline. This runs before the scene check, so a change seen together with a new
    // scene still counts for the level being left.
    if (coinsSeen_) {
      if (coins > coins_) level_.coinsEarned += coins - coins_;
      if (coins < coins_) level_.coinsSpent += coins_ - coins;
    }
    coins_ = coins;
    coinsSeen_ = true;

    // A Ref, not a pointer: the next scene's manager may sit where the last one was.
    GameManager* game = GameManager::Existing();
    if (game != game_.Get()) {
      OnNewScene(player, game);
      game_ = game;
    }
    if (game) {
      const bool result = game->status == GameStatus::SUCCESS || game->status == GameStatus::FAIL;
      // The time and outcome are taken on entering a result, not while it stays on screen. If the
      // status leaves the result and comes back in the same scene, the later one replaces both,
      // and hadResult_ keeps the whole as one match.
      if (result && !inResult_) {
        resultAt_ = now;
        won_ = game->status == GameStatus::SUCCESS;
      }
      inResult_ = result;
      if (result) hadResult_ = true;
    }
    // A limit of 0 is off, and with both set the first one reached ends the career. OnNewScene has
    // already counted a level passed in this frame.
    if (settings_.levels > 0 && passed_ >= settings_.levels) return false;
    if (settings_.minutes > 0 && now >= settings_.minutes * 60.0) return false;
    return now < kMaxSeconds;
  }

  // The career is over: the level it ended on is kept when it was played.
  void Finish(const Autoplayer& player) {
    // Stopping on a goal of one level from level 1 leaves a new level 2 with no matches: it is not
    // pushed, yet levelReached becomes 2.
    CloseVideos(player);
    if (!level_.matches.empty()) {
      level_.upgradesOwned = UpgradesOwned();
      level_.fightersOwned = FightersOwned();
      record_.levels.push_back(level_);
    }
    record_.levelReached = level_.level;
  }

 private:
  void OnNewScene(const Autoplayer& player, GameManager* game) {
    const Autoplayer::Summary& s = player.summary();
    // The match is closed before the null check below, so it is recorded even when the next scene
    // has no game manager.
    if (hadResult_) {
      MatchRecord match;
      match.won = won_;
      match.turns = s.lastTurns;
      match.gameSeconds = fightStart_ >= 0 ? std::max(0.0, resultAt_ - fightStart_) : 0.0;
      // revivals_ holds the running total as of the last scene change, so a higher total means a
      // revival in this match.
      match.revived = s.revivals > revivals_;
      level_.matches.push_back(match);
    }
    revivals_ = s.revivals;
    hadResult_ = inResult_ = false;
    fightStart_ = -1;
    if (!game) return;
    const LevelManager* levels = LevelManager::Existing();
    // levelIndex counts from 0 and the record from 1; without a level manager the level is taken
    // as 1.
    const int shown = (levels ? levels->levelIndex : 0) + 1;
    if (!started_) {
      started_ = true;
      level_.level = shown;
      return;
    }
    // The same level again is another attempt, and its matches gather in the same level_ record.
    if (shown == level_.level) return;
    // A new level on screen: the one before is passed.
    CloseVideos(player);
    // A lower number also closes the record, but not as passed, and it adds nothing to passed_ or
    // the timeline.
    level_.passed = shown > level_.level;
    level_.upgradesOwned = UpgradesOwned();
    level_.fightersOwned = FightersOwned();
    record_.levels.push_back(level_);
    if (level_.passed) {
      ++passed_;
      record_.timeline.emplace_back(engine::Time::time(), shown);
    }
    level_ = LevelRecord{};
    level_.level = shown;
  }

  // The player's summary holds running totals, so a level gets the difference: a total of 5 with 3
  // already counted adds 2. A second call with unchanged totals adds 0.
  void CloseVideos(const Autoplayer& player) {
    const Autoplayer::Summary& s = player.summary();
    for (int i = 0; i < kVideoReasons; ++i) {
      level_.videos[i] += s.videos[i] - videosCounted_[i];
      videosCounted_[i] = s.videos[i];
    }
  }

  CareerRecord& record_;
  const CareerSettings& settings_;
  LevelRecord level_;
  engine::Ref<GameManager> game_;
  bool started_ = false;
  bool coinsSeen_ = false;
  int coins_ = 0;
  int passed_ = 0;
  int revivals_ = 0;
  bool inResult_ = false, hadResult_ = false, won_ = false;
  double fightStart_ = -1, resultAt_ = 0;
  int videosCounted_[kVideoReasons] = {};
};

// CloseVideos copies counts by plain index between arrays that follow two separate enums, so their
// numbering must agree.
static_assert(int(Autoplayer::kVideoReasons) == kVideoReasons);
static_assert(int(Autoplayer::kMultiplierVideo) == int(VideoReason::Multiplier));
static_assert(int(Autoplayer::kRevivalVideo) == int(VideoReason::Revival));
static_assert(int(Autoplayer::kUpgradeVideo) == int(VideoReason::Upgrade));
static_assert(int(Autoplayer::kStoreVideo) == int(VideoReason::Store));

}  // namespace

CareerRecord PlayCareer(std::uint32_t seed, const CareerSettings& settings) {
  CareerRecord record;
  record.seed = seed;

  // Declared first, so the SDKs' state outlives everything that reaches it.
  sdk::SimulatedDevice device;
  sdk::SimulatedDevice::Scope onDevice(device);
  engine::MemoryFileSystem files;
  QuietLog log;
  engine::HeadlessHost host(kStep);
  host.SetDataPath(kDataPath);
  host.SetScreen({540, 960, 160});
  engine::World::Settings worldSettings;
  worldSettings.seed = static_cast<int>(seed);
  worldSettings.dataPath = kDataPath;
  worldSettings.fileSystem = &files;
  worldSettings.consoleLog = false;
  worldSettings.logSink = &log;
  // Declared outside the world's block, so it outlives the world and the observer that refers to
  // it.
  CareerWatch watch(record, settings);
  {
    engine::World world(host, worldSettings);
    auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
    world.MakeCurrent();
    firebase::analytics::SetEventObserver(
        [&watch](std::string_view name, const firebase::analytics::Parameter*, std::size_t) { watch.OnEvent(name); });

    Pylon::LaunchOptions launch;
    launch.remoteConfigFile = settings.remoteConfigFile;
    launch.UseSeed(static_cast<int>(seed));
    launch.executor = answers;
    launch.adNetwork.hostDrawsVideo = true;
    Pylon::LaunchOptions::Current() = launch;
    MainScene::Register(world);
    world.scenes().LoadScene(MainScene::kPreloaderIndex);

    Autoplayer::Options play = settings.player;
    play.matches = 0;
    // Seed 0 becomes 1 for the player alone; the world and the record keep 0.
    play.seed = seed != 0 ? seed : 1;
    play.triesQuitQuestion = false;
    play.togglesSound = false;
    play.visitsStore = true;
    Autoplayer* player = Autoplayer::Start(world, play);
    player->print = [](const std::string&) {};

    while (!world.quitRequested()) {
      answers->RunAll();
      gma::WatchCurrentVideo(kStep);
      world.Step();
      if (!watch.AfterFrame(*player)) break;
    }
    // Finish still reads the player, the preferences and the store, so it comes before the run is
    // torn down.
    watch.Finish(*player);
    firebase::analytics::SetEventObserver(nullptr);
    host.EndRun(world);
    // The clock refers to the world, which ends with this block, while the launch options still
    // share the executor.
    answers->SetClock(nullptr);
    engine::World::ClearCurrent();
  }
  return record;
}

}  // namespace sim
