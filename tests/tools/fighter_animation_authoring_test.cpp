// FighterAnimationAuthoring: the committed controllers under content/animation/ are exactly what
// the animation tables make, and the file layout reads back as the same document.
#include "tools/animation_authoring/fighter_animation_authoring.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/animation_authoring/controller_format.hpp"

namespace {

using nlohmann::json;

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The 1-based line where `a` and `b` first differ.
int FirstDifferentLine(const std::string& a, const std::string& b) {
  // The mismatch search stops at the end of the shorter text, so differing lengths are fine. The
  // line is one more than the newlines before that point: "a\nb" against "a\nc" gives 2.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return 1 + int(std::count(a.begin(), ia, '\n'));
}

// A folder of its own for one test, removed afterwards (ctest runs tests side by side).
class FreshFolder {
 public:
  FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringside-animation-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the name is kept only once the folder
    // exists. On failure path_ stays empty, which the tests assert against before using it.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~FreshFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(FighterAnimationAuthoring, CommittedControllersAreWhatTheTablesMake) {
  FreshFolder out;
  ASSERT_FALSE(out.path().empty());
  ASSERT_TRUE(FighterAnimationAuthoring::WriteFiles(out.path()));
  for (const auto& file : FighterAnimationAuthoring::Files()) {
    SCOPED_TRACE(file.name);
    const std::string committedPath = std::string(RINGSIDE_CONTENT_DIR) + "/animation/" + file.name;
    ASSERT_TRUE(std::filesystem::exists(committedPath)) << committedPath << " is missing";
    const std::string committed = ReadAll(committedPath);
    const std::string made = ReadAll(out.path() + "/" + file.name);
    // Without this, two files that both read as empty would count as equal.
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(committed == made) << "content/animation/" << file.name
                                   << " differs from what the animation tables make (first at line "
                                   << FirstDifferentLine(committed, made)
                                   << "); run `make regenerate-animation` and commit the result";
  }
}

TEST(FighterAnimationAuthoring, FormatReadsBackAsTheSameDocument) {
  for (const auto& file : FighterAnimationAuthoring::Files()) {
    SCOPED_TRACE(file.name);
    // Built once and kept, so the parsed text is compared with the very document it was printed
    // from.
    const json built = file.build();
    EXPECT_EQ(json::parse(ControllerFormat::Text(built)), built);
  }
}

TEST(FighterAnimationAuthoring, AFolderThatCannotBeMadeIsRefused) {
  FreshFolder out;
  ASSERT_FALSE(out.path().empty());
  // An ordinary file stands where a parent folder would have to be, so creating the folder fails
  // whatever permissions the test runs with.
  const std::string blocker = out.path() + "/file";
  std::ofstream(blocker) << "not a folder";
  EXPECT_FALSE(FighterAnimationAuthoring::WriteFiles(blocker + "/animation"));
}

}  // namespace
