// WindowModule: the window half of the game (app/window_runner.cpp with the renderer, linking SDL,
// GL ES, OpenAL and ALSA) as a module next to the executable, `ringside-window.so`, loaded only
// for a run that opens a window or renders offscreen. Headless runs never load it, so they map none
// of those libraries. The module calls the executable's engine and game (the executable exports
// them), so every singleton and cache exists once.
#pragma once

#include <string>

#include "app/desktop_runner.hpp"
#include "app/replay_command.hpp"

namespace runner {

inline constexpr const char* kWindowModuleName = "ringside-window.so";

// The module's path: in the folder of the running executable (/proc/self/exe), whatever the
// working folder; empty (with `error` set) when that folder cannot be read.
std::string WindowModulePath(std::string& error);

// Loads the module and finds its entry point; null with `error` saying why (dlerror's words) when
// it is missing or broken. Loaded once per process; it stays loaded.
WindowRun LoadWindowModule(std::string& error);

// The module's replay entry point (`ringside replay --window`): loads the module and plays the
// replay in its window; when the module cannot be loaded, says why and answers exit code 2.
int LoadWindowReplay(const WindowReplay& run, RunLog& log);

}  // namespace runner
