/*
 * Exercises a store that holds typed values in memory and puts them into one file on WriteOut. The
 * fixture gives a test its own temporary folder, and Open builds stores there whose error and
 * warning lines land in vectors. The usual path is to fill one store, write it out, and open a
 * second on the same folder to see what survived. Failures are made either by CuttingFileIo, which
 * stops a write-out partway, or by planting broken text with WriteText before an Open.
 * StoreEveryType and ExpectEveryType form a pair and must change together.
 */
#include "sdk/savefile/save_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sdk/savefile/posix_file_io.hpp"

namespace savefile {
namespace {

namespace fs = std::filesystem;

// Passes every call to the disk until `budget` mutating calls have gone through, then fails the
// rest without touching anything: a power cut at any step of a write-out.
class CuttingFileIo final : public FileIo {
 public:
  explicit CuttingFileIo(int budget) : budget_(budget) {}
  // Reading, Exists and CreateDirectories are not charged to the budget. A store can therefore
  // still open and load with a budget of 0, and the step count in the cut test stays at five.
  std::optional<std::string> ReadFile(const std::string& path) override { return disk_.ReadFile(path); }
  bool WriteFile(const std::string& path, std::string_view data) override {
    // Spend has to come first: once it returns false, the && keeps the disk call from running.
    return Spend() && disk_.WriteFile(path, data);
  }
  bool Sync(const std::string& path) override { return Spend() && disk_.Sync(path); }
  bool Rename(const std::string& from, const std::string& to) override { return Spend() && disk_.Rename(from, to); }
  bool CopyFile(const std::string& from, const std::string& to) override {
    return Spend() && disk_.CopyFile(from, to);
  }
  bool Exists(const std::string& path) override { return disk_.Exists(path); }
  bool SyncDirectory(const std::string& dir) override { return Spend() && disk_.SyncDirectory(dir); }
  bool CreateDirectories(const std::string& dir) override { return disk_.CreateDirectories(dir); }

 private:
  // Keeps counting below zero, so after the first refusal the later calls are refused too. A
  // budget of 2 passes two calls and fails the third and those after it.
  bool Spend() { return budget_-- > 0; }
  PosixFileIo disk_;
  int budget_;
};

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char pattern[] = "/tmp/save_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Passing an error_code makes a failed removal report through it instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Leaving io null puts the store on the real disk. The callbacks go in with the settings, so
  // lines reported while the store is opening are caught as well. They capture the fixture, which
  // must outlive the store.
  SaveFile Open(FileIo* io = nullptr) {
    return SaveFile({.folder = folder_,
                     .io = io,
                     .onError = [this](std::string line) { errors_.push_back(std::move(line)); },
                     .onWarning = [this](std::string line) { warnings_.push_back(std::move(line)); }});
  }
  std::string PathOf(const std::string& file) const { return folder_ + "/" + file; }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // following Open reads it.
  void WriteText(const std::string& file, const std::string& text) const { std::ofstream(PathOf(file)) << text; }
  std::string ReadText(const std::string& file) const {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(PathOf(file));
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string folder_;
  std::vector<std::string> errors_, warnings_;
};

template <class T>
T Read(const SaveFile& file, std::string_view key) {
  // The fallback T{} could equal a stored value, such as false, so the status is what proves that
  // the key was found.
  LoadResult<T> result = file.Load<T>(key, T{});
  EXPECT_EQ(result.status, LoadStatus::Ok) << key << ": " << result.error;
  return result.value;
}

// Stores one value of every type the framework keeps, with values at the edges of their ranges.
void StoreEveryType(SaveFile& file) {
  file.Save("flag", true);
  // The smallest int32, written as a subtraction because 2147483648 does not fit an int literal.
  file.Save("days", std::int32_t{-2147483647 - 1});
  // This is 2^53 + 1; a trip through a double would bring back 9007199254740992.
  file.Save("first_open", std::int64_t{9007199254740993});  // not exact as a double
  file.Save("day", DateTime::FromCivil(2024, 2, 29, 0, 0, 0, DateTimeKind::Local));
  file.Save("keys", std::vector<std::string>{"a", "", "ü"});
  file.Save("empty_keys", std::vector<std::string>{});
  // Text that looks like a number must come back as text.
  file.Save("text", std::string("5"));
  file.Save("session", SessionRecord{DateTime::FromCivil(2024, 1, 1, 23, 50, 0, DateTimeKind::Utc),
                                     DateTime::FromCivil(2024, 1, 2, 0, 20, 0, DateTimeKind::Utc), "Europe/Istanbul"});
}

void ExpectEveryType(const SaveFile& file) {
  EXPECT_TRUE(Read<bool>(file, "flag"));
  EXPECT_EQ(Read<std::int32_t>(file, "days"), -2147483647 - 1);
  EXPECT_EQ(Read<std::int64_t>(file, "first_open"), 9007199254740993);
  EXPECT_EQ(Read<DateTime>(file, "day"), DateTime::FromCivil(2024, 2, 29, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(Read<std::vector<std::string>>(file, "keys"), (std::vector<std::string>{"a", "", "ü"}));
  EXPECT_TRUE(Read<std::vector<std::string>>(file, "empty_keys").empty());
  EXPECT_EQ(Read<std::string>(file, "text"), "5");
  SessionRecord session = Read<SessionRecord>(file, "session");
  EXPECT_EQ(session.TimeZoneID, "Europe/Istanbul");
  // From 23:50 to 00:20 on the next day is 30 minutes, so the dates must survive along with the
  // times.
  EXPECT_EQ(session.LastActivityTimeUTC.ticks - session.StartTimeUTC.ticks, 30 * 60 * DateTime::kTicksPerSecond);
  EXPECT_EQ(session.StartTimeUTC.kind, DateTimeKind::Utc);
}

TEST_F(SaveFileTest, EveryTypeKeepsItsValueThroughAWriteOutAndAReopen) {
  {
    SaveFile file = Open();
    StoreEveryType(file);
    ASSERT_TRUE(file.WriteOut());
    EXPECT_EQ(file.path(), PathOf("LocalSave.save"));
  }
  SaveFile reopened = Open();
  ExpectEveryType(reopened);
  EXPECT_EQ(reopened.TypeOf("days"), "std::int32_t");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SaveFileTest, AKeyReadAsAnotherTypeIsAFormatErrorWithTheFallback) {
  SaveFile file = Open();
  file.Save("ConscutiveDays", std::string("three"));
  // 2^40 does not fit an int32. Reading it as one below must give a format error, not a cut-down
  // number.
  file.Save("wide", std::int64_t{1} << 40);
  LoadResult<std::int32_t> days = file.Load<std::int32_t>("ConscutiveDays", 5);
  EXPECT_EQ(days.status, LoadStatus::FormatError);
  EXPECT_EQ(days.value, 5);
  EXPECT_EQ(days.error, "key \"ConscutiveDays\" holds a std::string, not a std::int32_t");
  EXPECT_EQ(file.Load<std::int32_t>("wide", 0).status, LoadStatus::FormatError);
  // An absent key and a key of another type both give the fallback; the status is what tells them
  // apart.
  EXPECT_EQ(file.Load<bool>("absent", true).status, LoadStatus::Missing);
  EXPECT_TRUE(file.Load<bool>("absent", true).value);
  // A later value of another type replaces the first one, type and all.
  file.Save("ConscutiveDays", std::int32_t{3});
  EXPECT_EQ(Read<std::int32_t>(file, "ConscutiveDays"), 3);
}

TEST_F(SaveFileTest, TheBytesOfOneStoreRestoreTheSameContentInAnother) {
  SaveFile source = Open();
  StoreEveryType(source);
  std::vector<std::uint8_t> bytes = source.ReadAllBytes();

  SaveFile::Settings settings;
  settings.folder = folder_ + "/other";
  SaveFile target(settings);
  // A key that the bytes do not contain: its absence afterwards shows that WriteAllBytes replaces
  // the content and does not merge into it.
  target.Save("stale", true);
  ASSERT_TRUE(target.WriteAllBytes(bytes));
  ExpectEveryType(target);
  EXPECT_FALSE(target.KeyExists("stale"));
  // Writing the restored content out again gives identical bytes, so the format must stay
  // repeatable for equal content.
  EXPECT_EQ(target.ReadAllBytes(), bytes);
}

TEST_F(SaveFileTest, BytesThatDoNotParseAreReportedAndChangeNothing) {
  SaveFile file = Open();
  file.Save("flag", true);
  // The rows are empty input, a cut object, a wrong top-level type, a version other than 1, and an
  // entry that is a bare number. The last two are valid JSON and fail on their content.
  for (std::string bad : {"", "{", "[]", "{\"version\":2,\"entries\":{}}", "{\"version\":1,\"entries\":{\"k\":1}}"}) {
    SCOPED_TRACE(bad);
    errors_.clear();
    EXPECT_FALSE(file.WriteAllBytes(std::vector<std::uint8_t>(bad.begin(), bad.end())));
    EXPECT_EQ(errors_.size(), 1u);
    // The value saved before is still there, so bad input must be rejected before the current
    // content is given up.
    EXPECT_TRUE(Read<bool>(file, "flag"));
  }
}

TEST_F(SaveFileTest, ValuesReachTheDiskOnlyAtWriteOut) {
  {
    SaveFile file = Open();
    file.Save("flag", true);
    EXPECT_FALSE(fs::exists(file.path()));
    EXPECT_TRUE(file.dirty());
  }  // dropped without a write-out, as a crash would
  SaveFile reopened = Open();
  EXPECT_FALSE(reopened.KeyExists("flag"));
  EXPECT_FALSE(reopened.dirty());
}

TEST_F(SaveFileTest, AWriteOutKeepsThePreviousFileAsTheBackup) {
  SaveFile file = Open();
  file.Save("n", std::int32_t{1});
  ASSERT_TRUE(file.WriteOut());
  std::string first = ReadText("LocalSave.save");
  file.Save("n", std::int32_t{2});
  ASSERT_TRUE(file.WriteOut());
  // The backup is the earlier file byte for byte, here the one with n = 1, while the main file
  // holds 2.
  EXPECT_EQ(ReadText("LocalSave.save.bak"), first);
  EXPECT_FALSE(fs::exists(PathOf("LocalSave.save.tmp")));
}

TEST_F(SaveFileTest, AWriteOutCutAtAnyStepLeavesTheOldOrTheNewContent) {
  {
    SaveFile file = Open();
    file.Save("n", std::int32_t{1});
    ASSERT_TRUE(file.WriteOut());
    file.Save("n", std::int32_t{2});
    ASSERT_TRUE(file.WriteOut());  // so the cut write-outs below also have a backup to keep
  }
  // A full write-out takes five mutating steps: temp write, temp sync, backup copy, rename, folder sync.
  for (int budget = 0; budget <= 5; ++budget) {
    SCOPED_TRACE(budget);
    // Lives outside the inner block because the store holds a pointer to it.
    CuttingFileIo cutting(budget);
    {
      SaveFile file = Open(&cutting);
      file.Save("n", std::int32_t{100 + budget});
      file.WriteOut();
    }
    // Drops the report of the cut write-out, so the check below covers the reopening alone.
    errors_.clear();
    SaveFile reopened = Open();
    std::int32_t n = Read<std::int32_t>(reopened, "n");
    // With budget 3 the temp write, sync and backup copy pass but the rename fails, so n is still
    // 102 from the round before. With budget 4 the rename has happened and n is 104. Budget 0 has
    // no earlier round and finds the 2 written at the start.
    EXPECT_TRUE(n == 100 + budget || n == 100 + budget - 1 || (budget == 0 && n == 2)) << n;
    EXPECT_TRUE(errors_.empty());
    // Put the reference state back for the next budget.
    reopened.Save("n", std::int32_t{100 + budget});
    ASSERT_TRUE(reopened.WriteOut());
  }
}

TEST_F(SaveFileTest, AFailedWriteOutIsReportedAndStaysPending) {
  CuttingFileIo cutting(0);
  SaveFile file = Open(&cutting);
  file.Save("flag", true);
  EXPECT_FALSE(file.WriteOut());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "savefile: could not write " + PathOf("LocalSave.save") + " (writing the temp file failed)");
  // Still dirty, so the value is not taken as stored and a later WriteOut has something to write.
  EXPECT_TRUE(file.dirty());
}

TEST_F(SaveFileTest, AFileThatDoesNotParseIsKeptAsideAndAFreshStoreStarts) {
  WriteText("LocalSave.save", "{\"version\":1,\"entries\":{\"flag\":{\"type\":\"bool\",");
  SaveFile file = Open();
  // Opening alone reports the problem; no key has been read yet.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "savefile: " + PathOf("LocalSave.save") + " does not parse (not valid JSON); starting a fresh store");
  EXPECT_TRUE(file.GetKeys().empty());
  EXPECT_EQ(ReadText("LocalSave.save.broken"), "{\"version\":1,\"entries\":{\"flag\":{\"type\":\"bool\",");

  // The next write-out leaves the broken copy alone, also when a second broken file follows.
  file.Save("flag", false);
  ASSERT_TRUE(file.WriteOut());
  WriteText("LocalSave.save", "garbage");
  SaveFile again = Open();
  // The name ending in .broken is taken, so the second copy gets .1 and the first one survives.
  EXPECT_EQ(ReadText("LocalSave.save.broken.1"), "garbage");
  EXPECT_TRUE(fs::exists(PathOf("LocalSave.save.broken")));
}

TEST_F(SaveFileTest, AFileThatDoesNotParseFallsBackToTheBackupWhenThereIsOne) {
  {
    // Two write-outs leave n = 2 in the main file and n = 1 in the backup, so reading 1 below
    // proves where the value came from.
    SaveFile file = Open();
    file.Save("n", std::int32_t{1});
    ASSERT_TRUE(file.WriteOut());
    file.Save("n", std::int32_t{2});
    ASSERT_TRUE(file.WriteOut());
  }
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Far past the limit of 64 levels. The row inside an entry closes all its brackets, so it is
  // rejected for its depth and not as broken JSON.
  const std::string deep(100000, '[');
  const Case cases[] = {
      {"cut short", "[1,2", "not valid JSON"},
      {"deep, never closed", deep, "nested deeper than 64 levels"},
      {"deep inside an entry",
       R"({"version":1,"entries":{"n":{"type":"int","value":)" + deep + std::string(100000, ']') + "}}}",
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("LocalSave.save", c.text);
    // Frees the plain name, or this case's copy would go to a numbered one and the check on its
    // text would read the copy from the case before.
    fs::remove(PathOf("LocalSave.save.broken"));
    errors_.clear();
    SaveFile file = Open();
    EXPECT_EQ(errors_, std::vector<std::string>{"savefile: " + PathOf("LocalSave.save") + " does not parse (" +
                                                c.reason + "); using the backup " + PathOf("LocalSave.save.bak")});
    // Nothing in the loop writes out, so the same backup serves all the cases.
    EXPECT_EQ(Read<std::int32_t>(file, "n"), 1);
    EXPECT_EQ(ReadText("LocalSave.save.broken"), c.text);
    // The content taken from the backup has not been written to the main file yet, so the store
    // counts it as pending.
    EXPECT_TRUE(file.dirty());
  }
}

}  // namespace
}  // namespace savefile
