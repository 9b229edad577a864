#include "base/folder_lock.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace base {

namespace {

int OpenLockFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  // A lock file left by an earlier run in a folder that has since turned read-only still locks;
  // only the pid cannot be written then.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int saved = errno;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) errno = saved;
  }
  return fd;
}

// The pid the holder wrote; 0 when the file holds none (yet).
int ReadPid(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  ssize_t got;
  do {
    got = ::pread(fd, text, sizeof(text) - 1, 0);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return pid > 0 && pid <= 0x7fffffff && end != text ? static_cast<int>(pid) : 0;
}

void WritePid(int fd) {
  const std::string text = fmt::format("{}\n", ::getpid());
  if (::ftruncate(fd, 0) != 0) return;
  ssize_t done;
  do {
    done = ::pwrite(fd, text.data(), text.size(), 0);
  } while (done < 0 && errno == EINTR);
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      holderPid_(other.holderPid_),
      error_(std::move(other.error_)),
      path_(std::move(other.path_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    holderPid_ = other.holderPid_;
    error_ = std::move(other.error_);
    path_ = std::move(other.path_);
  }
  return *this;
}

FolderLock::Result FolderLock::Acquire(const std::string& folder) {
  Release();
  holderPid_ = 0;
  error_.clear();
  path_ = folder.empty() ? std::string(kFileName)
                         : folder + (folder.back() == '/' ? "" : "/") + kFileName;
  int fd = OpenLockFile(path_);
  if (fd < 0) {
    error_ = fmt::format("cannot open the lock file {}: {}", path_, std::strerror(errno));
    return Result::Failed;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) {
      holderPid_ = ReadPid(path_);
      error_ = holderPid_ > 0 ? fmt::format("{} is in use by process {}", folder, holderPid_)
                              : fmt::format("{} is in use by another process", folder);
      return Result::InUse;
    }
    error_ = fmt::format("cannot lock {}: {}", path_, std::strerror(cause));
    return Result::Failed;
  }
  fd_ = fd;
  WritePid(fd_);
  return Result::Locked;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  // The pid goes first, so a reader never names a process that no longer holds the folder; the
  // file itself stays, as removing it would race a game that has just opened it.
  if (::ftruncate(fd_, 0) != 0) {
    // A read-only lock file keeps the old pid; the lock itself still goes with the close.
  }
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace base
