#include "app/run_parts.hpp"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/folder_lock.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/world.hpp"
#include "app/run_log.hpp"
#include "game/debug/zorv_debugger.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"

namespace runner {

namespace {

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

}  // namespace

namespace parts {

// A fresh folder under the system's temporary one, named after `prefix`; empty when none could be made.
std::string FreshFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

engine::World::Settings WorldSettings(const DesktopOptions& options, const std::string& dataPath, RunLog& log) {
  engine::World::Settings settings;
  settings.seed = options.seed;
  settings.dataPath = dataPath;
  settings.debugBuild = options.development;
  settings.consoleLog = false;
  settings.logSink = &log;
  return settings;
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

// Two games never play on one save and wipe each other's progress. A folder no lock file can be
// made in (read-only, say) is played on unlocked: the game cannot save there anyway, and says so
// when it tries.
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

std::optional<std::string> SaveNotice(engine::World& world) {
  std::optional<std::string> problem = world.prefs().TakeSaveProblem();
  if (!problem) return std::nullopt;
  return "Progress cannot be saved: " + *problem;
}

Autoplayer* StartAutoplayer(engine::World& world, const DesktopOptions& options, int matches) {
  Autoplayer::Options play;
  play.matches = matches;
  play.accuracy = options.autoplay.accuracy;
  play.triesQuitQuestion = true;
  play.togglesSound = true;
  play.visitsStore = true;
  play.seed = static_cast<std::uint32_t>(options.seed != 0 ? options.seed : 1);
  return Autoplayer::Start(world, play);
}

}  // namespace parts

}  // namespace runner
