// The pieces every kind of run shares — the World's settings, the data folder's lock, loading the
// game, the save notice — for the headless runner (in the executable) and the window runner (in
// the window module, which calls the executable's copies of them).
#pragma once

#include <optional>
#include <string>

#include "app/desktop_runner.hpp"
#include "engine/world.hpp"

class Autoplayer;
class RunLog;
namespace base {
class FolderLock;
}

namespace runner::parts {

inline constexpr double kFixedStep = 1.0 / 60.0;

// A fresh folder under the system's temporary one, named after `prefix`; empty when none could be made.
std::string FreshFolder(const char* prefix);

// Every run's World writes to the run's log, attached before the store loads so a broken save file
// is reported too.
engine::World::Settings WorldSettings(const DesktopOptions& options, const std::string& dataPath, RunLog& log);

// Stores --attack-type, hands the World the run's launch options and loads the preloader scene.
void LoadGame(engine::World& world, const DesktopOptions& options);

// Takes the data folder for this run before anything loads from it; false when the run must end.
// With temporaryDataIfLocked a folder held by another game is swapped for a fresh temporary one
// (`dataPath` then names it).
bool LockDataFolder(std::string& dataPath, const DesktopOptions& options, base::FolderLock& lock);

// What to tell the player when the store has stopped saving: once per failing streak.
std::optional<std::string> SaveNotice(engine::World& world);

// The simulated player of an autoplayed run (headless, or a screenshot of a played moment), playing
// `matches` matches (0: until the run ends).
Autoplayer* StartAutoplayer(engine::World& world, const DesktopOptions& options, int matches);

}  // namespace runner::parts
