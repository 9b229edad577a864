// EventJournal: the local record of what the analytics stand-ins were asked to send. Each event is
// one JSON line in <dataPath>/analytics.jsonl, the same shape the Firebase stand-in writes:
//   {"time":1766468097.123,"service":"engine","name":"level_start","params":{"level":"3"}}
// "time" is Unix seconds with millisecond precision; every parameter value is text.
//
// Used by the engine-analytics and attribution stand-ins. Lines are kept in memory and written with
// one append when Flush() is called (the framework does it once per frame and on pause and quit),
// when 64 KiB have piled up, and when the journal goes away, so recording an event costs no system
// call. One journal per file in the process (ForDataPath), so services sharing a file never
// interleave half lines. Thread-safe.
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

  // The journal of <dataPath>/analytics.jsonl, shared by everyone asking for the same folder.
  static std::shared_ptr<EventJournal> ForDataPath(const std::string& dataPath);

  explicit EventJournal(std::string filePath);
  ~EventJournal();
  EventJournal(const EventJournal&) = delete;
  EventJournal& operator=(const EventJournal&) = delete;

  // Records one event line marked with `service`; params may be null for a plain event.
  void Append(std::string_view service, std::string_view name, const Parameters* params);
  // Records one line with extra text fields after the service mark (connect, opt in/out notes).
  void AppendNote(std::string_view service, std::string_view note, const Parameters& fields);
  // Writes every pending line now. When the file cannot be written the lines stay pending for the
  // next try and the failure text is answered once, until a write succeeds again; else nothing.
  std::optional<std::string> Flush();

  const std::string& path() const { return path_; }
  // Bytes waiting for the next write.
  std::size_t pendingBytes() const;

  // Appends `text` to `out` as a JSON string body (quotes not included).
  static void AppendEscaped(std::string& out, std::string_view text);

 private:
  void AppendTime(std::string& out);
  std::optional<std::string> FlushLocked();

  mutable std::mutex mutex_;
  std::string path_;
  std::string pending_;
  int fd_ = -1;
  bool lastFlushFailed_ = false;
};

}  // namespace sdk
