// The framework's folders build up in the order core < ui < ads < services: each includes only the
// folders before it, so services may use the ads and the UI, but never the other way round. Read from the
// source tree, so a new include that breaks the order fails here rather than in a later merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The framework's source folder, next to the content folder the build names.
fs::path FrameworkDir() { return fs::path(RINGSIDE_CONTENT_DIR).parent_path() / "framework"; }

// "file: include" for every include of `folder`'s files that names one of `forbidden`.
std::vector<std::string> ForbiddenIncludes(const std::string& folder, const std::vector<std::string>& forbidden) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(FrameworkDir() / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#include", 0) != 0) continue;
      for (const std::string& other : forbidden) {
        if (line.find("\"framework/" + other + "/") != std::string::npos) {
          found.push_back(entry.path().filename().string() + ": " + line);
        }
      }
    }
  }
  return found;
}

TEST(FrameworkLayeringTest, EachFolderIncludesOnlyTheOnesBeforeIt) {
  ASSERT_TRUE(fs::is_directory(FrameworkDir() / "core")) << FrameworkDir();
  ASSERT_TRUE(fs::is_directory(FrameworkDir() / "ui")) << FrameworkDir();
  EXPECT_EQ(ForbiddenIncludes("core", {"ui", "ads", "services"}), std::vector<std::string>{});
  EXPECT_EQ(ForbiddenIncludes("ui", {"ads", "services"}), std::vector<std::string>{});
  EXPECT_EQ(ForbiddenIncludes("ads", {"services"}), std::vector<std::string>{});
}

}  // namespace
