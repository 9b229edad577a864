// FileIo: the few file operations a save file needs to be written out safely. The save file never
// touches the disk except through one of these, so a host can hand it its own file layer (the
// engine's, which tests can cut the power on) and a plain build uses PosixFileIo. Every operation
// answers success or an empty optional and never throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace savefile {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // The whole content of a file; empty when it is missing or cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Creates or truncates the file and writes data into it.
  virtual bool WriteFile(const std::string& path, std::string_view data) = 0;
  // Flushes the file's content to the device.
  virtual bool Sync(const std::string& path) = 0;
  // Replaces `to` by `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Writes a durable copy of `from` to `to`, replacing it.
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  // True when a file exists at path.
  virtual bool Exists(const std::string& path) = 0;
  // Flushes a folder's entries, so a finished rename survives a power cut.
  virtual bool SyncDirectory(const std::string& dir) = 0;
  // Creates a folder and its missing parents; true when it exists afterwards.
  virtual bool CreateDirectories(const std::string& dir) = 0;
};

}  // namespace savefile
