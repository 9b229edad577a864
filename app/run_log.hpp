// RunLog: where one run of the game writes its log. Every line goes to `ringside.log` in the data
// folder (the previous run's file is kept as `ringside.log.1`, and a file that grows past a
// megabyte starts over the same way, so the folder stays small); errors also go to standard error,
// where the player sees them; information and warnings reach the terminal (standard output) only
// with --verbose, so the play-by-play stays readable. The libraries under the game (SDL, the sound
// library, the Firebase stand-in) write their own labelled lines here through WriteLibraryLine;
// they are never shown as the game's errors.
//
// The desktop runner makes one for each run and hands it to the World as its log sink and to the
// engine as the fallback of lines written outside the World. Lines written before the data folder
// is known are held and written once OpenFile names it. Thread-safe.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.hpp"

class RunLog final : public engine::LogSink {
 public:
  static constexpr const char* kFileName = "ringside.log";
  static constexpr long kMaximumBytes = 1L << 20;

  explicit RunLog(bool verbose);
  ~RunLog() override;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  bool verbose() const { return verbose_; }
  // Starts the file in `folder` and writes the lines held so far; false (and the lines go on being
  // held, up to a limit) when it cannot be opened.
  bool OpenFile(const std::string& folder);
  // The file's path; empty while none is open.
  std::string path() const;

  void Write(const engine::LogEntry& entry) override;
  // A line of a library under the game, labelled with its name ("SDL", "ALSA", "firebase
  // warning"): the file always, the terminal with --verbose. `error` lines of our own stand-ins
  // (the Firebase stand-in's errors) also go to standard error.
  void WriteLibraryLine(std::string_view label, std::string_view message, bool error = false);

 private:
  void WriteFileLine(const std::string& line);  // with mutex_ held
  void Rotate();                                // with mutex_ held

  const bool verbose_;
  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_;
  long written_ = 0;
  std::vector<std::string> held_;
};

// Makes `log` the sink of the lines written outside any World (before it loads, after it is gone,
// on the SDKs' threads) while it lives; the sink before it comes back afterwards.
class FallbackLog {
 public:
  explicit FallbackLog(RunLog& log) : previous_(engine::LogRouter::Fallback()) { engine::LogRouter::SetFallback(&log); }
  ~FallbackLog() { engine::LogRouter::SetFallback(previous_); }
  FallbackLog(const FallbackLog&) = delete;
  FallbackLog& operator=(const FallbackLog&) = delete;

 private:
  engine::LogSink* previous_;
};
