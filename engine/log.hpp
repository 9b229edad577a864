// Log: the engine's log lines at four levels (information, warning, error, exception), each with an
// optional context object. Game, framework and engine code call the static facade; the lines go to
// the sinks of the World current on this thread (a console sink by default, a capture in tests).
// Without a current World they go to standard error, so nothing is ever lost.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

// "info", "warning", "error", "exception".
std::string_view LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
  std::string context;  // name of the context object, empty when none was given
};

// "[level] message", with " (context)" when there is one: how a line reads on a terminal.
std::string FormatLogLine(const LogEntry& entry);

// Receives every line written while it is attached to a router.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Prints "[level] message" (and " (context)" when there is one) to stdout, or stderr for errors.
class ConsoleLogSink final : public LogSink {
 public:
  void Write(const LogEntry& entry) override;
};

// The sinks of one World. Thread-safe: lines may be written from SDK worker threads.
class LogRouter {
 public:
  void AddSink(LogSink* sink);
  void RemoveSink(LogSink* sink);
  void Write(LogLevel level, std::string_view message, const Object* context);

  // The router lines from this thread go to; set by the current World.
  static LogRouter* Current();
  static void SetCurrent(LogRouter* router);

  // Where lines go from a thread without a router (before the World exists, after it is gone,
  // from a worker thread); null: the console. Process-wide; the sink must outlive its setting.
  static LogSink* Fallback();
  static void SetFallback(LogSink* sink);

 private:
  std::mutex mutex_;
  std::vector<LogSink*> sinks_;
};

class Log {
 public:
  // One line at each level; context names the object the line is about.
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Exception(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
};

}  // namespace engine
