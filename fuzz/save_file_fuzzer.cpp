// The save file (LocalSave.save) from any bytes, both as the file on disk and through
// WriteAllBytes: what loads must write out and read back to the very same bytes.
#include <map>

#include <fmt/format.h>

#include "fuzz/fuzz_support.hpp"
#include "sdk/savefile/file_io.hpp"
#include "sdk/savefile/save_file.hpp"

namespace {

// Files in a map; the save file's folder handling is not what is under test here.
class MemoryIo final : public savefile::FileIo {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFile(const std::string& path, std::string_view data) override {
    files[path] = std::string(data);
    return true;
  }
  bool Sync(const std::string&) override { return true; }
  bool Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = std::move(it->second);
    files.erase(from);
    return true;
  }
  bool CopyFile(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = it->second;
    return true;
  }
  bool Exists(const std::string& path) override { return files.count(path) > 0; }
  bool SyncDirectory(const std::string&) override { return true; }
  bool CreateDirectories(const std::string&) override { return true; }

  std::map<std::string, std::string> files;
};

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A save file over `io` whose error and warning lines land in `lines`.
savefile::SaveFile Open(MemoryIo& io, std::vector<std::string>& lines) {
  savefile::SaveFile::Settings settings;
  settings.folder = "data";
  settings.io = &io;
  settings.onError = [&lines](std::string line) { lines.push_back("error: " + line); };
  settings.onWarning = [&lines](std::string line) { lines.push_back("warning: " + line); };
  return savefile::SaveFile(std::move(settings));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);

  // As the file found at start.
  {
    MemoryIo io;
    io.files["data/LocalSave.save"] = std::string(fuzz::Text(data, size));
    std::vector<std::string> lines;
    std::string loaded;
    fuzz::Logged([&] {
      savefile::SaveFile file = Open(io, lines);
      loaded = AsText(file.ReadAllBytes());
      file.Save<int>("FuzzMark", 1);  // something to write out
      fuzz::Require(file.WriteOut(), "a write-out to memory succeeds");
      file.DeleteKey("FuzzMark");
      fuzz::Require(file.WriteOut(), "a second write-out to memory succeeds");
    });
    std::vector<std::string> reopenLines;
    std::string reloaded;
    fuzz::Logged([&] { reloaded = AsText(Open(io, reopenLines).ReadAllBytes()); });
    fuzz::RequireSame("the content loaded and the content read back after writing it out", loaded, reloaded);
    fuzz::RequireSame("the lines of reopening a written file", "", fmt::format("{}", fmt::join(reopenLines, "\n")));
  }

  // Through WriteAllBytes.
  MemoryIo io;
  std::vector<std::string> lines;
  fuzz::Logged([&] {
    savefile::SaveFile file = Open(io, lines);
    if (!file.WriteAllBytes(bytes)) return;
    const std::vector<std::uint8_t> first = file.ReadAllBytes();
    fuzz::Require(file.WriteAllBytes(first), "bytes from ReadAllBytes are taken back");
    fuzz::RequireSame("ReadAllBytes before and after taking its own bytes back", AsText(first),
                      AsText(file.ReadAllBytes()));
  });
  return 0;
}
