#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/object.hpp"

namespace engine {

namespace {
thread_local LogRouter* t_router = nullptr;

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

void ConsoleLogSink::Write(const LogEntry& entry) {
  FILE* out = entry.level >= LogLevel::Error ? stderr : stdout;
  if (entry.context.empty()) {
    std::fprintf(out, "[%s] %s\n", LogLevelName(entry.level).data(), entry.message.c_str());
  } else {
    std::fprintf(out, "[%s] %s (%s)\n", LogLevelName(entry.level).data(), entry.message.c_str(),
                 entry.context.c_str());
  }
  std::fflush(out);
}

void LogRouter::AddSink(LogSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(sink);
}

void LogRouter::RemoveSink(LogSink* sink) {
  std::lock_guard lock(mutex_);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void LogRouter::Write(LogLevel level, std::string_view message, const Object* context) {
  LogEntry entry{level, std::string(message), ContextName(context)};
  std::lock_guard lock(mutex_);
  for (LogSink* sink : sinks_) sink->Write(entry);
}

LogRouter* LogRouter::Current() { return t_router; }
void LogRouter::SetCurrent(LogRouter* router) { t_router = router; }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  if (LogRouter* router = LogRouter::Current()) {
    router->Write(level, message, context);
    return;
  }
  ConsoleLogSink console;
  console.Write(LogEntry{level, std::string(message), ContextName(context)});
}

void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }
void Log::Exception(std::string_view message, const Object* context) {
  Write(LogLevel::Exception, message, context);
}

}  // namespace engine
