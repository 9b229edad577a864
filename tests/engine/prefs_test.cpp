/*
 * Checks that saved preferences survive restarts, interrupted saves and damaged files. Most tests
 * run a PrefsStore on a MemoryFileSystem that can fail after a chosen number of changes; the
 * DiskPrefsTest cases use a real folder. States are written by WriteAncient, WriteOld and WriteNew
 * and compared through Describe, which puts their keys into one line, so that a mix of two
 * generations matches neither. The fixture makes its own log router current, which lets the tests
 * compare exact error lines. A save keeps the file it replaces as the backup, and many tests rest
 * on which generation each of the two files holds.
 */
#include "engine/prefs.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_system.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

class RecordingSink final : public LogSink {
 public:
  // Copies the whole entry, level included, so that errors and warnings can be told apart later.
  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  std::vector<LogEntry> entries;
};

// Where a store on the directory "data" keeps its two files. Tests that damage or remove a file
// directly need these to match that directory.
constexpr const char* kMain = "data/prefs.json";
constexpr const char* kBackup = "data/prefs.json.bak";

// Three generations of the player's progress, differing in every key.
void WriteAncient(PrefsStore& s) {
  s.DeleteAll();
  s.SetInt("Coin", 1);
  s.SetString("Name", "Ancient");
}
// Starts from nothing, so the result is the same whatever the store held before.
void WriteOld(PrefsStore& s) {
  s.DeleteAll();
  s.SetInt("Coin", 10);
  s.SetFloat("Sound", 0.5f);
  s.SetString("Name", "Old");
}
// Edits the old state instead of replacing it: two values change, one key goes and one is added.
// The result is the new state only when WriteOld ran before it.
void WriteNew(PrefsStore& s) {
  s.SetInt("Coin", 25);
  s.SetFloat("Sound", 0.1f);
  s.DeleteKey("Name");
  s.SetInt("Level", 3);
}

// Every key the generations use, so two stores compare equal only when they hold the same state.
std::string Describe(const PrefsStore& s) {
  // HasKey decides what is shown, so a missing key reads "-" and cannot be confused with a stored
  // value equal to the default.
  auto show = [&](const char* key, std::string value) { return s.HasKey(key) ? value : std::string("-"); };
  return "Coin=" + show("Coin", std::to_string(s.GetInt("Coin", -1))) +
         " Sound=" + show("Sound", std::to_string(s.GetFloat("Sound", -1.0f))) +
         " Name=" + show("Name", s.GetString("Name", "?")) +
         " Level=" + show("Level", std::to_string(s.GetInt("Level", -1)));
}

// Gives the expected line for a state without touching the files under test: the store is never
// saved or loaded. It starts from the old state, so an empty function yields "Coin=10
// Sound=0.500000 Name=Old Level=-", while WriteAncient wipes that first and yields the ancient
// one.
std::string DescribeAfter(void (*write)(PrefsStore&)) {
  MemoryFileSystem scratch;
  PrefsStore store(scratch, "scratch");
  WriteOld(store);
  write(store);
  return Describe(store);
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  PrefsStoreTest() {
    router_.AddSink(&sink_);
    // The router current before is put back by the destructor, so the thread is not left with a
    // pointer to a router that is gone.
    previous_ = LogRouter::Current();
    LogRouter::SetCurrent(&router_);
  }
  ~PrefsStoreTest() override { LogRouter::SetCurrent(previous_); }

  std::vector<std::string> Lines(LogLevel level) const {
    std::vector<std::string> lines;
    for (const LogEntry& entry : sink_.entries) {
      if (entry.level == level) lines.push_back(entry.message);
    }
    return lines;
  }
  std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }

  // Saves the ancient state and then the old one: prefs.json holds old, the backup ancient.
  static void SaveOldOverAncient(MemoryFileSystem& fs) {
    PrefsStore store(fs, "data");
    WriteAncient(store);
    ASSERT_TRUE(store.Save());
    WriteOld(store);
    // The second save is what turns the ancient file into the backup. A single save would leave no
    // backup behind.
    ASSERT_TRUE(store.Save());
  }

  std::string Loaded(FileSystem& fs, const std::string& directory = "data") {
    // A fresh store each time, so the answer comes from the files and not from the memory of the
    // store that saved them.
    PrefsStore store(fs, directory);
    store.Load();
    return Describe(store);
  }

  MemoryFileSystem fs_;
  RecordingSink sink_;
  LogRouter router_;
  LogRouter* previous_ = nullptr;
};

TEST_F(PrefsStoreTest, ReadsBackEveryValueExactlyAfterSaveAndLoad) {
  const std::vector<float> floats = {0.1f, -0.0f, 1.0f / 3.0f, FLT_MAX, -FLT_MAX, FLT_MIN,
                                     std::numeric_limits<float>::denorm_min(), 123456.789f};
  // The length is given for the string with a NUL inside, 3 + 1 + 6 = 10 bytes; without it the
  // string would end after "nul".
  const std::vector<std::string> strings = {"", "quote \" backslash \\ newline \n tab \t", "Ünïcödé ✓",
                                            std::string("nul\0inside", 10), "\x01\x1f"};
  PrefsStore store(fs_, "data");
  store.SetInt("Min", INT_MIN);
  store.SetInt("Max", INT_MAX);
  // The empty string is a key like any other.
  store.SetInt("", 5);
  store.SetInt("key with spaces", -7);
  for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("Float" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) store.SetString("String" + std::to_string(i), strings[i]);
  // Not UTF-8: saved as the replacement character rather than failing the save.
  store.SetString("Broken", "\xff");
  ASSERT_TRUE(store.Save());

  PrefsStore loaded(fs_, "data");
  loaded.Load();
  EXPECT_EQ(loaded.GetInt("Min"), INT_MIN);
  EXPECT_EQ(loaded.GetInt("Max"), INT_MAX);
  EXPECT_EQ(loaded.GetInt(""), 5);
  EXPECT_EQ(loaded.GetInt("key with spaces"), -7);
  for (size_t i = 0; i < floats.size(); ++i) {
    SCOPED_TRACE(floats[i]);
    // Compares bits, because -0.0f == 0.0f would let a lost sign pass. The default of 99 makes a
    // missing key fail as well.
    EXPECT_EQ(std::bit_cast<uint32_t>(loaded.GetFloat("Float" + std::to_string(i), 99.0f)),
              std::bit_cast<uint32_t>(floats[i]));
  }
  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(loaded.GetString("String" + std::to_string(i)), strings[i]);
  // These three bytes are the UTF-8 form of U+FFFD, the replacement character.
  EXPECT_EQ(loaded.GetString("Broken"), "\xEF\xBF\xBD");
  // Loading fills the store without marking it as changed, so a start alone causes no save.
  EXPECT_FALSE(loaded.dirty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, AnswersTheDefaultWhenAKeyHoldsAnotherType) {
  PrefsStore store(fs_, "data");
  store.SetInt("Coin", 10);
  store.SetFloat("Sound", 0.5f);
  store.SetString("Name", "Rocky");
  store.SetString("Digits", "5");
  struct Case {
    const char* key;
    int as_int;
    float as_float;
    const char* as_string;
  };
  // There is no conversion between types: the int 10 is not read as a float, and the text "5" is
  // not read as a number.
  const Case cases[] = {
      {"Coin", 10, -1.0f, "none"},   {"Sound", -1, 0.5f, "none"}, {"Name", -1, -1.0f, "Rocky"},
      {"Digits", -1, -1.0f, "5"},    {"Missing", -1, -1.0f, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.as_int);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.as_float);
    EXPECT_EQ(store.GetString(c.key, "none"), c.as_string);
  }
}

TEST_F(PrefsStoreTest, DeletesKeysAndReplacesValuesOfAnotherType) {
  PrefsStore store(fs_, "data");
  store.SetInt("Coin", 10);
  store.SetString("Name", "Rocky");
  // A key holds one value of one type, so setting an int takes the place of the string.
  store.SetInt("Name", 3);
  EXPECT_EQ(store.GetString("Name", "none"), "none");
  EXPECT_EQ(store.GetInt("Name"), 3);

  store.DeleteKey("Coin");
  EXPECT_FALSE(store.HasKey("Coin"));
  EXPECT_TRUE(store.HasKey("Name"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Name"));
  // An emptied store must still be written; otherwise the deleted keys would return with the next
  // load.
  ASSERT_TRUE(store.Save());
  PrefsStore loaded(fs_, "data");
  loaded.Load();
  EXPECT_FALSE(loaded.HasKey("Name"));
}

TEST_F(PrefsStoreTest, RefusesNonFiniteFloatsWithAnErrorLine) {
  PrefsStore store(fs_, "data");
  store.SetFloat("Sound", 0.5f);
  // Both refused values leave the earlier 0.5 in place, and each gets its own error line.
  store.SetFloat("Sound", std::nanf(""));
  store.SetFloat("Sound", INFINITY);
  EXPECT_EQ(store.GetFloat("Sound"), 0.5f);
  EXPECT_EQ(Errors(), std::vector<std::string>(2, "Prefs: SetFloat(\"Sound\") refused a non-finite value"));
}

TEST_F(PrefsStoreTest, FlushesOnlyWhenSomethingChanged) {
  PrefsStore store(fs_, "data");
  store.Load();
  // Counts the changes one flush makes to the disk. A clean store has nothing to write and still
  // answers true.
  auto ops_of_flush = [&] {
    int before = fs_.mutation_count();
    EXPECT_TRUE(store.FlushIfDirty());
    return fs_.mutation_count() - before;
  };
  EXPECT_EQ(ops_of_flush(), 0);
  store.SetInt("Coin", 10);
  store.SetFloat("Sound", 0.0f);
  EXPECT_TRUE(store.dirty());
  EXPECT_GT(ops_of_flush(), 0);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(ops_of_flush(), 0);

  // Setting the value already held, or deleting a key that is not there, is no change and causes
  // no save.
  store.SetInt("Coin", 10);
  store.SetFloat("Sound", 0.0f);
  store.DeleteKey("Missing");
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(ops_of_flush(), 0);
  // Equal to 0.0f by ==, but a different value in bits, so it counts as a change. This goes with
  // the exact round trip of floats.
  store.SetFloat("Sound", -0.0f);
  EXPECT_TRUE(store.dirty());
}

TEST_F(PrefsStoreTest, KeepsRetryingAFailingSaveButLogsItOnce) {
  PrefsStore store(fs_, "data");
  store.SetInt("Coin", 10);
  // With no steps allowed, the first change to the disk fails, which is the writing of the temp
  // file.
  fs_.CrashAfter(0);
  // Every frame tries again and fails, yet only the first failure leaves a line in the log.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(store.FlushIfDirty());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Prefs: could not save data/prefs.json (writing the temp file failed)"});
  fs_.Recover();
  // The store stayed dirty through the failures, so the value is still there to be written without
  // being set again.
  EXPECT_TRUE(store.FlushIfDirty());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(Loaded(fs_), Describe(store));
}

// The player hears of a failing save once per streak: the first failure raises the problem, the
// retries of the same streak stay quiet, a save that works clears it and the next failure raises
// it again.
TEST_F(PrefsStoreTest, ReportsAFailingSaveOncePerStreakOfFailures) {
  PrefsStore store(fs_, "data");
  EXPECT_FALSE(store.saveFailing());
  EXPECT_EQ(store.TakeSaveProblem(), std::nullopt);

  store.SetInt("Coin", 10);
  fs_.CrashAfter(0);
  EXPECT_FALSE(store.FlushIfDirty());
  EXPECT_TRUE(store.saveFailing());
  // Taking the problem hands it out once. saveFailing is separate and stays true until a save
  // works.
  EXPECT_EQ(store.TakeSaveProblem(), "writing the temp file failed");
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(store.FlushIfDirty());
  EXPECT_EQ(store.TakeSaveProblem(), std::nullopt);
  EXPECT_TRUE(store.saveFailing());

  fs_.Recover();
  EXPECT_TRUE(store.FlushIfDirty());
  EXPECT_FALSE(store.saveFailing());
  EXPECT_EQ(store.TakeSaveProblem(), std::nullopt);

  store.SetInt("Coin", 11);
  fs_.CrashAfter(0);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.TakeSaveProblem(), "writing the temp file failed");
}

// Power is cut after every possible number of steps of a save. Whatever was on disk before (a good
// file, or a broken file whose backup was loaded), the next start sees the old state or the new
// one in full, never the ancient one, an empty store or a mix.
TEST_F(PrefsStoreTest, AnInterruptedSaveLeavesTheOldOrTheNewStateAtEveryStep) {
  struct Case {
    const char* name;
    bool broken_main;
  };
  // Both expected states are worked out in memory, apart from the disk that is being interrupted.
  const std::string old_state = DescribeAfter([](PrefsStore&) {});
  const std::string new_state = DescribeAfter(WriteNew);
  for (const Case& c : {Case{"after a good save", false}, Case{"after loading the backup", true}}) {
    SCOPED_TRACE(c.name);
    // Builds the disk as it was before the save and the store about to save the new state.
    auto prepare = [&](MemoryFileSystem& fs) {
      SaveOldOverAncient(fs);
      if (c.broken_main) {
        // The copy puts the old state into the backup before the main file is broken. Without it
        // the backup would hold the ancient state, and loading it would not give the old one.
        fs.CopyFile(kMain, kBackup);
        fs.WriteFile(kMain, "{\"version\":1,\"val");
      }
      // The store goes on using fs after this returns, so each caller declares the file system
      // before the store and thereby destroys it after.
      auto store = std::make_unique<PrefsStore>(fs, "data");
      store->Load();
      EXPECT_EQ(Describe(*store), old_state);
      WriteNew(*store);
      return store;
    };
    // A trial save on a disk of its own counts the steps, so the loop below follows the save
    // procedure if its number of steps changes. The count starts after prepare, whose own changes
    // do not belong to the save.
    MemoryFileSystem counting;
    auto counted = prepare(counting);
    const int before = counting.mutation_count();
    ASSERT_TRUE(counted->Save());
    const int steps = counting.mutation_count() - before;

    // Runs up to and including the full count. With n equal to steps nothing is cut off, so that
    // is the one round in which Save must succeed.
    for (int n = 0; n <= steps; ++n) {
      SCOPED_TRACE("power cut after " + std::to_string(n) + " of " + std::to_string(steps) + " steps");
      MemoryFileSystem fs;
      auto store = prepare(fs);
      fs.CrashAfter(n);
      EXPECT_EQ(store->Save(), n == steps);
      // The disk has to work again before the next start, since loading may itself move a broken
      // file aside.
      fs.Recover();
      std::string seen = Loaded(fs);
      EXPECT_TRUE(seen == old_state || seen == new_state) << seen;
      // The two ends are fixed: no step done means the old state, every step done means the new
      // one. In between either is accepted, but nothing else.
      if (n == 0) {
        EXPECT_EQ(seen, old_state);
      }
      if (n == steps) {
        EXPECT_EQ(seen, new_state);
      }
    }
  }
}

TEST_F(PrefsStoreTest, ATornWriteKeepsTheOldStateAndTheNextFlushWritesTheNewOne) {
  SaveOldOverAncient(fs_);
  PrefsStore store(fs_, "data");
  store.Load();
  WriteNew(store);
  // Spoils a single write. It hits the temp file, so prefs.json still holds the old state, and the
  // next flush works without a Recover.
  fs_.TearNextWrite();
  EXPECT_FALSE(store.FlushIfDirty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Prefs: could not save data/prefs.json (writing the temp file failed)"});
  EXPECT_EQ(Loaded(fs_), DescribeAfter([](PrefsStore&) {}));
  EXPECT_TRUE(store.FlushIfDirty());
  EXPECT_EQ(Loaded(fs_), DescribeAfter(WriteNew));
}

TEST_F(PrefsStoreTest, FallsBackToTheBackupWhenTheFileIsBroken) {
  struct Case {
    const char* name;
    std::string content;
    const char* reason;
  };
  // Byte positions count from 1 and may lie one past the end: the file cut in half has 41 bytes
  // and fails at byte 42. Each row rejects the whole file, not one entry, and that includes 1e400,
  // which does not fit a double. The last row is balanced JSON and is still refused, because depth
  // alone is limited to 64 levels.
  const Case cases[] = {
      {"an empty file", "", "not valid JSON at byte 1"},
      {"an array", "[]", "not a JSON object"},
      {"a number for the values", R"({"version":1,"values":5})", "no \"values\" object"},
      {"no values", R"({"version":1})", "no \"values\" object"},
      {"no version", R"({"values":{}})", "not version 1"},
      {"a newer version", R"({"version":2,"values":{}})", "not version 1"},
      {"a version that is text", R"({"version":"1","values":{}})", "not version 1"},
      {"bytes that are not UTF-8", "{\"version\":1,\"values\":{\"N\":\"\xff\xfe\"}}", "not valid JSON at byte 29"},
      {"a file cut in half", R"({"version":1,"values":{"Coin":{"type":"in)", "not valid JSON at byte 42"},
      {"a number beyond any double", R"({"version":1,"values":{"S":{"type":"float","value":1e400}}})",
       "a number is out of range"},
      {"deep nesting, never closed", std::string(100000, '['), "nested deeper than 64 levels"},
      {"deep nesting in a value",
       R"({"version":1,"values":{"Coin":{"type":"int","value":)" + std::string(100000, '[') + std::string(100000, ']') +
           "}}}",
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    SaveOldOverAncient(fs);
    // Makes the backup hold the old state, so falling back to it can be told from falling back to
    // the ancient one.
    fs.CopyFile(kMain, kBackup);
    fs.WriteFile(kMain, c.content);
    // The sink is shared by all rows, so the lines of the row before have to go.
    sink_.entries.clear();
    PrefsStore store(fs, "data");
    store.Load();
    EXPECT_EQ(Describe(store), DescribeAfter([](PrefsStore&) {}));
    EXPECT_EQ(Errors(), std::vector<std::string>{std::string("Prefs: data/prefs.json is unreadable (") + c.reason +
                                                 "); using the backup"});
    // The broken file is kept, and the next save neither overwrites it nor loses the backup's state.
    EXPECT_EQ(fs.ReadFile("data/prefs.json.broken"), c.content);
    store.SetInt("Level", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(fs.ReadFile("data/prefs.json.broken"), c.content);
    // The old state from the backup plus the key set after loading, read back by a fresh store.
    EXPECT_EQ(Loaded(fs), "Coin=10 Sound=0.500000 Name=Old Level=4");
  }
}

// Renames away from prefs.json fail, as for something there that cannot be moved.
class PinnedMainFileSystem final : public FileSystem {
 public:
  explicit PinnedMainFileSystem(MemoryFileSystem& inner) : inner_(inner) {}
  std::optional<std::string> ReadFile(const std::string& path) override { return inner_.ReadFile(path); }
  bool WriteFile(const std::string& path, std::string_view data) override { return inner_.WriteFile(path, data); }
  bool Sync(const std::string& path) override { return inner_.Sync(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    // The refused rename never reaches the inner file system, so the file stays exactly as it was.
    // Renames from other paths, such as the temp file, still go through.
    return from != kMain && inner_.Rename(from, to);
  }
  bool CopyFile(const std::string& from, const std::string& to) override { return inner_.CopyFile(from, to); }
  bool Remove(const std::string& path) override { return inner_.Remove(path); }
  bool Exists(const std::string& path) override { return inner_.Exists(path); }
  bool SyncDirectory(const std::string& dir) override { return inner_.SyncDirectory(dir); }
  bool CreateDirectories(const std::string& dir) override { return inner_.CreateDirectories(dir); }

 private:
  // Not owned; the inner file system has to outlive this one.
  MemoryFileSystem& inner_;
};

TEST_F(PrefsStoreTest, SaysOnceAtStartWhenABrokenFileCannotBeMovedAside) {
  SaveOldOverAncient(fs_);
  fs_.CopyFile(kMain, kBackup);
  fs_.WriteFile(kMain, "{");
  PinnedMainFileSystem pinned(fs_);
  PrefsStore store(pinned, "data");
  store.Load();
  EXPECT_EQ(Describe(store), DescribeAfter([](PrefsStore&) {}));
  const std::vector<std::string> start = {
      "Prefs: data/prefs.json is unreadable (not valid JSON at byte 2); using the backup",
      "Prefs: could not move data/prefs.json aside to data/prefs.json.broken; progress will not be kept"};
  EXPECT_EQ(Errors(), start);
  store.SetInt("Coin", 11);
  // As long as the broken file sits in its place, every save is refused so that its content is not
  // overwritten. These failures add no lines, because the start has already said that progress
  // will not be kept.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(store.FlushIfDirty());
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(Errors(), start);
  EXPECT_EQ(fs_.ReadFile(kMain), "{");
}

TEST_F(PrefsStoreTest, LoadsTheBackupWhenTheFileIsMissing) {
  SaveOldOverAncient(fs_);
  fs_.Remove(kMain);
  // The backup is one save behind, so the ancient state comes back here. A missing file gives a
  // warning, whereas an unreadable one is an error.
  EXPECT_EQ(Loaded(fs_), DescribeAfter(WriteAncient));
  EXPECT_EQ(Lines(LogLevel::Warning), std::vector<std::string>{"Prefs: data/prefs.json is missing; using the backup"});
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsStoreTest, StartsEmptyWithoutAnyLineWhenThereIsNoFile) {
  PrefsStore store(fs_, "data");
  store.Load();
  EXPECT_EQ(Describe(store), "Coin=- Sound=- Name=- Level=-");
  // Checks all levels, not only errors: a first start with neither file nor backup is a normal
  // case.
  EXPECT_TRUE(sink_.entries.empty());
}

TEST_F(PrefsStoreTest, StartsEmptyAndKeepsTheBrokenFilesAsideWhenNothingIsUsable) {
  struct Case {
    const char* name;
    const char* main;    // nullptr: no file
    const char* backup;  // nullptr: no file
    const char* line;
  };
  const Case cases[] = {
      {"broken file, no backup", "{", nullptr,
       "Prefs: data/prefs.json is unreadable (not valid JSON at byte 2) and there is no backup; starting empty"},
      {"broken file and backup", "{", "[]",
       "Prefs: data/prefs.json is unreadable (not valid JSON at byte 2) and so is the backup (not a JSON "
       "object); starting empty"},
      {"no file, broken backup", nullptr, "[]",
       "Prefs: data/prefs.json is missing and the backup is unreadable (not a JSON object); starting empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    if (c.main) fs.WriteFile(kMain, c.main);
    if (c.backup) fs.WriteFile(kBackup, c.backup);
    sink_.entries.clear();
    PrefsStore store(fs, "data");
    store.Load();
    EXPECT_EQ(Describe(store), "Coin=- Sound=- Name=- Level=-");
    EXPECT_EQ(Errors(), std::vector<std::string>{c.line});
    // A file that was never there leaves nothing aside, so the expected content is then nullopt
    // and not an empty string.
    EXPECT_EQ(fs.ReadFile("data/prefs.json.broken"), c.main ? std::optional<std::string>(c.main) : std::nullopt);
    EXPECT_EQ(fs.ReadFile("data/prefs.json.bak.broken"),
              c.backup ? std::optional<std::string>(c.backup) : std::nullopt);

    // The player goes on from an empty store, and a second breakage does not replace the first.
    store.SetInt("Coin", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Loaded(fs), "Coin=5 Sound=- Name=- Level=-");
    fs.WriteFile(kMain, "garbage");
    fs.Remove(kBackup);
    // Called only for what loading does to the disk, which is to move the garbage aside; the state
    // it returns is not needed.
    Loaded(fs);
    if (c.main) {
      EXPECT_EQ(fs.ReadFile("data/prefs.json.broken"), c.main);
    }
    // When the first broken file already has the plain name, the second one gets ".1". In the row
    // without a main file that name is still free.
    EXPECT_EQ(fs.ReadFile(c.main ? "data/prefs.json.broken.1" : "data/prefs.json.broken"), "garbage");
  }
}

TEST_F(PrefsStoreTest, SkipsBadEntriesWithALineEachAndKeepsTheRest) {
  // Two pairs sit right at the limits of int: 2147483647 and -2147483648 are kept, one step beyond
  // either is skipped. A float entry may be written as the integer 2, and 1e-45 rounds to the
  // smallest float above zero. 1e300 fits a double but not a float, so here only its entry is
  // lost, not the file.
  fs_.WriteFile(kMain, R"({"version":1,"values":{
    "Bare": 5,
    "Big": {"type":"int","value":2147483648},
    "Flag": {"type":"bool","value":true},
    "Fraction": {"type":"int","value":1.5},
    "Good": {"type":"int","value":7},
    "Huge": {"type":"int","value":100000000000000000000000},
    "Max": {"type":"int","value":2147483647},
    "Min": {"type":"int","value":-2147483648},
    "Small": {"type":"int","value":-2147483649},
    "Text": {"type":"float","value":"x"},
    "Tiny": {"type":"float","value":1e-45},
    "Untyped": {"value":1},
    "Wide": {"type":"float","value":1e300},
    "Whole": {"type":"float","value":2},
    "Word": {"type":"string","value":3}}})");
  PrefsStore store(fs_, "data");
  store.Load();
  EXPECT_EQ(store.GetInt("Good"), 7);
  EXPECT_EQ(store.GetInt("Max"), INT_MAX);
  EXPECT_EQ(store.GetInt("Min"), INT_MIN);
  EXPECT_EQ(store.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store.GetFloat("Whole"), 2.0f);
  for (const char* skipped : {"Bare", "Big", "Flag", "Fraction", "Huge", "Small", "Text", "Untyped", "Wide", "Word"}) {
    EXPECT_FALSE(store.HasKey(skipped)) << skipped;
  }
  const std::string prefix = "Prefs: data/prefs.json skips key ";
  // One line for each skipped key, in the order in which the file lists them.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          prefix + "\"Bare\" (not an object with a type and a value)",
                          prefix + "\"Big\" (int value out of range)",
                          prefix + "\"Flag\" (unknown type \"bool\")",
                          prefix + "\"Fraction\" (int value is not an integer)",
                          prefix + "\"Huge\" (int value is not an integer)",
                          prefix + "\"Small\" (int value out of range)",
                          prefix + "\"Text\" (float value is not a number)",
                          prefix + "\"Untyped\" (not an object with a type and a value)",
                          prefix + "\"Wide\" (float value out of range)",
                          prefix + "\"Word\" (string value is not a string)",
                      }));
}

TEST_F(PrefsStoreTest, TheFacadeReachesOnlyTheStoreCurrentOnItsThread) {
  PrefsStore store(fs_, "data");
  // The store is made current for this thread only, and the Prefs calls below then work on it.
  PrefsStore::SetCurrent(&store);
  Prefs::SetInt("Coin", 3);
  Prefs::SetFloat("Sound", 0.5f);
  Prefs::SetString("Name", "Rocky");
  EXPECT_EQ(store.GetInt("Coin"), 3);
  EXPECT_EQ(Prefs::GetFloat("Sound"), 0.5f);
  EXPECT_EQ(Prefs::GetString("Name"), "Rocky");
  EXPECT_TRUE(Prefs::Save());
  Prefs::DeleteKey("Coin");
  EXPECT_FALSE(Prefs::HasKey("Coin"));
  Prefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("Name"));

  std::thread other([&] {
    // The current router also belongs to a thread, so the new thread needs this for its error line
    // to reach the sink.
    LogRouter::SetCurrent(&router_);
    EXPECT_EQ(PrefsStore::Current(), nullptr);
    EXPECT_EQ(Prefs::GetInt("Coin", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("Sound", 0.25f), 0.25f);
    EXPECT_EQ(Prefs::GetString("Name", "none"), "none");
    // Without a store the value is dropped, and the key is still missing right after.
    Prefs::SetInt("Coin", 9);
    EXPECT_FALSE(Prefs::HasKey("Coin"));
    EXPECT_FALSE(Prefs::Save());
  });
  // Joined before the checks below read the log that the other thread wrote to.
  other.join();
  // Cleared before the store goes out of scope, so the thread keeps no pointer to a destroyed
  // store.
  PrefsStore::SetCurrent(nullptr);
  EXPECT_FALSE(store.HasKey("Coin"));
  // Several calls were made without a store, but the complaint appears once.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Prefs used without a World"});
}

// The real disk, in a fresh folder under /tmp whose data folder the first save creates.
class DiskPrefsTest : public PrefsStoreTest {
 protected:
  DiskPrefsTest() {
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal. If it
    // fails, root_ stays empty, and the tests assert on that before touching the disk.
    char pattern[] = "/tmp/prefs_test_XXXXXX";
    root_ = ::mkdtemp(pattern) ? pattern : "";
  }
  ~DiskPrefsTest() override {
    std::error_code error;
    // The overload with an error code does not throw on a failed removal, which matters inside a
    // destructor.
    if (!root_.empty()) std::filesystem::remove_all(root_, error);
  }
  std::string root_;
};

TEST_F(DiskPrefsTest, SavesAndLoadsThroughTheDiskWithABackup) {
  ASSERT_FALSE(root_.empty());
  FileSystem& disk = FileSystem::Disk();
  // Two levels that do not exist yet, with spaces and shell characters in the name: the path must
  // be taken literally.
  const std::string dir = root_ + "/nested data/$(touch x);";
  PrefsStore store(disk, dir);
  store.Load();
  WriteOld(store);
  ASSERT_TRUE(store.Save());
  WriteNew(store);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Loaded(disk, dir), DescribeAfter(WriteNew));
  // A finished save leaves no temp file behind.
  EXPECT_FALSE(disk.Exists(dir + "/prefs.json.tmp"));

  ASSERT_TRUE(disk.Remove(dir + "/prefs.json"));
  // With the main file gone the backup answers, and it holds the first of the two saves.
  EXPECT_EQ(Loaded(disk, dir), DescribeAfter([](PrefsStore&) {}));
  EXPECT_TRUE(Errors().empty());
}

// A directory where prefs.json belongs is kept aside like any broken file, so saving goes on.
TEST_F(DiskPrefsTest, MovesADirectoryInTheFilesPlaceAsideAndKeepsSaving) {
  ASSERT_FALSE(root_.empty());
  FileSystem& disk = FileSystem::Disk();
  for (bool with_backup : {true, false}) {
    SCOPED_TRACE(with_backup ? "with a backup" : "without a backup");
    const std::string dir = root_ + (with_backup ? "/a" : "/b"), main = dir + "/prefs.json";
    {
      PrefsStore store(disk, dir);
      WriteOld(store);
      ASSERT_TRUE(store.Save());
      // A second save keeps the first file as the backup.
      if (with_backup) {
        // The first save had no file to keep, so it made no backup; this one does.
        ASSERT_TRUE(store.Save());
      }
    }
    ASSERT_TRUE(disk.Remove(main));
    // Creates a directory under the name of the file, with something in it, so that the move aside
    // can be seen to take the content along.
    ASSERT_TRUE(disk.CreateDirectories(main + "/inside"));
    sink_.entries.clear();
    PrefsStore store(disk, dir);
    store.Load();
    EXPECT_EQ(Describe(store), with_backup ? DescribeAfter([](PrefsStore&) {}) : "Coin=- Sound=- Name=- Level=-");
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(disk.Exists(main + ".broken/inside"));
    WriteNew(store);
    // With the name free again every save works, and the single error line from loading stays the
    // only one.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(store.Save());
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Loaded(disk, dir), Describe(store));
  }
}

TEST_F(DiskPrefsTest, DiskOperationsReportFailuresInsteadOfThrowing) {
  ASSERT_FALSE(root_.empty());
  DiskFileSystem disk;
  const std::string a = root_ + "/a", b = root_ + "/b";
  // Neither path exists yet, so each operation on them has to fail through its return value.
  EXPECT_EQ(disk.ReadFile(a), std::nullopt);
  EXPECT_FALSE(disk.Sync(a));
  EXPECT_FALSE(disk.Remove(a));
  EXPECT_FALSE(disk.Rename(a, b));
  EXPECT_FALSE(disk.CopyFile(a, b));
  EXPECT_FALSE(disk.WriteFile(root_ + "/missing/a", "x"));
  EXPECT_FALSE(disk.SyncDirectory(root_ + "/missing"));

  ASSERT_TRUE(disk.WriteFile(a, std::string("first\0bytes", 11)));
  // Longer than what replaces it (20 bytes against 11), so any rest of the old content would show
  // up after the rename.
  ASSERT_TRUE(disk.WriteFile(b, "a longer old content"));
  EXPECT_TRUE(disk.Sync(a));
  EXPECT_TRUE(disk.CopyFile(a, root_ + "/c"));
  EXPECT_TRUE(disk.Rename(a, b));
  EXPECT_FALSE(disk.Exists(a));
  EXPECT_EQ(disk.ReadFile(b), std::string("first\0bytes", 11));
  EXPECT_EQ(disk.ReadFile(root_ + "/c"), std::string("first\0bytes", 11));
  EXPECT_TRUE(disk.SyncDirectory(root_));
  EXPECT_TRUE(disk.CreateDirectories(root_ + "/x/y"));
  EXPECT_TRUE(disk.Exists(root_ + "/x/y"));
}

// A folder where the temp file should go: the reason the player is given names the step and
// the system's own words for it.
TEST_F(DiskPrefsTest, AFailedSaveOnDiskGivesTheSystemsReason) {
  ASSERT_FALSE(root_.empty());
  // Opening a directory for writing fails, so the save stops at its first step.
  std::filesystem::create_directories(root_ + "/data/prefs.json.tmp");
  PrefsStore store(FileSystem::Disk(), root_ + "/data");
  store.SetInt("Coin", 1100);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.TakeSaveProblem(), "writing the temp file failed: Is a directory");
}

}  // namespace
}  // namespace engine
