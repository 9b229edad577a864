#include "engine/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace engine {

namespace {

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool FsyncPath(const std::string& path, int flags) {
  Fd f(::open(path.c_str(), flags | O_CLOEXEC));
  if (f.fd < 0) return false;
  while (::fsync(f.fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

FileSystem& FileSystem::Disk() {
  static DiskFileSystem disk;
  return disk;
}

std::optional<std::string> DiskFileSystem::ReadFile(const std::string& path) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) return std::nullopt;
  std::string data;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(f.fd, buffer, sizeof buffer);
    if (n == 0) return data;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
}

bool DiskFileSystem::WriteFile(const std::string& path, std::string_view data) {
  Fd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (f.fd < 0) return false;
  while (!data.empty()) {
    ssize_t n = ::write(f.fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Linux flushes through a read-only descriptor, which also works for read-only files.
bool DiskFileSystem::Sync(const std::string& path) { return FsyncPath(path, O_RDONLY); }

bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DiskFileSystem::CopyFile(const std::string& from, const std::string& to) {
  std::optional<std::string> data = ReadFile(from);
  return data && WriteFile(to, *data) && Sync(to);
}

bool DiskFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool DiskFileSystem::Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool DiskFileSystem::SyncDirectory(const std::string& dir) {
  return FsyncPath(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY);
}

bool DiskFileSystem::CreateDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return std::filesystem::is_directory(dir, error);
}

// ---------------------------------------------------------------------------------------------

bool MemoryFileSystem::Done() {
  ++mutations_;
  if (remaining_) --*remaining_;
  return true;
}

void MemoryFileSystem::CrashAfter(int count) { remaining_ = count < 0 ? 0 : count; }
void MemoryFileSystem::Recover() { remaining_.reset(); }
void MemoryFileSystem::TearNextWrite() { tear_next_write_ = true; }

std::optional<std::string> MemoryFileSystem::ReadFile(const std::string& path) {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

bool MemoryFileSystem::WriteFile(const std::string& path, std::string_view data) {
  if (!PowerOn()) return false;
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
  return PowerOn() && files_.erase(path) != 0 && Done();
}

bool MemoryFileSystem::Exists(const std::string& path) { return files_.count(path) != 0; }

bool MemoryFileSystem::SyncDirectory(const std::string&) { return PowerOn() && Done(); }

bool MemoryFileSystem::CreateDirectories(const std::string&) { return true; }

}  // namespace engine
