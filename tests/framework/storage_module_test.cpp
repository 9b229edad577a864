/*
 * Runs the storage module against a file system in memory that survives a simulated restart. Start
 * throws the current world away without any notification, as a killed process would, and builds a
 * new one on the same files. Values set through the static calls live in memory until the timed
 * write, about a second later, or until focus loss, pause or quit. Most tests therefore set
 * values, trigger or withhold a write, call Start and Initialize again and look at what came back.
 * The file system can also be told to fail, which shows what a broken write leaves behind.
 */
#include "framework/services/storage_module.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::LogLevel;
using Pylon::StorageModule;
using savefile::DateTime;
using savefile::SessionRecord;

// Where the module puts its save under the test settings. The expected log lines and the ".broken"
// copy are built on the same path.
constexpr const char* kSavePath = "/data/LocalSave.save";

// A World on memory files that outlive it, so a test can start the application again.
class StorageModuleTest : public ::testing::Test {
 protected:
  // The first run begins before the test body, but the module is not initialised. Each test does
  // that itself, because some need to act before it.
  StorageModuleTest() { Start(); }

  // A new run of the application on the same files.
  void Start() {
    // The log capture is attached to the world, so it has to go first. The old world is then gone
    // before its successor is built.
    log.reset();
    world.reset();
    engine::World::Settings settings = engine::testing::TestWorld::DefaultSettings();
    // The world gets a pointer to the fixture's files, not files of its own, so their content
    // carries over to the next run.
    settings.fileSystem = &files;
    world = std::make_unique<engine::testing::TestWorld>(settings);
    log = std::make_unique<engine::testing::LogCapture>(world->world());
  }
  // A missing file reads as empty text, so a search in it simply finds nothing.
  std::string SaveText() { return files.ReadFile(kSavePath).value_or(""); }

  // Declared before the world that points to it, and therefore destroyed after it.
  engine::MemoryFileSystem files;
  std::unique_ptr<engine::testing::TestWorld> world;
  std::unique_ptr<engine::testing::LogCapture> log;
};

TEST_F(StorageModuleTest, EveryCallBeforeInitialisationLogsItsLineAndAnswersNeutral) {
  const std::string tail = ": StorageModule is not initialized, make sure you initialize it before calling to it's functions!";
  struct Case {
    const char* line;
    // True if the call answered as though nothing were stored. Setters have no answer, so theirs
    // return true and the log line alone is checked.
    std::function<bool()> neutral;
  };
  // GetValue hands back the caller's fallback, here 5, and the calls with an optional result come
  // back empty.
  const Case cases[] = {
      {"StorageModule->GetValue<T>", [] { return StorageModule::GetValue<std::int32_t>("ConscutiveDays", 5) == 5; }},
      {"StorageModule->SetValue", [] { StorageModule::SetValue("first_open_for_ab", true); return true; }},
      {"StorageModule->HasKey", [] { return !StorageModule::HasKey("SyncedToCloud"); }},
      {"StorageModule->SetSynchronizableKey", [] { StorageModule::SetSynchronizableKey("k"); return true; }},
      {"StorageModule->HasSynchronizableKey", [] { return !StorageModule::HasSynchronizableKey("k"); }},
      {"GetSynchronizableHashSet", [] { return !StorageModule::GetSynchronizableHashSet().has_value(); }},
      {"SetSynchronizableHashSet", [] { StorageModule::SetSynchronizableHashSet({"k"}); return true; }},
      {"StorageModule->ReadSaveAsBytes", [] { return !StorageModule::ReadSaveAsBytes().has_value(); }},
      {"StorageModule->WriteBytesToSave", [] { StorageModule::WriteBytesToSave({'{', '}'}); return true; }},
  };
  // Before anything exists, and after the application quit (the instance is forgotten then).
  for (bool afterQuit : {false, true}) {
    // The second round opens the module and quits before the same calls, so it shows that they
    // behave just as they did before the first opening.
    if (afterQuit) {
      StorageModule::Initialize();
      world->world().NotifyQuit();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (afterQuit ? " after quit" : ""));
      // Each call must leave exactly one line, so the lines of the previous row and of the quit
      // have to go first.
      log->Clear();
      EXPECT_TRUE(c.neutral());
      EXPECT_EQ(log->lines(), std::vector<std::string>{"[error] " + std::string(c.line) + tail});
    }
    EXPECT_FALSE(StorageModule::IsInitialized());
  }
  // Nothing asked before initialisation was stored.
  Start();
  // The setters ran in both rounds and the quit wrote the file. Opening that file again shows that
  // neither round let a value slip in.
  StorageModule::Initialize();
  EXPECT_FALSE(StorageModule::HasKey("first_open_for_ab"));
  EXPECT_FALSE(StorageModule::GetSynchronizableHashSet().has_value());
}

TEST_F(StorageModuleTest, AFirstRunMarksTheSaveInStepWithTheCloudAndAnswersDefaults) {
  StorageModule::Initialize();
  ASSERT_TRUE(StorageModule::IsInitialized());
  EXPECT_EQ(StorageModule::Instance()->gameObject().name(), "StorageModule");
  EXPECT_TRUE(StorageModule::SyncedToCloud());
  EXPECT_FALSE(StorageModule::GetValue<bool>("gdpr_consent_was_shown", false));
  // Without a fallback a missing key answers the zero value of its type: 0 for a number and the
  // smallest date for a DateTime.
  EXPECT_EQ(StorageModule::GetValue<std::int64_t>("custom_first_open_time"), 0);
  EXPECT_EQ(StorageModule::GetValue<DateTime>("LastConsecutiveDay"), DateTime::MinValue());
  EXPECT_EQ(log->CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(StorageModuleTest, InitialisingAgainKeepsTheOpenFileAndItsUnwrittenValues) {
  StorageModule::Initialize();
  // The address is kept to show that the second Initialize leaves the same instance in place
  // instead of building another.
  StorageModule* first = StorageModule::Instance();
  StorageModule::SetValue("ConscutiveDays", std::int32_t{4});
  StorageModule::Initialize();  // reopening would read the file, which does not hold the value yet
  EXPECT_EQ(StorageModule::Instance(), first);
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 4);
}

TEST_F(StorageModuleTest, TypedValuesComeBackAfterARestart) {
  // Begins before midnight and ends after it, so a record that lost its dates would not compare
  // equal.
  const SessionRecord session{DateTime::FromCivil(2024, 5, 1, 23, 50, 0, savefile::DateTimeKind::Utc),
                              DateTime::FromCivil(2024, 5, 2, 0, 20, 0, savefile::DateTimeKind::Utc), "Asia/Tokyo"};
  StorageModule::Initialize();
  StorageModule::SetValue("gdpr_can_send_tenjin", true);
  // The number types are spelled out because the type is stored with the value, and reading it
  // back as another type is a mismatch.
  StorageModule::SetValue("custom_first_open_time", std::int64_t{1714608000});
  StorageModule::SetValue("ConscutiveDays", std::int32_t{3});
  StorageModule::SetValue("LastConsecutiveDay", DateTime::FromCivil(2024, 5, 2));
  StorageModule::SetValue("LastSession", session);
  StorageModule::SetSynchronizableHashSet({"gdpr_can_send_tenjin"});
  // Pausing writes the file. Start sends no notification, so without this line the new run would
  // find none of these values.
  world->world().NotifyPause(true);

  Start();
  StorageModule::Initialize();
  EXPECT_TRUE(StorageModule::GetValue<bool>("gdpr_can_send_tenjin"));
  EXPECT_EQ(StorageModule::GetValue<std::int64_t>("custom_first_open_time"), 1714608000);
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 3);
  EXPECT_EQ(StorageModule::GetValue<DateTime>("LastConsecutiveDay"), DateTime::FromCivil(2024, 5, 2));
  EXPECT_EQ(StorageModule::GetValue<SessionRecord>("LastSession"), session);
  EXPECT_EQ(StorageModule::GetSynchronizableHashSet(), std::vector<std::string>{"gdpr_can_send_tenjin"});
  EXPECT_EQ(log->CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(StorageModuleTest, AValueOfAnotherTypeReadsAsZeroWithTheMismatchLine) {
  StorageModule::Initialize();
  // The text literal is kept as a std::string, as the second log line names it.
  StorageModule::SetValue("ConscutiveDays", "three");
  // The answer is 0 and not the fallback 5: the key exists, so the fallback does not apply, but
  // its value cannot be given as a number.
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays", 5), 0);
  EXPECT_EQ(log->lines(), (std::vector<std::string>{
                              "[error] Storage value ConscutiveDays is not a std::int32_t type",
                              "[error] key \"ConscutiveDays\" holds a std::string, not a std::int32_t"}));
  // Storing again with another type replaces the value, type and all.
  StorageModule::SetValue("ConscutiveDays", std::int32_t{2});
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays", 5), 2);
}

TEST_F(StorageModuleTest, MarkingAKeyTwiceListsItOnceAndAsksForTheCloudOnlyTheFirstTime) {
  // One entry for each request, holding its `force` flag, so the length tells how often the cloud
  // was asked.
  std::vector<bool> requests;
  StorageModule::SetCloudSyncRequest([&](bool force) { requests.push_back(force); });
  StorageModule::Initialize();
  // Before the first key is marked there is no list at all, which the module tells apart from an
  // empty one.
  EXPECT_FALSE(StorageModule::GetSynchronizableHashSet().has_value());
  EXPECT_FALSE(StorageModule::HasSynchronizableKey("gdpr_consent_was_shown"));

  StorageModule::SetSynchronizableKey("gdpr_consent_was_shown");
  // Marking a new key puts the save out of step with the cloud and asks for a sync that is not
  // forced.
  EXPECT_FALSE(StorageModule::SyncedToCloud());
  EXPECT_EQ(requests, std::vector<bool>{false});

  StorageModule::SetSyncedToCloud(true);  // the cloud caught up
  StorageModule::SetSynchronizableKey("gdpr_consent_was_shown");
  // A key already on the list changes nothing, so the save stays in step and no second request
  // goes out. Otherwise each repeated call would start another sync.
  EXPECT_TRUE(StorageModule::SyncedToCloud());
  EXPECT_EQ(requests, std::vector<bool>{false});

  StorageModule::SetSynchronizableKey("first_open_for_ab");
  // The list keeps the order in which the keys were marked, and the repeated one appears once.
  EXPECT_EQ(StorageModule::GetSynchronizableHashSet(),
            (std::vector<std::string>{"gdpr_consent_was_shown", "first_open_for_ab"}));
  EXPECT_TRUE(StorageModule::HasSynchronizableKey("first_open_for_ab"));
  EXPECT_EQ(requests, (std::vector<bool>{false, false}));
}

TEST_F(StorageModuleTest, FocusLossPauseAndQuitWriteTheFileAtOnce) {
  struct Case {
    const char* name;
    std::function<void(engine::World&)> notify;
    // Whether the value is found in the file by the next run.
    bool written;
  };
  const Case cases[] = {
      {"focus lost", [](engine::World& w) { w.NotifyFocus(false); }, true},
      {"focus gained", [](engine::World& w) { w.NotifyFocus(true); }, false},
      {"paused", [](engine::World& w) { w.NotifyPause(true); }, true},
      {"resumed", [](engine::World& w) { w.NotifyPause(false); }, false},
      {"quit", [](engine::World& w) { w.NotifyQuit(); }, true},
      {"crash (nothing)", [](engine::World&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has to begin without a file. Otherwise the value written by an earlier row would be
    // found again and hide a missing write.
    files.Remove(kSavePath);
    Start();
    StorageModule::Initialize();
    StorageModule::SetValue("first_open_for_ab", true);
    world->StepFrames(3);  // a few frames are too soon for the timed write
    // Shows that nothing has been written so far, so whatever the next run finds was put there by
    // the notification.
    EXPECT_FALSE(files.Exists(kSavePath));
    c.notify(world->world());

    Start();
    StorageModule::Initialize();
    EXPECT_EQ(StorageModule::HasKey("first_open_for_ab"), c.written);
  }
}

TEST_F(StorageModuleTest, ChangesReachTheDiskAboutASecondLaterInOneWrite) {
  StorageModule::Initialize();
  // Initialising already leaves a flag to be written. Letting that write pass first keeps it out
  // of the count taken below.
  world->StepSeconds(1.2);
  ASSERT_NE(SaveText().find("SyncedToCloud"), std::string::npos) << "the first run's flag is written too";

  // Changes spread over half a second of frames, then a killed game: no pause, no quit.
  const int before = files.mutation_count();
  StorageModule::SetValue("first_open_for_ab", true);
  world->StepSeconds(0.25);
  StorageModule::SetValue("ConscutiveDays", std::int32_t{3});
  world->StepSeconds(0.25);
  StorageModule::SetValue("ConscutiveDays", std::int32_t{4});
  EXPECT_EQ(files.mutation_count(), before) << "nothing goes out within the second";
  // This brings the clock to 1.2 seconds after the first change but only 0.7 after the last. The
  // write is out by then, so later changes do not push it back.
  world->StepSeconds(0.7);
  // One write may touch the file system several times, so the number is taken as the measure and
  // not assumed to be 1.
  const int oneWrite = files.mutation_count() - before;
  EXPECT_GT(oneWrite, 0);
  // Another full wait without a change must add nothing to that number.
  world->StepSeconds(1.2);
  EXPECT_EQ(files.mutation_count() - before, oneWrite) << "one write for the three changes, none without a change";

  Start();
  StorageModule::Initialize();
  EXPECT_TRUE(StorageModule::GetValue<bool>("first_open_for_ab"));
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 4);
}

TEST_F(StorageModuleTest, AFailedTimedWriteIsTriedAgainASecondLaterNotEveryFrame) {
  StorageModule::Initialize();
  StorageModule::SetValue("ConscutiveDays", std::int32_t{5});
  // From here no change to the files succeeds, so the timed write fails each time it is tried.
  files.CrashAfter(0);
  world->StepSeconds(2.5);
  // In 2.5 seconds the attempts fall at about one and two seconds, which makes two lines. Trying
  // on each frame would log far more.
  EXPECT_EQ(log->Count(LogLevel::Error, "savefile: could not write /data/LocalSave.save (writing the temp file failed)"), 2);
  files.Recover();
  // The failed value is still waiting to be written, and 1.2 seconds are enough for the next
  // attempt. The test sets nothing anew.
  world->StepSeconds(1.2);

  Start();
  StorageModule::Initialize();
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 5);
}

TEST_F(StorageModuleTest, TheSaveBytesRestoreTheSameContent) {
  StorageModule::Initialize();
  StorageModule::SetValue("ConscutiveDays", std::int32_t{7});
  StorageModule::SetSynchronizableKey("ConscutiveDays");
  // Taken from memory, not from the disk: nothing has been written yet, and still the bytes hold
  // the value and the list of marked keys.
  std::optional<std::vector<std::uint8_t>> bytes = StorageModule::ReadSaveAsBytes();
  ASSERT_TRUE(bytes.has_value());

  // Changes the value and its type, so the restore has to bring back both.
  StorageModule::SetValue("ConscutiveDays", std::string("changed"));
  StorageModule::SetValue("gdpr_can_send_analytics", true);
  StorageModule::WriteBytesToSave(*bytes);
  // Reading again gives the same bytes, so a restored save can be compared with its source byte by
  // byte.
  EXPECT_EQ(StorageModule::ReadSaveAsBytes(), bytes);
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 7);
  // The key was added after the bytes were taken. It is gone because the restore replaces the
  // content and does not merge into it.
  EXPECT_FALSE(StorageModule::HasKey("gdpr_can_send_analytics"));
  EXPECT_FALSE(files.Exists(kSavePath));  // replaced in memory only
}

TEST_F(StorageModuleTest, AnUnreadableSaveIsLoggedKeptAsideAndReplacedByAFreshOne) {
  // The text breaks off in the middle of the JSON, as after an interrupted write.
  files.WriteFile(kSavePath, "{\"version\":1,\"entries\":");
  StorageModule::Initialize();
  EXPECT_EQ(log->Count(LogLevel::Error, "savefile: /data/LocalSave.save does not parse (not valid JSON); starting a fresh store"),
            1);
  // The fresh store is treated like a first run and gets the same flag.
  EXPECT_TRUE(StorageModule::SyncedToCloud());
  // The damaged text is set aside while opening, before the new content can be written over it.
  EXPECT_EQ(files.ReadFile("/data/LocalSave.save.broken"), "{\"version\":1,\"entries\":");
  // Quitting writes the fresh store to the usual path and has to leave the copy alone.
  world->world().NotifyQuit();
  EXPECT_EQ(files.ReadFile("/data/LocalSave.save.broken"), "{\"version\":1,\"entries\":");
  EXPECT_NE(SaveText().find("SyncedToCloud"), std::string::npos);
}

TEST_F(StorageModuleTest, APowerCutDuringWriteOutKeepsTheLastGoodFile) {
  StorageModule::Initialize();
  StorageModule::SetValue("ConscutiveDays", std::int32_t{1});
  // Puts the value 1 on the disk as the last good state.
  world->world().NotifyPause(true);
  StorageModule::SetValue("ConscutiveDays", std::int32_t{2});
  files.CrashAfter(1);  // the temp file is written, nothing after
  // This write stops at the temp file. The real save is untouched, because its replacement comes
  // after the step that fails.
  world->world().NotifyPause(true);
  EXPECT_EQ(log->Count(LogLevel::Error, "savefile: could not write /data/LocalSave.save (syncing the temp file failed)"), 1);
  // The next run uses the same files, so they have to work again before it starts.
  files.Recover();

  Start();
  StorageModule::Initialize();
  // The 2 was held in memory and in the temp file alone, so it is lost, and the older value is
  // read whole.
  EXPECT_EQ(StorageModule::GetValue<std::int32_t>("ConscutiveDays"), 1);
}

}  // namespace
