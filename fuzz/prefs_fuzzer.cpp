// The preference store's file (prefs.json) from any bytes, through the memory file system: what
// loads and saves must load again to the very same file, without a skipped key.
#include <fmt/format.h>

#include "engine/file_system.hpp"
#include "engine/prefs.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

// Loads `text` as prefs.json in a fresh folder and saves it again; the file written.
std::string LoadAndSave(std::string_view text, std::vector<std::string>& lines) {
  engine::MemoryFileSystem fs;
  fs.WriteFile("data/prefs.json", text);
  engine::PrefsStore store(fs, "data");
  std::optional<std::string> saved;
  lines = fuzz::Logged([&] {
    store.Load();
    fuzz::Require(store.Save(), "a save to the memory file system succeeds");
    saved = fs.ReadFile("data/prefs.json");
  });
  fuzz::Require(saved.has_value(), "a save leaves prefs.json");
  return *saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  const std::string first = LoadAndSave(fuzz::Text(data, size), lines);
  const std::string second = LoadAndSave(first, lines);
  fuzz::RequireSame("the file saved and the file saved after loading it", first, second);
  fuzz::RequireSame("the log lines of loading a saved file", "", fmt::format("{}", fmt::join(lines, "\n")));
  return 0;
}
