// FileSystem: the small file layer the preference store (and anything else that must survive a
// power cut) writes through. Every operation answers success or an empty optional and never
// throws. DiskFileSystem is the real one (base::PosixFiles: POSIX calls, paths used as given);
// MemoryFileSystem keeps files in a map so tests can cut the power after any step or tear a write
// in half.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The whole content of a file; empty when it is missing or cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Creates or truncates the file and writes data into it.
  virtual bool WriteFile(const std::string& path, std::string_view data) = 0;
  // Flushes the file's content to the device.
  virtual bool Sync(const std::string& path) = 0;
  // Replaces `to` by `from` in one step: a reader sees the old file or the new one, never neither.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Writes a durable copy of `from` to `to`, replacing it.
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  // Deletes a file; false when it was not there.
  virtual bool Remove(const std::string& path) = 0;
  // True when a file (or directory) exists at path.
  virtual bool Exists(const std::string& path) = 0;
  // Flushes a directory's entries, so a finished rename survives a power cut.
  virtual bool SyncDirectory(const std::string& dir) = 0;
  // Creates a directory and its missing parents; true when it exists afterwards.
  virtual bool CreateDirectories(const std::string& dir) = 0;

  // The process-wide DiskFileSystem.
  static FileSystem& Disk();
};

class DiskFileSystem final : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, std::string_view data) override;
  bool Sync(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool SyncDirectory(const std::string& dir) override;
  bool CreateDirectories(const std::string& dir) override;
};

// Files in memory, for tests. Mutating operations are WriteFile, Sync, Rename, CopyFile, Remove
// and SyncDirectory; directories are not modelled (CreateDirectories always succeeds, uncounted).
class MemoryFileSystem final : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, std::string_view data) override;
  bool Sync(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool SyncDirectory(const std::string& dir) override;
  bool CreateDirectories(const std::string& dir) override;

  // Power loss: lets `count` more mutating operations succeed, then every later one fails and
  // changes nothing.
  void CrashAfter(int count);
  // The device is back up: mutating operations work again.
  void Recover();
  // Makes the next WriteFile store only the first half of its data and fail.
  void TearNextWrite();
  // Mutating operations that have succeeded since construction.
  int mutation_count() const { return mutations_; }

 private:
  // True while mutating operations may still succeed.
  bool PowerOn() const { return !remaining_ || *remaining_ > 0; }
  // Counts one succeeded mutating operation against the budget; answers true.
  bool Done();

  std::map<std::string, std::string, std::less<>> files_;
  std::optional<int> remaining_;
  bool tear_next_write_ = false;
  int mutations_ = 0;
};

}  // namespace engine
