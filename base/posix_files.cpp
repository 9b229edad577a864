#include "base/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace base {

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
  // Closes now and answers whether the close reported no error (a late write error shows here).
  bool Close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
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

std::atomic<PosixFiles::DurableHook> durableHook{nullptr};

// Passes a successful flush on to the hook.
bool Durable(bool synced) {
  if (synced) PosixFiles::NotifyDurable();
  return synced;
}

// The folder holding `path`, as SyncDirectory takes it.
std::string ParentOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

}  // namespace

std::optional<std::string> PosixFiles::ReadFile(const std::string& path) {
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
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

bool PosixFiles::WriteFile(const std::string& path, std::string_view data) {
  Fd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (f.fd < 0) return false;
  while (!data.empty()) {
    ssize_t n = ::write(f.fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return f.Close();
}

// Linux flushes through a read-only descriptor, which also works for read-only files.
bool PosixFiles::Sync(const std::string& path) { return Durable(FsyncPath(path, O_RDONLY)); }

bool PosixFiles::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFiles::ReplaceFile(const std::string& path, std::string_view data) {
  const std::string tmp = path + ".tmp";
  return WriteFile(tmp, data) && Sync(tmp) && Rename(tmp, path) && SyncDirectory(ParentOf(path));
}

bool PosixFiles::CopyFile(const std::string& from, const std::string& to) {
  std::optional<std::string> data = ReadFile(from);
  return data && ReplaceFile(to, *data);
}

bool PosixFiles::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PosixFiles::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool PosixFiles::SyncDirectory(const std::string& dir) {
  return Durable(FsyncPath(dir.empty() ? std::string(".") : dir, O_RDONLY | O_DIRECTORY));
}

bool PosixFiles::CreateDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // errno carries the reason to callers that tell the player why a save failed.
  const int cause = error.value();
  if (std::filesystem::is_directory(dir, error)) return true;
  errno = cause != 0 ? cause : ENOTDIR;
  return false;
}

void PosixFiles::SetDurableHook(DurableHook hook) { durableHook.store(hook); }

void PosixFiles::NotifyDurable() {
  if (DurableHook hook = durableHook.load()) hook();
}

}  // namespace base
