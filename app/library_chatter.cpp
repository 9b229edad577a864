#include "app/library_chatter.hpp"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/run_log.hpp"
#include "sdk/firebase/app.hpp"

#if RINGSIDE_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// Where ALSA's handler, which carries no data pointer, finds the log.
std::atomic<RunLog*> g_alsaLog{nullptr};

#if RINGSIDE_HAS_ALSA
// ALSA's own handler prints "ALSA lib file:line:(function) message"; the log keeps that shape.
void AlsaLine(const char* file, int line, const char* function, int err, const char* format, ...) {
  RunLog* log = g_alsaLog.load();
  if (!log) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                        (function ? function : "?") + ") " + text;
  if (err != 0) message += ": " + std::string(snd_strerror(err));
  log->WriteLibraryLine("ALSA", message);
}
#endif

const char* SdlPriorityName(SDL_LogPriority priority) {
  switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE: return "SDL verbose";
    case SDL_LOG_PRIORITY_DEBUG: return "SDL debug";
    case SDL_LOG_PRIORITY_INFO: return "SDL info";
    case SDL_LOG_PRIORITY_WARN: return "SDL warning";
    case SDL_LOG_PRIORITY_ERROR: return "SDL error";
    case SDL_LOG_PRIORITY_CRITICAL: return "SDL critical";
    default: return "SDL";
  }
}

void SdlLine(void* data, int, SDL_LogPriority priority, const char* message) {
  static_cast<RunLog*>(data)->WriteLibraryLine(SdlPriorityName(priority), message ? message : "");
}

// A runtime folder only this user can enter, as the XDG rules ask of it: the same one on every run,
// so runs leave one folder behind, not one each.
std::string PrivateRuntimeFolder() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(error) / ("ringside-runtime-" + std::to_string(::getuid()));
  if (error) return {};
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // Someone else's folder of that name, or one others may enter, is not ours to use.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 0077) != 0) {
    return {};
  }
  return folder.string();
}

}  // namespace

std::vector<LibraryChatter::Variable> LibraryChatter::Environment(
    bool verbose, const std::function<const char*(const char*)>& lookup,
    const std::function<std::string()>& makeRuntimeFolder) {
  std::vector<Variable> set;
  auto unset = [&](const char* name) { return lookup(name) == nullptr; };
  if (verbose) {
    // OpenAL's warnings: which device it tried, and why it fell back.
    if (unset("ALSOFT_LOGLEVEL")) set.push_back({"ALSOFT_LOGLEVEL", "2"});
    return set;
  }
  if (unset("ALSOFT_LOGLEVEL")) set.push_back({"ALSOFT_LOGLEVEL", "0"});
  // EGL warns about every driver it probes and skips; a real failure still reaches us as an error.
  if (unset("EGL_LOG_LEVEL")) set.push_back({"EGL_LOG_LEVEL", "fatal"});
  // Wayland's client complains on standard error when a session has no runtime folder.
  if (unset("XDG_RUNTIME_DIR")) {
    if (std::string folder = makeRuntimeFolder(); !folder.empty()) set.push_back({"XDG_RUNTIME_DIR", folder});
  }
  return set;
}

void LibraryChatter::PrepareEnvironment(bool verbose) {
  for (const Variable& v : Environment(verbose, [](const char* name) { return std::getenv(name); }, PrivateRuntimeFolder)) {
    setenv(v.name.c_str(), v.value.c_str(), 0);
  }
}

LibraryChatter::LibraryChatter(RunLog& log) : log_(log) {
  SDL_LogOutputFunction previous = nullptr;
  SDL_LogGetOutputFunction(&previous, &sdlData_);
  sdlOutput_ = reinterpret_cast<void (*)()>(previous);
  SDL_LogSetOutputFunction(SdlLine, &log_);
  // SDL keeps all but its critical lines to itself by default. Its warnings and errors belong in
  // the log file (they say why a window did not open); asked for more, it says what it tried.
  SDL_LogSetAllPriority(log_.verbose() ? SDL_LOG_PRIORITY_INFO : SDL_LOG_PRIORITY_WARN);
  g_alsaLog.store(&log_);
#if RINGSIDE_HAS_ALSA
  snd_lib_error_set_handler(AlsaLine);
#endif
  firebase::SetLogCallback([&log](firebase::LogLevel level, const std::string& message) {
    switch (level) {
      case firebase::kLogLevelError: log.WriteLibraryLine("firebase error", message, true); break;
      case firebase::kLogLevelWarning: log.WriteLibraryLine("firebase warning", message); break;
      default: log.WriteLibraryLine("firebase info", message); break;
    }
  });
}

LibraryChatter::~LibraryChatter() {
  firebase::SetLogCallback(nullptr);
#if RINGSIDE_HAS_ALSA
  snd_lib_error_set_handler(nullptr);
#endif
  g_alsaLog.store(nullptr);
  SDL_LogResetPriorities();
  SDL_LogSetOutputFunction(reinterpret_cast<SDL_LogOutputFunction>(sdlOutput_), sdlData_);
}
