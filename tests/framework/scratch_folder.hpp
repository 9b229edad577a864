// ScratchFolder: a fresh folder of its own for one test, made with mkdtemp under the system's
// temporary folder and removed with everything in it when the test ends. Test processes run in
// parallel (and other build trees run the same tests at the same time), so no test of ours writes
// to a fixed path. Used by the framework tests that need real files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace framework_testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringside-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder; empty when it could not be made (the test's own checks then fail on it).
  const std::filesystem::path& path() const { return path_; }
  // The folder as text.
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace framework_testing
