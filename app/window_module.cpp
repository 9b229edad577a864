#include "app/window_module.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace runner {

std::string WindowModulePath(std::string& error) {
  std::error_code code;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) {
    error = "cannot find the executable's folder (/proc/self/exe: " + code.message() + ")";
    return {};
  }
  return (self.parent_path() / kWindowModuleName).string();
}

namespace {

// The module, loaded once per process; null with `error` set when it cannot be.
void* OpenModule(std::string& error) {
  static void* module = nullptr;
  if (module) return module;
  const std::string path = WindowModulePath(error);
  if (path.empty()) return nullptr;
  // Every symbol resolved now, so a module built against another executable fails here, not in
  // the middle of a run.
  module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    error = "cannot load the window module: " + std::string(why ? why : path);
  }
  return module;
}

}  // namespace

int LoadWindowReplay(const WindowReplay& run, RunLog& log) {
  std::string error;
  void* module = OpenModule(error);
  void* entry = module ? dlsym(module, "ringside_replay_window") : nullptr;
  if (!entry) {
    std::fprintf(stderr, "ringside replay: --window: %s\n",
                 module ? "the window module has no replay entry point" : error.c_str());
    return kReplayRefusedExitCode;
  }
  return reinterpret_cast<WindowReplayRun>(entry)(run, log);
}

WindowRun LoadWindowModule(std::string& error) {
  const std::string path = WindowModulePath(error);
  if (path.empty()) return nullptr;
  // Every symbol resolved now, so a module built against another executable fails here, not in
  // the middle of a run.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    error = "cannot load the window module: " + std::string(why ? why : path);
    return nullptr;
  }
  void* entry = dlsym(module, "ringside_run_window");
  if (!entry) {
    const char* why = dlerror();
    error = "the window module " + path + " has no entry point: " + std::string(why ? why : "");
    dlclose(module);
    return nullptr;
  }
  return reinterpret_cast<WindowRun>(entry);
}

}  // namespace runner
