/*
 * Writes each log line to a file with a time stamp and, depending on level and verbosity, to the
 * terminal without one. Write and WriteLibraryLine both pass through WriteFileLine, which holds
 * lines while no file is open and calls Rotate when the file is full. One mutex guards the file,
 * its path, its size and the held lines.
 */
#include "app/run_log.hpp"

#include <chrono>
#include <filesystem>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace {

// Enough for a start-up that never finds its folder; beyond it the oldest reach only the terminal.
constexpr std::size_t kHeldLines = 2000;

// The cast to milliseconds gives the seconds three decimals, as in "05.042".
std::string Stamped(std::string_view line) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return fmt::format("{:%Y-%m-%d %H:%M:%S} {}", now, line);
}

void Print(std::FILE* out, const std::string& line) {
  std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}

}  // namespace

RunLog::RunLog(bool verbose) : verbose_(verbose) {}

RunLog::~RunLog() {
  if (file_) std::fclose(file_);
}

bool RunLog::OpenFile(const std::string& folder) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Set before Rotate, which renames and opens whatever path_ names.
  path_ = (std::filesystem::path(folder) / kFileName).string();
  Rotate();
  if (!file_) {
    path_.clear();
    return false;
  }
  std::vector<std::string> held;
  // Swapped out first because WriteFileLine may itself add to held_, which must not change while
  // it is being walked.
  held.swap(held_);
  for (const std::string& line : held) WriteFileLine(line);
  return true;
}

std::string RunLog::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void RunLog::Rotate() {
  if (file_) std::fclose(file_);
  std::error_code ignored;
  // An older ".1" is replaced, so at most two files remain.
  std::filesystem::rename(path_, path_ + ".1", ignored);  // no previous file is no problem
  file_ = std::fopen(path_.c_str(), "w");
  written_ = 0;
}

void RunLog::WriteFileLine(const std::string& line) {
  if (!file_) {
    if (held_.size() >= kHeldLines) held_.erase(held_.begin());
    held_.push_back(line);
    return;
  }
  // Checked before writing, so the last line may run past the limit: at 1,048,570 bytes a 100-byte
  // line still goes in, and the next one rotates.
  if (written_ >= kMaximumBytes) {
    Rotate();
    if (!file_) return;
  }
  const int n = std::fprintf(file_, "%s\n", line.c_str());
  // Flushed per line: after a crash the file says what happened last.
  std::fflush(file_);
  // fprintf answers a negative number on failure, which must not reduce the count.
  if (n > 0) written_ += n;
}

void RunLog::Write(const engine::LogEntry& entry) {
  const std::string line = engine::FormatLogLine(entry);
  std::lock_guard lock(mutex_);
  WriteFileLine(Stamped(line));
  if (entry.level >= engine::LogLevel::Error) {
    Print(stderr, line);
  } else if (verbose_) {
    Print(stdout, line);
  }
}

void RunLog::WriteLibraryLine(std::string_view label, std::string_view message, bool error) {
  std::string_view trimmed = message;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.remove_suffix(1);
  const std::string line = fmt::format("[{}] {}", label, trimmed);
  std::lock_guard lock(mutex_);
  WriteFileLine(Stamped(line));
  // On standard error, where the library itself would have written it.
  if (error || verbose_) Print(stderr, line);
}
