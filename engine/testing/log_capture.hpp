// LogCapture: records the lines written to a World's log while it lives, so tests can assert exact
// lines ("the error line names the key and the text").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine::testing {

class LogCapture final : public LogSink {
 public:
  explicit LogCapture(World& world);
  ~LogCapture() override;

  void Write(const LogEntry& entry) override;

  const std::vector<LogEntry>& entries() const { return entries_; }
  // Each line as "[level] message".
  std::vector<std::string> lines() const;
  // How many lines at `level` read exactly `message`.
  int Count(LogLevel level, std::string_view message) const;
  bool Contains(LogLevel level, std::string_view message) const { return Count(level, message) > 0; }
  // Lines at `level` or above.
  int CountAtLeast(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  World& world_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine::testing
