// One game per data folder: a second lock on a held folder is refused and names the holder's pid,
// whether the holder is this process or another, and the folder is free again once the holder
// lets go or ends.
#include "base/folder_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace base {
namespace {

class FolderLockTest : public ::testing::Test {
 protected:
  FolderLockTest() {
    char pattern[] = "/tmp/folder_lock_test_XXXXXX";
    root_ = ::mkdtemp(pattern) ? pattern : "";
  }
  ~FolderLockTest() override {
    std::error_code error;
    if (!root_.empty()) std::filesystem::remove_all(root_, error);
  }
  std::string root_;
};

TEST_F(FolderLockTest, ASecondLockInTheSameProcessIsRefusedUntilTheFirstGoes) {
  ASSERT_FALSE(root_.empty());
  FolderLock first, second;
  ASSERT_EQ(first.Acquire(root_), FolderLock::Result::Locked) << first.error();
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.Acquire(root_), FolderLock::Result::InUse);
  EXPECT_FALSE(second.held());
  EXPECT_EQ(second.holderPid(), ::getpid());
  EXPECT_EQ(second.error(), root_ + " is in use by process " + std::to_string(::getpid()));

  first.Release();
  EXPECT_EQ(second.Acquire(root_), FolderLock::Result::Locked) << second.error();
}

// The holder is another process: it is named while it holds the folder, and its end (a kill, so
// nothing of its own releases anything) frees the folder.
TEST_F(FolderLockTest, AnotherProcessHoldsTheFolderUntilItEnds) {
  ASSERT_FALSE(root_.empty());
  int ready[2], stay[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stay), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock;
    const char answer = lock.Acquire(root_) == FolderLock::Result::Locked ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
    char ignored;
    while (::read(stay[0], &ignored, 1) < 0) {
    }
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  FolderLock mine;
  EXPECT_EQ(mine.Acquire(root_), FolderLock::Result::InUse);
  EXPECT_EQ(mine.holderPid(), child);

  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(mine.Acquire(root_), FolderLock::Result::Locked) << mine.error();
  EXPECT_EQ(mine.holderPid(), 0);
  for (int fd : {ready[0], ready[1], stay[0], stay[1]}) ::close(fd);
}

TEST_F(FolderLockTest, AFileWhereTheFolderShouldBeIsAFailureNotAHolder) {
  ASSERT_FALSE(root_.empty());
  const std::string notAFolder = root_ + "/plain-file";
  std::ofstream(notAFolder) << "x";
  FolderLock lock;
  EXPECT_EQ(lock.Acquire(notAFolder), FolderLock::Result::Failed);
  EXPECT_FALSE(lock.held());
  EXPECT_NE(lock.error().find("cannot open the lock file " + notAFolder + "/ringside.lock"), std::string::npos)
      << lock.error();
}

}  // namespace
}  // namespace base
