/*
 * Registers itself as a sink of the World's log on construction and keeps a copy of each entry it
 * is handed, in order, for the queries to scan; the World must outlive it, because the destructor
 * unregisters through the stored reference.
 */
#include "engine/testing/log_capture.hpp"

namespace engine::testing {

LogCapture::LogCapture(World& world) : world_(world) { world_.log().AddSink(this); }

LogCapture::~LogCapture() { world_.log().RemoveSink(this); }

void LogCapture::Write(const LogEntry& entry) { entries_.push_back(entry); }

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back("[" + std::string(LogLevelName(e.level)) + "] " + e.message);
  return out;
}

int LogCapture::Count(LogLevel level, std::string_view message) const {
  int n = 0;
  for (const auto& e : entries_) n += (e.level == level && e.message == message) ? 1 : 0;
  return n;
}

int LogCapture::CountAtLeast(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_) n += e.level >= level ? 1 : 0;
  return n;
}

}  // namespace engine::testing
