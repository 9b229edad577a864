// FolderLock: one process at a time on a data folder. Two games playing on the same folder would
// both load the same progress and the last one to save would wipe the other's, so the desktop
// runner takes this lock on the folder before the World loads anything and holds it until the
// process ends. The lock is an advisory flock on `ringside.lock` inside the folder, which also
// holds the pid of its holder so a second game can say who has it. flock locks belong to the open
// file, so a second FolderLock on the same folder fails even inside the holding process, and the
// system drops the lock by itself when the holder ends, however it ends.
#pragma once

#include <string>

namespace base {

class FolderLock {
 public:
  enum class Result {
    Locked,   // this FolderLock holds the folder now
    InUse,    // another holder has it; holderPid() says which process when the file tells
    Failed,   // no lock file could be opened (a read-only folder, a file in its place)
  };

  // The lock file's name inside the folder.
  static constexpr const char* kFileName = "ringside.lock";

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Tries once, without waiting, to lock `folder` (which must exist); a lock held before is let
  // go first. After InUse and Failed, error() says why in a sentence.
  Result Acquire(const std::string& folder);
  // Lets the folder go; nothing when none is held.
  void Release();

  bool held() const { return fd_ >= 0; }
  // The pid in the lock file of the holder that refused Acquire; 0 when the file names none.
  int holderPid() const { return holderPid_; }
  const std::string& error() const { return error_; }
  // The lock file's path after an Acquire.
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  int holderPid_ = 0;
  std::string error_;
  std::string path_;
};

}  // namespace base
