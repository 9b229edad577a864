/*
 * Disk calls go straight to base::PosixFiles, while the in-memory version imitates a device that
 * can lose power. Its mutating calls share one pattern: check PowerOn, change files_, then finish
 * through Done, which uses up the budget set by CrashAfter.
 */
#include "engine/file_system.hpp"

#include "base/posix_files.hpp"

namespace engine {

FileSystem& FileSystem::Disk() {
  static DiskFileSystem disk;
  return disk;
}

// The disk itself is base's; this class only makes it injectable next to MemoryFileSystem.
std::optional<std::string> DiskFileSystem::ReadFile(const std::string& path) { return base::PosixFiles::ReadFile(path); }
bool DiskFileSystem::WriteFile(const std::string& path, std::string_view data) {
  return base::PosixFiles::WriteFile(path, data);
}
bool DiskFileSystem::Sync(const std::string& path) { return base::PosixFiles::Sync(path); }
bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  return base::PosixFiles::Rename(from, to);
}
bool DiskFileSystem::CopyFile(const std::string& from, const std::string& to) {
  return base::PosixFiles::CopyFile(from, to);
}
bool DiskFileSystem::Remove(const std::string& path) { return base::PosixFiles::Remove(path); }
bool DiskFileSystem::Exists(const std::string& path) { return base::PosixFiles::Exists(path); }
bool DiskFileSystem::SyncDirectory(const std::string& dir) { return base::PosixFiles::SyncDirectory(dir); }
bool DiskFileSystem::CreateDirectories(const std::string& dir) { return base::PosixFiles::CreateDirectories(dir); }

// ---------------------------------------------------------------------------------------------

bool MemoryFileSystem::Done() {
  // Reached only after a success, so failed calls cost nothing. After CrashAfter(2), two successes
  // take remaining_ from 2 to 0 and PowerOn refuses the third.
  ++mutations_;
  if (remaining_) --*remaining_;
  return true;
}

void MemoryFileSystem::CrashAfter(int count) { remaining_ = count < 0 ? 0 : count; }
// Files, the mutation count and a pending torn write all stay as they were.
void MemoryFileSystem::Recover() { remaining_.reset(); }
void MemoryFileSystem::TearNextWrite() { tear_next_write_ = true; }

std::optional<std::string> MemoryFileSystem::ReadFile(const std::string& path) {
  // Reads skip the power check, so what survived a crash can be inspected before Recover.
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

bool MemoryFileSystem::WriteFile(const std::string& path, std::string_view data) {
  if (!PowerOn()) return false;
  // Tested after the power check, so a write refused for lack of power leaves the tear pending. A
  // torn write of 5 bytes stores 2, and it neither counts as a mutation nor uses budget.
  if (tear_next_write_) {
    tear_next_write_ = false;
    files_[path] = std::string(data.substr(0, data.size() / 2));
    return false;
  }
  files_[path] = std::string(data);
  return Done();
}

bool MemoryFileSystem::Sync(const std::string& path) {
  return PowerOn() && files_.count(path) != 0 && Done();
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (!PowerOn() || it == files_.end()) return false;
  std::string data = std::move(it->second);
  // Erasing before storing keeps the file when from and to are the same path; the other order
  // would delete it.
  files_.erase(it);
  files_[to] = std::move(data);
  return Done();
}

bool MemoryFileSystem::CopyFile(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (!PowerOn() || it == files_.end()) return false;
  files_[to] = it->second;
  return Done();
}

bool MemoryFileSystem::Remove(const std::string& path) {
  // A missing file stops the chain before Done, so it is not counted.
  return PowerOn() && files_.erase(path) != 0 && Done();
}

bool MemoryFileSystem::Exists(const std::string& path) { return files_.count(path) != 0; }

// Changes nothing but still counts, so a crash can be placed at this step too.
bool MemoryFileSystem::SyncDirectory(const std::string&) { return PowerOn() && Done(); }

bool MemoryFileSystem::CreateDirectories(const std::string&) { return true; }

}  // namespace engine
