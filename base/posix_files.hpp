// PosixFiles: the one real-disk file layer, through POSIX calls with paths used as given. The
// engine's DiskFileSystem and the save-file library's PosixFileIo both forward to it, so the steps
// that make a write survive a power cut (temp file, fsync, rename, folder fsync) live in one place.
// Every operation answers success or an empty optional and never throws; interrupted system calls
// (EINTR) are retried. Stateless, so safe from any thread as far as the files themselves allow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

class PosixFiles {
 public:
  PosixFiles() = delete;

  // The whole content of a file; empty when it is missing or cannot be read.
  static std::optional<std::string> ReadFile(const std::string& path);
  // Creates or truncates the file and writes data into it (not flushed to the device).
  static bool WriteFile(const std::string& path, std::string_view data);
  // Flushes the file's content to the device.
  static bool Sync(const std::string& path);
  // Replaces `to` by `from` in one step: a reader sees the old file or the new one, never neither.
  static bool Rename(const std::string& from, const std::string& to);
  // Writes `data` to `path` so that a reader, even after a power cut, finds the old content or the
  // new one and never a torn file: written to `path`.tmp, flushed, renamed over `path`, and the
  // folder flushed so the rename itself is on the device.
  static bool ReplaceFile(const std::string& path, std::string_view data);
  // A durable copy of `from` under `to`, made with ReplaceFile so a cut never leaves half a copy.
  static bool CopyFile(const std::string& from, const std::string& to);
  // Deletes a file; false when it was not there.
  static bool Remove(const std::string& path);
  // True when a file (or folder) exists at path.
  static bool Exists(const std::string& path);
  // Flushes a folder's entries, so a finished rename survives a power cut; "" is the current folder.
  static bool SyncDirectory(const std::string& dir);
  // Creates a folder and its missing parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& dir);

  // The browser build keeps the data folder in memory and copies it to the browser's storage when
  // told that a write is complete. The hook is told after every successful Sync and SyncDirectory
  // (a replace ends with one), and by the writers that append to their files themselves through
  // NotifyDurable. Process-wide, null by default (the desktop needs no copy); safe from any thread,
  // so the hook must be too. It may be told while a writer holds its own lock, so it should only
  // take note (the copy comes later) and never write through PosixFiles itself.
  using DurableHook = void (*)();
  static void SetDurableHook(DurableHook hook);
  // Tells the hook, if there is one, that a write into the data folder is complete.
  static void NotifyDurable();
};

}  // namespace base
