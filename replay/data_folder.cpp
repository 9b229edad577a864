/*
 * Carries a folder's files between disk and memory in both directions, with kMaxDataBytes bounding
 * the byte total each way. Reading walks the directory and yields a list sorted by name; writing
 * first checks the whole list, then creates the files one by one with POSIX calls. No state is
 * kept between calls: a failure comes back as a message in `error` together with an empty optional
 * or false.
 */
#include "replay/data_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/folder_lock.hpp"

namespace replay {

namespace {

// What a run writes beside the game's state and never reads back (the folder's lock, the run's
// log and its predecessors, the services' event journal, which only grows): not part of a replay.
bool Skipped(const std::string& name) {
  // rfind from position 0 is a prefix test: "ringside.log" and "ringside.log.1" are both skipped,
  // "old-ringside.log" is not.
  return name == base::FolderLock::kFileName || name.rfind("ringside.log", 0) == 0 || name.ends_with(".tmp") ||
         name == "analytics.jsonl";
}

}  // namespace

// An empty list and nullopt mean different things: the first is a valid start without files, the
// second a failure that `error` explains.
std::optional<std::vector<DataFile>> CaptureDataFolder(const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<DataFile> files;
  std::error_code code;
  fs::directory_iterator it(folder, code);
  if (code) {
    // A folder not made yet starts empty.
    if (code == std::errc::no_such_file_or_directory) return files;
    error = "cannot read the data folder " + folder + ": " + code.message();
    return std::nullopt;
  }
  std::size_t total = 0;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink(code) || !entry.is_regular_file(code) || Skipped(name)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this line from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      error = "cannot read " + entry.path().string();
      return std::nullopt;
    }
    total += bytes.size();
    if (total > kMaxDataBytes) {
      error = "the data folder " + folder + " holds more than a replay keeps (" + std::to_string(kMaxDataBytes >> 20) +
              " MiB); record on a smaller one (--data-dir)";
      return std::nullopt;
    }
    files.push_back({name, std::move(bytes)});
  }
  // Directory iteration has no specified order; sorting makes the result independent of it.
  std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
  return files;
}

// The explicit ASCII ranges keep the test independent of the locale: "save_1.json" passes, while
// "a/b" fails on its slash.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// All names and the total are checked before the first file is created, so a refused list leaves
// the folder untouched. A name listed twice fails at its second open, because of O_EXCL.
bool RestoreDataFolder(const std::vector<DataFile>& files, const std::string& folder, std::string& error) {
  std::size_t total = 0;
  for (const DataFile& file : files) {
    total += file.bytes.size();
    if (!IsPlainFileName(file.name)) {
      error = "the replay names a data file \"" + file.name + "\" that is not a plain file name";
      return false;
    }
  }
  if (total > kMaxDataBytes) {
    error = "the replay's data folder is larger than a replay keeps";
    return false;
  }
  for (const DataFile& file : files) {
    const std::string path = folder + "/" + file.name;
    // O_EXCL and O_NOFOLLOW: never over an existing file, never through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    std::size_t done = 0;
    // write may take only part of the data: if 4 of 10 bytes go out, the next call starts at
    // offset 4 with 6 left. An empty file skips the loop but has already been created by the open.
    while (done < file.bytes.size()) {
      const ssize_t n = ::write(fd, file.bytes.data() + done, file.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  return true;
}

}  // namespace replay
