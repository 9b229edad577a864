// The real-disk file layer: content survives byte for byte, a replace or copy is all or nothing
// and leaves no temp file behind, every failure is an answer rather than an exception, and the
// durable hook hears of every finished flush and of no failed one.
#include "base/posix_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files. A fatal
// assertion can't be used in a constructor, so a failed setup only leaves root_ empty and each
// test checks that first. Without the check, Path("save.json") would become "/save.json", in the
// root of the file system.
class PosixFilesTest : public ::testing::Test {
 protected:
  PosixFilesTest() {
    char pattern[] = "/tmp/posix_files_test_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array; on
    // failure it returns null and root_ stays empty.
    root_ = ::mkdtemp(pattern) ? pattern : "";
  }
  ~PosixFilesTest() override {
    std::error_code error;
    // The overload taking an error_code is needed here: an exception leaving a destructor would
    // end the whole test program.
    if (!root_.empty()) std::filesystem::remove_all(root_, error);
  }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  std::string root_;
};

TEST_F(PosixFilesTest, KeepsEveryByteAndTruncatesOnRewrite) {
  ASSERT_FALSE(root_.empty());
  // Larger than one read buffer, with every byte value including NUL.
  std::string data;
  // 70000 is 273 full rounds of 256 plus 112, so each byte value occurs at least 273 times and the
  // data ends in the middle of a round.
  for (int i = 0; i < 70000; ++i) data.push_back(static_cast<char>(i % 256));
  const std::string file = Path("data.bin");
  ASSERT_TRUE(PosixFiles::WriteFile(file, data));
  EXPECT_TRUE(PosixFiles::Sync(file));
  EXPECT_EQ(PosixFiles::ReadFile(file), data);

  // Each rewrite is shorter than what it replaces. Without truncation the read would give "short"
  // followed by the tail of the 70000 bytes.
  ASSERT_TRUE(PosixFiles::WriteFile(file, "short"));
  EXPECT_EQ(PosixFiles::ReadFile(file), "short");
  ASSERT_TRUE(PosixFiles::WriteFile(file, ""));
  EXPECT_EQ(PosixFiles::ReadFile(file), "") << "an empty file reads as empty text, not as missing";
}

TEST_F(PosixFilesTest, ReplaceAndCopySwapTheWholeContentAndLeaveNoTempFile) {
  ASSERT_FALSE(root_.empty());
  const std::string target = Path("save.json"), source = Path("source.json");
  ASSERT_TRUE(PosixFiles::WriteFile(target, "a much longer old content"));
  ASSERT_TRUE(PosixFiles::ReplaceFile(target, "new"));
  EXPECT_EQ(PosixFiles::ReadFile(target), "new");
  EXPECT_FALSE(PosixFiles::Exists(target + ".tmp"));

  // The length is 6 + 1 + 5 = 12 and must be given: built from the bare literal, the string would
  // stop at the NUL and hold only "copied".
  ASSERT_TRUE(PosixFiles::WriteFile(source, std::string("copied\0bytes", 12)));
  ASSERT_TRUE(PosixFiles::CopyFile(source, target));
  EXPECT_EQ(PosixFiles::ReadFile(target), std::string("copied\0bytes", 12));
  EXPECT_EQ(PosixFiles::ReadFile(source), std::string("copied\0bytes", 12)) << "the source stays";
  EXPECT_FALSE(PosixFiles::Exists(target + ".tmp"));
}

TEST_F(PosixFilesTest, AFailedReplaceOrCopyKeepsTheOldContent) {
  ASSERT_FALSE(root_.empty());
  const std::string target = Path("save.json");
  ASSERT_TRUE(PosixFiles::WriteFile(target, "old"));
  // A folder where the temp file should go: the write of the new content fails.
  ASSERT_TRUE(PosixFiles::CreateDirectories(target + ".tmp"));
  EXPECT_FALSE(PosixFiles::ReplaceFile(target, "new"));
  EXPECT_EQ(PosixFiles::ReadFile(target), "old");

  // The blocking folder goes first, so that the copy below can fail only because of its missing
  // source.
  std::filesystem::remove(target + ".tmp");
  EXPECT_FALSE(PosixFiles::CopyFile(Path("missing"), target));
  EXPECT_EQ(PosixFiles::ReadFile(target), "old");
  // A replace does not create the parent folder, and the failed attempt must not leave one behind.
  EXPECT_FALSE(PosixFiles::ReplaceFile(Path("no folder/save.json"), "new"));
  EXPECT_FALSE(PosixFiles::Exists(Path("no folder")));
}

TEST_F(PosixFilesTest, OperationsOnWhatIsNotThereAnswerFalse) {
  ASSERT_FALSE(root_.empty());
  const std::string missing = Path("missing"), other = Path("other");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes it, so
  // the file is complete before the checks below use it.
  std::ofstream(Path("plain")) << "a file, not a folder";
  EXPECT_EQ(PosixFiles::ReadFile(missing), std::nullopt);
  // POSIX lets a folder be opened for reading and refuses only the read itself, so a successful
  // open is not enough to call it a file.
  EXPECT_EQ(PosixFiles::ReadFile(root_), std::nullopt) << "a folder is no file";
  EXPECT_FALSE(PosixFiles::Sync(missing));
  EXPECT_FALSE(PosixFiles::Rename(missing, other));
  EXPECT_FALSE(PosixFiles::Remove(missing));
  EXPECT_FALSE(PosixFiles::Exists(missing));
  EXPECT_FALSE(PosixFiles::WriteFile(Path("missing/file"), "x"));
  EXPECT_FALSE(PosixFiles::SyncDirectory(missing));
  EXPECT_FALSE(PosixFiles::SyncDirectory(Path("plain")));
  EXPECT_FALSE(PosixFiles::CreateDirectories(Path("plain/below")));
  // Checked last, because the failed rename above must not have created its destination.
  EXPECT_FALSE(PosixFiles::Exists(other));
}

TEST_F(PosixFilesTest, FoldersAreMadeWithTheirParentsAndFlushed) {
  ASSERT_FALSE(root_.empty());
  EXPECT_TRUE(PosixFiles::CreateDirectories(Path("x/y/z")));
  EXPECT_TRUE(PosixFiles::CreateDirectories(Path("x/y/z"))) << "an existing folder is fine";
  EXPECT_TRUE(PosixFiles::Exists(Path("x/y/z")));
  // The parent path of a bare file name is empty, so an empty path counts as a folder that already
  // exists.
  EXPECT_TRUE(PosixFiles::CreateDirectories(""));
  EXPECT_TRUE(PosixFiles::SyncDirectory(Path("x/y")));
  EXPECT_TRUE(PosixFiles::SyncDirectory("")) << "the current folder";

  const std::string file = Path("x/y/z/file");
  ASSERT_TRUE(PosixFiles::WriteFile(file, "x"));
  ASSERT_TRUE(PosixFiles::Rename(file, Path("x/moved")));
  EXPECT_FALSE(PosixFiles::Exists(file));
  EXPECT_TRUE(PosixFiles::Remove(Path("x/moved")));
  EXPECT_FALSE(PosixFiles::Exists(Path("x/moved")));
}

// What the durable hook saw: how often it was told, and the watched file's content each time.
struct DurableRecord {
  // Hook is a static function without arguments and has no object to write to, so the record is
  // static too. It outlives each test, which is why the fixture clears it.
  static inline std::string watched;
  static inline std::vector<std::optional<std::string>> seen;
  // Reading the file during the call shows which content was in place at that moment; a file that
  // doesn't exist yet is recorded as nullopt.
  static void Hook() { seen.push_back(PosixFiles::ReadFile(watched)); }
};

class DurableHookTest : public PosixFilesTest {
 protected:
  // The base constructor has already run, so root_ is set and Path can be used. The path and the
  // empty record are ready before the hook is installed.
  DurableHookTest() {
    DurableRecord::watched = Path("save.json");
    DurableRecord::seen.clear();
    PosixFiles::SetDurableHook(&DurableRecord::Hook);
  }
  // Runs before the base destructor, so the hook is gone by the time the folder is deleted, and it
  // can't leak into later tests.
  ~DurableHookTest() override { PosixFiles::SetDurableHook(nullptr); }
};

TEST_F(DurableHookTest, IsToldOnceAReplaceIsInPlaceAndNeverForAFailedWrite) {
  ASSERT_FALSE(root_.empty());
  const std::string target = DurableRecord::watched;
  ASSERT_TRUE(PosixFiles::ReplaceFile(target, "new"));
  // Has to be fatal, since back() on an empty vector is undefined.
  ASSERT_FALSE(DurableRecord::seen.empty());
  // Only the last entry is compared. A call made before the rename would find no target and record
  // nullopt, which this test allows.
  EXPECT_EQ(DurableRecord::seen.back(), "new") << "the last word comes after the rename";

  DurableRecord::seen.clear();
  ASSERT_TRUE(PosixFiles::WriteFile(target, "unflushed"));
  EXPECT_TRUE(DurableRecord::seen.empty()) << "a plain write is not durable yet";
  // From here each call fails at a different point: a blocked temp file, a missing parent, a
  // missing file and a missing folder. The record was last cleared before the plain write, so one
  // wrong call from any of them shows in the final check.
  ASSERT_TRUE(PosixFiles::CreateDirectories(target + ".tmp"));
  EXPECT_FALSE(PosixFiles::ReplaceFile(target, "blocked"));
  EXPECT_FALSE(PosixFiles::ReplaceFile(Path("no folder/save.json"), "new"));
  EXPECT_FALSE(PosixFiles::Sync(Path("missing")));
  EXPECT_FALSE(PosixFiles::SyncDirectory(Path("missing")));
  EXPECT_TRUE(DurableRecord::seen.empty());

  PosixFiles::SetDurableHook(nullptr);
  ASSERT_TRUE(PosixFiles::ReplaceFile(Path("other.json"), "x"));
  PosixFiles::NotifyDurable();
  EXPECT_TRUE(DurableRecord::seen.empty()) << "without a hook nothing is called";
}

}  // namespace
}  // namespace base
