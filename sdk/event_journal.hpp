// EventJournal: the local record of what the analytics stand-ins were asked to send, and the one
// writer of <dataPath>/analytics.jsonl. Each event is one JSON line:
//   {"time":1766468097.123,"service":"engine","name":"level_start","params":{"level":"3"}}
// "time" is Unix seconds with millisecond precision and "service" marks who recorded the line;
// what follows is the service's own fields.
//
// Used by the Firebase analytics, engine-analytics and attribution stand-ins. Lines are kept in
// memory and written with one append when Flush() is called (the framework does it once per frame
// and on pause and quit), when 64 KiB have piled up, and when the journal goes away, so recording
// an event costs no system call. One journal per file in the process (ForDataPath), so services
// sharing a file never interleave half lines and their lines reach the file in the order they were
// recorded. Thread-safe.
//
// The file survives what a phone does to it: a last line torn by a full disk or a killed process
// is ended when the file is opened, so the next line starts on its own; and past kRotateBytes the
// file is renamed to analytics.jsonl.1 (replacing the one before) and a new one is begun, so at
// most two files are ever kept.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

class EventJournal {
 public:
  // Parameters in the order given, each value already in its text form.
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  // The file name inside the data folder.
  static constexpr std::string_view kFileName = "analytics.jsonl";
  // Pending bytes that trigger a write without waiting for Flush().
  static constexpr std::size_t kAutoFlushBytes = 64 * 1024;
  // Pending bytes kept while the file cannot be written; older lines are dropped past this.
  static constexpr std::size_t kMaxPendingBytes = 4 * 1024 * 1024;
  // Size past which the file is moved aside to "<file>.1" before the next write.
  static constexpr std::size_t kRotateBytes = 1024 * 1024;

  // The journal of <dataPath>/analytics.jsonl, shared by everyone asking for the same folder.
  static std::shared_ptr<EventJournal> ForDataPath(const std::string& dataPath);

  // rotateBytes: the size limit of the file (kRotateBytes for the shared journals).
  explicit EventJournal(std::string filePath, std::size_t rotateBytes = kRotateBytes);
  ~EventJournal();
  EventJournal(const EventJournal&) = delete;
  EventJournal& operator=(const EventJournal&) = delete;

  // Records one event line marked with `service`; params may be null for a plain event.
  void Append(std::string_view service, std::string_view name, const Parameters* params);
  // Records one line with extra text fields after the service mark (connect, opt in/out notes).
  void AppendNote(std::string_view service, std::string_view note, const Parameters& fields);
  // Records one line whose fields after the time and the service mark are `fields`, already JSON
  // text without the braces (`"name":"x","params":{}`), for services whose lines have their own
  // shape.
  void AppendFields(std::string_view service, std::string_view fields);
  // Writes every pending line now. When the file cannot be written the lines stay pending for the
  // next try and the failure text is answered once, until a write succeeds again; else nothing.
  std::optional<std::string> Flush();

  const std::string& path() const { return path_; }
  // Bytes waiting for the next write.
  std::size_t pendingBytes() const;

 private:
  // Starts a line with its time and service mark, up to the comma after them. Mutex held.
  void BeginLineLocked(std::string_view service);
  // Closes the line and writes when enough has piled up. Mutex held.
  void EndLineLocked();
  std::optional<std::string> FlushLocked();
  // Opens the file for appending and ends a torn last line; false with errno set when it cannot.
  bool OpenLocked();
  // Moves a full file aside and opens a fresh one; a failed rename keeps appending to the old one.
  void RotateIfFullLocked();

  mutable std::mutex mutex_;
  std::string path_;
  std::size_t rotateBytes_;
  std::string pending_;
  int fd_ = -1;
  bool lastFlushFailed_ = false;
  bool midLine_ = false;  // the file ends inside a line whose rest is still pending
};

}  // namespace sdk
