#include "app/window_library_chatter.hpp"

#include <SDL.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/run_log.hpp"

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

}  // namespace

WindowLibraryChatter::WindowLibraryChatter(RunLog& log) : log_(log) {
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
}

WindowLibraryChatter::~WindowLibraryChatter() {
#if RINGSIDE_HAS_ALSA
  snd_lib_error_set_handler(nullptr);
#endif
  g_alsaLog.store(nullptr);
  SDL_LogResetPriorities();
  SDL_LogSetOutputFunction(reinterpret_cast<SDL_LogOutputFunction>(sdlOutput_), sdlData_);
}
