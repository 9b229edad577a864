/*
 * Routes each log line to one destination: the calling thread's router if it has one, else the
 * process-wide fallback sink, else a console sink made on the spot. The object's name is copied
 * into the LogEntry, so sinks never touch the object itself.
 */
#include "engine/log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/object.hpp"

namespace engine {

namespace {
// Starts null on each new thread, so a worker's lines bypass the router until SetCurrent is called
// on that thread.
thread_local LogRouter* t_router = nullptr;
std::atomic<LogSink*> g_fallback{nullptr};

std::string ContextName(const Object* context) { return context ? context->name() : std::string(); }
}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "info";
}

std::string FormatLogLine(const LogEntry& entry) {
  std::string line = "[" + std::string(LogLevelName(entry.level)) + "] " + entry.message;
  if (!entry.context.empty()) line += " (" + entry.context + ")";
  return line;
}

void ConsoleLogSink::Write(const LogEntry& entry) {
  // Relies on the order of LogLevel: Error and Exception go to stderr, Info and Warning to stdout.
  FILE* out = entry.level >= LogLevel::Error ? stderr : stdout;
  std::fprintf(out, "%s\n", FormatLogLine(entry).c_str());
  std::fflush(out);
}

void LogRouter::AddSink(LogSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(sink);
}

void LogRouter::RemoveSink(LogSink* sink) {
  std::lock_guard lock(mutex_);
  // Takes out every entry of a sink added more than once. Since Write holds the same lock, no line
  // from this router is still being written to the sink when this returns.
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void LogRouter::Write(LogLevel level, std::string_view message, const Object* context) {
  // Built before locking, so the virtual name() runs outside the mutex.
  LogEntry entry{level, std::string(message), ContextName(context)};
  std::lock_guard lock(mutex_);
  // The lock is held while sinks write, which keeps lines whole and in one order. A sink must not
  // log to this router from its Write, as std::mutex is not recursive.
  for (LogSink* sink : sinks_) sink->Write(entry);
}

LogRouter* LogRouter::Current() { return t_router; }
void LogRouter::SetCurrent(LogRouter* router) { t_router = router; }
LogSink* LogRouter::Fallback() { return g_fallback.load(); }
void LogRouter::SetFallback(LogSink* sink) { g_fallback.store(sink); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  if (LogRouter* router = LogRouter::Current()) {
    router->Write(level, message, context);
    return;
  }
  const LogEntry entry{level, std::string(message), ContextName(context)};
  if (LogSink* fallback = LogRouter::Fallback()) {
    fallback->Write(entry);
    return;
  }
  ConsoleLogSink console;
  console.Write(entry);
}

void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }
void Log::Exception(std::string_view message, const Object* context) {
  Write(LogLevel::Exception, message, context);
}

}  // namespace engine
