/*
 * Forwards each FileIo operation unchanged to base::PosixFiles, adding no state or path handling.
 */
#include "sdk/savefile/posix_file_io.hpp"

#include "base/posix_files.hpp"

namespace savefile {

std::optional<std::string> PosixFileIo::ReadFile(const std::string& path) { return base::PosixFiles::ReadFile(path); }
bool PosixFileIo::WriteFile(const std::string& path, std::string_view data) {
  return base::PosixFiles::WriteFile(path, data);
}
bool PosixFileIo::Sync(const std::string& path) { return base::PosixFiles::Sync(path); }
bool PosixFileIo::Rename(const std::string& from, const std::string& to) { return base::PosixFiles::Rename(from, to); }
bool PosixFileIo::CopyFile(const std::string& from, const std::string& to) {
  return base::PosixFiles::CopyFile(from, to);
}
bool PosixFileIo::Exists(const std::string& path) { return base::PosixFiles::Exists(path); }
bool PosixFileIo::SyncDirectory(const std::string& dir) { return base::PosixFiles::SyncDirectory(dir); }
bool PosixFileIo::CreateDirectories(const std::string& dir) { return base::PosixFiles::CreateDirectories(dir); }

// The local static is built on first use, and the language makes that thread-safe, so it also
// works while other globals are still being constructed. SaveFile keeps a reference to it when its
// settings give no io.
PosixFileIo& PosixFileIo::Shared() {
  static PosixFileIo io;
  return io;
}

}  // namespace savefile
