#include "sdk/event_journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>

#include <fmt/format.h>

#include "base/json_escape.hpp"
#include "base/posix_files.hpp"
#include "sdk/simulated_device.hpp"

namespace sdk {

namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Weak entries: a journal lives while some service holds it and is flushed when the last one lets go.
std::map<std::string, std::weak_ptr<EventJournal>>& Registry() {
  static std::map<std::string, std::weak_ptr<EventJournal>> registry;
  return registry;
}

}  // namespace

// A simulated device's one journal: it takes every service's lines and keeps none.
struct DeviceJournal {
  std::shared_ptr<EventJournal> journal = std::make_shared<EventJournal>(std::string());
};

std::shared_ptr<EventJournal> EventJournal::ForDataPath(const std::string& dataPath) {
  if (SimulatedDevice::Current()) return DeviceState<DeviceJournal>().journal;
  std::string path = dataPath;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kFileName;
  std::lock_guard lock(RegistryMutex());
  std::weak_ptr<EventJournal>& slot = Registry()[path];
  std::shared_ptr<EventJournal> journal = slot.lock();
  if (!journal) {
    journal = std::make_shared<EventJournal>(path);
    slot = journal;
  }
  return journal;
}

EventJournal::EventJournal(std::string filePath, std::size_t rotateBytes)
    : path_(std::move(filePath)), rotateBytes_(rotateBytes) {
  pending_.reserve(kAutoFlushBytes);
}

EventJournal::~EventJournal() {
  std::lock_guard lock(mutex_);
  (void)FlushLocked();
  if (fd_ >= 0) ::close(fd_);
}

void EventJournal::BeginLineLocked(std::string_view service) {
  using namespace std::chrono;
  long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  fmt::format_to(std::back_inserter(pending_), "{{\"time\":{}.{:03},\"service\":", ms / 1000, ms % 1000);
  base::AppendJsonString(pending_, service);
  pending_ += ',';
}

void EventJournal::EndLineLocked() {
  pending_ += "}\n";
  if (pending_.size() >= kAutoFlushBytes) (void)FlushLocked();
}

void EventJournal::Append(std::string_view service, std::string_view name, const Parameters* params) {
  std::lock_guard lock(mutex_);
  BeginLineLocked(service);
  pending_ += "\"name\":";
  base::AppendJsonString(pending_, name);
  if (params && !params->empty()) {
    pending_ += ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : *params) {
      if (!first) pending_ += ',';
      first = false;
      base::AppendJsonString(pending_, key);
      pending_ += ':';
      base::AppendJsonString(pending_, value);
    }
    pending_ += '}';
  }
  EndLineLocked();
}

void EventJournal::AppendNote(std::string_view service, std::string_view note, const Parameters& fields) {
  std::lock_guard lock(mutex_);
  BeginLineLocked(service);
  pending_ += "\"note\":";
  base::AppendJsonString(pending_, note);
  for (const auto& [key, value] : fields) {
    pending_ += ',';
    base::AppendJsonString(pending_, key);
    pending_ += ':';
    base::AppendJsonString(pending_, value);
  }
  EndLineLocked();
}

void EventJournal::AppendFields(std::string_view service, std::string_view fields) {
  std::lock_guard lock(mutex_);
  BeginLineLocked(service);
  pending_ += fields;
  EndLineLocked();
}

std::optional<std::string> EventJournal::Flush() {
  std::lock_guard lock(mutex_);
  return FlushLocked();
}

std::size_t EventJournal::pendingBytes() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

std::optional<std::string> EventJournal::FlushLocked() {
  if (pending_.empty()) return std::nullopt;
  if (path_.empty()) {  // a journal without a file: the lines have nowhere to go
    pending_.clear();
    return std::nullopt;
  }
  auto fail = [this](std::string why) -> std::optional<std::string> {
    // Keep what we could not write for the next try, but never grow without bound: drop whole
    // lines from the front so the file only ever misses the oldest events.
    if (pending_.size() > kMaxPendingBytes) {
      std::size_t cut = pending_.find('\n', pending_.size() - kMaxPendingBytes);
      pending_.erase(0, cut == std::string::npos ? pending_.size() : cut + 1);
    }
    if (lastFlushFailed_) return std::nullopt;  // reported once until a write succeeds again
    lastFlushFailed_ = true;
    return why;
  };
  if (fd_ < 0 && !OpenLocked()) return fail(fmt::format("cannot open {}: {}", path_, std::strerror(errno)));
  RotateIfFullLocked();
  if (fd_ < 0) return fail(fmt::format("cannot open {}: {}", path_, std::strerror(errno)));
  std::size_t written = 0;
  while (written < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + written, pending_.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The rest of a line cut here stays pending and completes it at the next write.
      if (written > 0) midLine_ = pending_[written - 1] != '\n';
      pending_.erase(0, written);
      return fail(fmt::format("cannot write {}: {}", path_, std::strerror(errno)));
    }
    written += static_cast<std::size_t>(n);
  }
  pending_.clear();
  midLine_ = false;
  lastFlushFailed_ = false;
  // The lines are in the file; a data folder kept in memory copies them out now.
  base::PosixFiles::NotifyDurable();
  return std::nullopt;
}

bool EventJournal::OpenLocked() {
  std::error_code ignored;
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  // O_APPEND makes each write land at the end even when another writer shares the file. O_RDWR
  // only so the last byte can be looked at.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  // An earlier run cut off mid-line (full disk, killed) left a line without its end; our first
  // line would be glued to it and both would be lost to a reader.
  struct stat info {};
  char last = '\n';
  if (::fstat(fd_, &info) == 0 && info.st_size > 0 && ::pread(fd_, &last, 1, info.st_size - 1) == 1 &&
      last != '\n') {
    pending_.insert(pending_.begin(), '\n');
  }
  return true;
}

void EventJournal::RotateIfFullLocked() {
  // Never between the halves of a line cut by a failed write: the new file would start with a tail.
  if (midLine_) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_size <= 0) return;
  if (static_cast<std::size_t>(info.st_size) + pending_.size() <= rotateBytes_) return;
  const std::string previous = path_ + ".1";
  // rename replaces the older previous file in one step; if it fails we keep appending rather
  // than lose lines, and try again at the next write.
  if (::rename(path_.c_str(), previous.c_str()) != 0) return;
  ::close(fd_);
  fd_ = -1;
  // A fresh file: nothing torn to end. If it cannot be opened now the lines stay pending.
  (void)OpenLocked();
}

}  // namespace sdk
