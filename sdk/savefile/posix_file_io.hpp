// PosixFileIo: FileIo on the real disk, through base::PosixFiles (the same disk layer the engine's
// file system uses), paths used as given. The save file uses it when its owner hands it no file
// layer of its own.
#pragma once

#include "sdk/savefile/file_io.hpp"

namespace savefile {

class PosixFileIo final : public FileIo {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, std::string_view data) override;
  bool Sync(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  bool SyncDirectory(const std::string& dir) override;
  bool CreateDirectories(const std::string& dir) override;

  // The process-wide instance (it has no state).
  static PosixFileIo& Shared();
};

}  // namespace savefile
