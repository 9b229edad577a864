// The Firebase stand-in: the thread executor, the dependency check's configured answer, analytics
// lines with their parameters as text and the service-limit warnings, and the remote-config fetch
// outcomes with the values file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "sdk/event_journal.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/firebase/crashlytics.hpp"
#include "sdk/firebase/future.hpp"
#include "sdk/firebase/remote_config.hpp"

namespace {

namespace fs = std::filesystem;
using firebase::Future;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs that run at the same time out of each other's folders;
    // the test name does the same for tests within one program.
    path_ = fs::temp_directory_path() /
            ("ringside_firebase_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

 private:
  fs::path path_;
};

// Collects the stand-ins' diagnostics for the test's lifetime.
class LogRecorder {
 public:
  // The callback holds a pointer to this recorder, so the recorder must stay in place while it is
  // registered. Messages at other levels are ignored.
  LogRecorder() {
    firebase::SetLogCallback([this](firebase::LogLevel level, const std::string& message) {
      if (level == firebase::kLogLevelWarning) warnings.push_back(message);
      if (level == firebase::kLogLevelError) errors.push_back(message);
    });
  }
  // Unregistering here is required: a later message would otherwise be written into a destroyed
  // object.
  ~LogRecorder() { firebase::SetLogCallback(nullptr); }
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

TEST(ThreadExecutor, DelayedWorkDoesNotHoldUpWorkDueEarlier) {
  std::vector<int> order;
  std::mutex mutex;
  {
    // The executor's destructor has to finish the queued work, including the job that is due in
    // 100 ms. Leaving this scope is therefore the wait, and the order can be read afterwards
    // without the lock.
    sdk::ThreadExecutor executor;
    executor.PostAfter(std::chrono::milliseconds(100), [&] { std::lock_guard l(mutex); order.push_back(2); });
    // Posted second but due at once, so it has to run first; a worker that slept on the oldest
    // entry would give 2, 1.
    executor.Post([&] { std::lock_guard l(mutex); order.push_back(1); });
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(FirebaseApp, DependencyCheckAnswersTheConfiguredStatusThroughTheExecutor) {
  struct Case {
    firebase::DependencyStatus status;
    int error;
  };
  for (const Case& c : {Case{firebase::kDependencyStatusAvailable, 0},
                        Case{firebase::kDependencyStatusUnavailableOther, 1}}) {
    SCOPED_TRACE(firebase::DependencyStatusName(c.status));
    auto executor = std::make_shared<sdk::ManualExecutor>();
    auto app = firebase::App::Create({}, {executor, c.status, std::chrono::milliseconds(0)});
    Future<firebase::DependencyStatus> future = app->CheckAndFixDependenciesAsync();
    // Nothing may be answered inside the call itself. The answer arrives only when the executor is
    // run, which here happens by hand.
    EXPECT_EQ(future.status(), firebase::kFutureStatusPending);
    executor->RunAll();
    ASSERT_NE(future.result(), nullptr);
    // The configured status is delivered as the result even when it is a bad one; the error code
    // only tells whether it was the available status, 0 for yes and 1 for no.
    EXPECT_EQ(*future.result(), c.status);
    EXPECT_EQ(future.error(), c.error);
  }
}

class FirebaseAnalyticsTest : public ::testing::Test {
 protected:
  FirebaseAnalyticsTest() : app(firebase::App::Create({}, {std::make_shared<sdk::ManualExecutor>()})) {
    // Initialize has to come before the other analytics calls, since a call made earlier is
    // dropped with a warning.
    firebase::analytics::Initialize(*app);
    firebase::analytics::SetDataPath(dir.path().string());
  }
  // The analytics state lives outside the fixture, so it has to be ended here. The test that logs
  // before Initialize relies on this when it runs after these tests in the same process.
  ~FirebaseAnalyticsTest() override { firebase::analytics::Terminate(); }

  std::vector<nlohmann::json> Lines() {
    firebase::analytics::Flush();
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // Members are destroyed in reverse order, so the app goes first, then the log recorder, and the
  // folder is deleted last.
  TempDir dir;
  LogRecorder log;
  std::unique_ptr<firebase::App> app;
};

TEST_F(FirebaseAnalyticsTest, AppendsOneLinePerEventWithEveryParameterAsText) {
  using firebase::analytics::Parameter;
  // One parameter of each kind: a whole number, a fraction and a text with quotes and a line
  // break. The numbers come back as the texts "5" and "1.5", and the awkward text must survive the
  // JSON round trip unchanged.
  const Parameter params[] = {{"level", int64_t{5}}, {"seconds", 1.5}, {"quote", "say \"hi\"\n"}};
  firebase::analytics::LogEvent("level_victory", params, 3);
  firebase::analytics::LogEvent("game_start");

  const std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["service"], "firebase");
  EXPECT_EQ(lines[0]["name"], "level_victory");
  EXPECT_TRUE(lines[0]["time"].is_number());
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"level", "5"}, {"seconds", "1.5"}, {"quote", "say \"hi\"\n"}}));
  EXPECT_EQ(lines[1]["name"], "game_start");
  EXPECT_TRUE(lines[1]["params"].empty());
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(FirebaseAnalyticsTest, SharesTheFolderJournalWithTheOtherServicesInRecordingOrder) {
  using firebase::analytics::Parameter;
  // Asking for the journal by folder gives the one that Firebase already writes to, so its lines
  // and the engine's wait in a single queue.
  auto journal = sdk::EventJournal::ForDataPath(dir.path().string());
  const Parameter params[] = {{"level", int64_t{5}}, {"quote", "say \"hi\"\n"}};
  firebase::analytics::LogEvent("level_victory", params, 2);
  journal->Append("engine", "level_victory", nullptr);
  // A null value is recorded as JSON null, not as an empty text and not by leaving the field out.
  firebase::analytics::SetUserProperty("first_open", nullptr);
  firebase::analytics::Flush();  // one flush writes every service's lines

  std::ifstream in(dir.path() / "analytics.jsonl");
  std::vector<std::string> tails;  // each line after its time, which differs from run to run
  for (std::string line; std::getline(in, line);) tails.push_back(line.substr(line.find(',')));
  EXPECT_EQ(tails, (std::vector<std::string>{
                       R"(,"service":"firebase","name":"level_victory","params":{"level":"5","quote":"say \"hi\"\n"}})",
                       R"(,"service":"engine","name":"level_victory"})",
                       R"(,"service":"firebase","user_property":"first_open","value":null})",
                   }));
  // The flush was requested through Firebase, yet nothing is left pending in the handle held here,
  // the engine's line included.
  EXPECT_EQ(journal->pendingBytes(), 0u);
}

TEST_F(FirebaseAnalyticsTest, KeepsEarlierLinesAndDropsEventsWhileCollectionIsOff) {
  firebase::analytics::LogEvent("first");
  // Flushing now puts the first line on disk, so the later flush has to append to an existing file
  // and not replace it.
  firebase::analytics::Flush();
  firebase::analytics::SetAnalyticsCollectionEnabled(false);
  firebase::analytics::LogEvent("hidden");
  firebase::analytics::SetAnalyticsCollectionEnabled(true);
  firebase::analytics::SetUserProperty("custom_first_open_time", "1766468097");
  firebase::analytics::LogEvent("second");

  const std::vector<nlohmann::json> lines = Lines();
  // Two events and one user property; the event logged while collection was off does not turn up
  // after it is switched on again.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "first");
  EXPECT_EQ(lines[1]["user_property"], "custom_first_open_time");
  EXPECT_EQ(lines[1]["value"], "1766468097");
  EXPECT_EQ(lines[2]["name"], "second");
  // The property can also be read back through the API, not just from the file.
  EXPECT_EQ(firebase::analytics::GetUserProperty("custom_first_open_time"), "1766468097");
}

TEST_F(FirebaseAnalyticsTest, WarnsWhenANameOrParameterBreaksTheServiceLimitsAndDropsBadlyNamedEvents) {
  using firebase::analytics::Parameter;
  struct Case {
    const char* label;
    std::string name;
    std::vector<Parameter> params;
    std::string warning;
    bool recorded;  // the service drops an event whose own name breaks its rules
  };
  const std::string longText(101, 'x');
  // All 26 entries share one valid name, so the limit of 25 is on the number of entries, not on
  // distinct names, and no name warning gets in the way.
  std::vector<Parameter> tooMany(26, Parameter{"p", int64_t{1}});
  // The rows for lengths and counts go one past the limit: 41 characters against 40, 26 parameters
  // against 25, 101 characters of text against 100. A fault in the event's own name costs the
  // event, while a fault in its parameters brings only a warning.
  const std::vector<Case> cases = {
      {"blank in name", "a b", {}, "Analytics: event name \"a b\" must start with a letter and hold only letters, digits and underscores", false},
      {"colon in name", "ad:shown", {}, "Analytics: event name \"ad:shown\" must start with a letter and hold only letters, digits and underscores", false},
      {"leading digit", "1st_win", {}, "Analytics: event name \"1st_win\" must start with a letter and hold only letters, digits and underscores", false},
      {"name too long", std::string(41, 'e'), {}, "Analytics: event name \"" + std::string(41, 'e') + "\" is 41 characters long; the service allows 40", false},
      {"reserved prefix", "firebase_thing", {}, "Analytics: event name \"firebase_thing\" uses the reserved prefix \"firebase_\"", false},
      {"too many parameters", "many", tooMany, "Analytics: event \"many\" has 26 parameters; the service allows 25", true},
      {"bad parameter name", "ok", {{"bad-name", int64_t{1}}}, "Analytics: parameter name \"bad-name\" must start with a letter and hold only letters, digits and underscores", true},
      {"text too long", "ok", {{"text", longText}}, "Analytics: parameter \"text\" of event \"ok\" has a text of 101 characters; the service allows 100", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.warnings.clear();
    // The file grows from case to case, so the check compares against the number of lines before
    // this event instead of a fixed total.
    const std::size_t before = Lines().size();
    firebase::analytics::LogEvent(c.name.c_str(), c.params.data(), c.params.size());
    // Stops the test here when there is no warning, because taking the front of an empty vector is
    // undefined.
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_EQ(log.warnings.front(), c.warning);
    const std::vector<nlohmann::json> lines = Lines();
    ASSERT_EQ(lines.size(), before + (c.recorded ? 1 : 0));
    if (c.recorded) {
      EXPECT_EQ(lines.back()["name"], c.name);
    } else {
      // A dropped event brings at least two messages, with the reason first and the notice of the
      // drop last, hence the checks on both ends of the list.
      EXPECT_EQ(log.warnings.back(), "Analytics: event \"" + c.name + "\" is dropped");
    }
  }
  // A name exactly at the limit is fine.
  log.warnings.clear();
  firebase::analytics::LogEvent(std::string(40, 'e').c_str());
  EXPECT_TRUE(log.warnings.empty());
  EXPECT_EQ(Lines().back()["name"], std::string(40, 'e'));
}

TEST(FirebaseAnalytics, DropsEventsBeforeInitializeWithAWarning) {
  LogRecorder log;
  firebase::analytics::LogEvent("early");
  EXPECT_EQ(log.warnings, (std::vector<std::string>{"Analytics: called before Initialize; the call is dropped"}));
}

TEST(FirebaseCrashlytics, KeepsItsCollectionSwitch) {
  // Both values are set before they are read, so the test does not depend on the initial state.
  // The switch is left on for whatever runs next in the process.
  firebase::crashlytics::SetCrashlyticsCollectionEnabled(false);
  EXPECT_FALSE(firebase::crashlytics::IsCrashlyticsCollectionEnabled());
  firebase::crashlytics::SetCrashlyticsCollectionEnabled(true);
  EXPECT_TRUE(firebase::crashlytics::IsCrashlyticsCollectionEnabled());
}

class FirebaseRemoteConfigTest : public ::testing::Test {
 protected:
  // The app and the test share one manual executor, so a fetch stays unanswered until the test
  // runs it. That makes the state between request and answer observable.
  FirebaseRemoteConfigTest()
      : executor(std::make_shared<sdk::ManualExecutor>()), app(firebase::App::Create({}, {executor})) {
    config = firebase::remote_config::RemoteConfig::GetInstance(app.get());
    // The three entries cover a number stored as text, a bare number and an empty text.
    dir.Write("remote_config.json", R"({"score_inc1": "150", "cheat_button": 0, "empty": ""})");
  }

  TempDir dir;
  LogRecorder log;
  // Declared before the app because members are initialised in this order and the app is built
  // from the executor.
  std::shared_ptr<sdk::ManualExecutor> executor;
  std::unique_ptr<firebase::App> app;
  firebase::remote_config::RemoteConfig* config = nullptr;
};

TEST_F(FirebaseRemoteConfigTest, EachOutcomeSetsTheFetchInfoAndOnlySuccessBringsTheFileValues) {
  using namespace firebase::remote_config;
  struct Case {
    const char* label;
    FetchOutcome outcome;
    std::string file;
    LastFetchStatus status;
    FetchFailureReason reason;
    int error;
    std::string scoreAfterActivate;
  };
  const std::string good = (dir.path() / "remote_config.json").string();
  // The last two rows ask for different things but fail alike: a successful outcome without a
  // readable file is reported with the same reason and error code as an outcome set to fail.
  const std::vector<Case> cases = {
      {"success", FetchOutcome::kSuccess, good, kLastFetchStatusSuccess, kFetchFailureReasonInvalid, 0, "150"},
      {"throttled", FetchOutcome::kThrottled, good, kLastFetchStatusFailure, kFetchFailureReasonThrottled, 1, ""},
      {"error", FetchOutcome::kError, good, kLastFetchStatusFailure, kFetchFailureReasonError, 2, ""},
      {"pending", FetchOutcome::kPending, good, kLastFetchStatusPending, kFetchFailureReasonInvalid, 0, ""},
      {"missing file", FetchOutcome::kSuccess, (dir.path() / "none.json").string(), kLastFetchStatusFailure,
       kFetchFailureReasonError, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new app brings a new remote-config instance. With a shared one, the values activated by
    // the first case and the throttle window opened by the second would leak into the rows after
    // them.
    auto freshApp = firebase::App::Create({}, {executor});
    RemoteConfig* rc = RemoteConfig::GetInstance(freshApp.get());
    rc->SetStandInSettings({c.file, c.outcome});
    firebase::Future<void> future = rc->Fetch(0);
    // The status is pending as soon as Fetch returns, whatever outcome has been configured.
    EXPECT_EQ(rc->GetInfo().last_fetch_status, kLastFetchStatusPending);
    executor->RunAll();
    // The future completes in all these cases, even where the fetch info goes on saying pending.
    // Completion alone therefore does not mean that values arrived.
    ASSERT_EQ(future.status(), firebase::kFutureStatusComplete);
    EXPECT_EQ(future.error(), c.error);
    const ConfigInfo info = rc->GetInfo();
    EXPECT_EQ(info.last_fetch_status, c.status);
    EXPECT_EQ(info.last_fetch_failure_reason, c.reason);
    EXPECT_EQ(rc->GetString("score_inc1"), "") << "fetched values wait for Activate";
    rc->Activate();
    // Activate after a failed fetch has nothing to apply, so the key still reads as an empty text.
    EXPECT_EQ(rc->GetString("score_inc1"), c.scoreAfterActivate);
  }
}

TEST_F(FirebaseRemoteConfigTest, ReadsNumbersAsTextAndRefusesFetchesWhileThrottled) {
  using namespace firebase::remote_config;
  const std::string file = (dir.path() / "remote_config.json").string();
  config->SetStandInSettings({file, FetchOutcome::kThrottled});
  config->Fetch(0);
  executor->RunAll();
  // A throttled answer also sets the time until which further fetches are refused; the next part
  // depends on that window being open.
  EXPECT_GT(config->GetInfo().throttled_end_time, 0u);

  config->SetStandInSettings({file, FetchOutcome::kSuccess});
  // The outcome is now success, but this fetch falls inside the window opened by the previous one
  // and is refused as throttled.
  config->Fetch(0);
  executor->RunAll();
  EXPECT_EQ(config->GetInfo().last_fetch_failure_reason, kFetchFailureReasonThrottled)
      << "the throttle window outlasts a change of outcome";

  // The window belongs to the instance, so a new app is enough to fetch again at once.
  auto freshApp = firebase::App::Create({}, {executor});
  RemoteConfig* rc = RemoteConfig::GetInstance(freshApp.get());
  rc->SetStandInSettings({file});
  firebase::Future<bool> activated = rc->FetchAndActivate();
  executor->RunAll();
  // The result pointer is null until there is an answer, so it is checked before it is
  // dereferenced.
  ASSERT_NE(activated.result(), nullptr);
  EXPECT_TRUE(*activated.result());
  // The file holds the number 0 without quotes, and it is handed out as the text "0".
  EXPECT_EQ(rc->GetString("cheat_button"), "0");
  EXPECT_EQ(rc->GetString("empty"), "");
  // An unknown key gives the same empty text as a key whose value is empty, so GetString alone
  // cannot tell the two apart.
  EXPECT_EQ(rc->GetString("nowhere"), "");
}

TEST_F(FirebaseRemoteConfigTest, ReportsABrokenValuesFileAsAFailedFetch) {
  dir.Write("broken.json", "{ not json");
  config->SetStandInSettings({(dir.path() / "broken.json").string()});
  firebase::Future<void> future = config->Fetch(0);
  executor->RunAll();
  EXPECT_EQ(config->GetInfo().last_fetch_failure_reason, firebase::remote_config::kFetchFailureReasonError);
  // The message names the full path of the file, and comparing the whole list proves that it is
  // logged once.
  EXPECT_EQ(log.errors, (std::vector<std::string>{"RemoteConfig: " + (dir.path() / "broken.json").string() +
                                                  " is not a JSON object of key/value pairs"}));
}

TEST_F(FirebaseRemoteConfigTest, TheLastActivatedValuesOutliveTheAppAndAnswerAfterAFailedFetch) {
  using namespace firebase::remote_config;
  const std::string file = (dir.path() / "remote_config.json").string();
  const std::string folder = dir.path().string();
  {
    auto first = firebase::App::Create({}, {executor});
    RemoteConfig* rc = RemoteConfig::GetInstance(first.get());
    // The last setting names the folder in which activated values are kept; this is what lets them
    // outlive the app.
    rc->SetStandInSettings({file, FetchOutcome::kSuccess, {}, std::chrono::milliseconds(60000), folder});
    rc->FetchAndActivate();
    executor->RunAll();
    ASSERT_EQ(rc->GetString("score_inc1"), "150");
  }
  // The first app is gone by now, so the values read below can come only from this file.
  ASSERT_TRUE(std::filesystem::is_regular_file(dir.path() / kActivatedValuesFile));

  // The next run's fetch fails: what the last one activated is what it reads.
  auto second = firebase::App::Create({}, {executor});
  RemoteConfig* rc = RemoteConfig::GetInstance(second.get());
  rc->SetStandInSettings({file, FetchOutcome::kError, {}, std::chrono::milliseconds(60000), folder});
  // Kept values can be read as soon as the settings are in place, before any fetch has been
  // started.
  EXPECT_EQ(rc->GetString("score_inc1"), "150");
  // Activating after a failed fetch must not clear what is already active, so both keys are read
  // again afterwards.
  rc->FetchAndActivate();
  executor->RunAll();
  EXPECT_EQ(rc->GetInfo().last_fetch_status, kLastFetchStatusFailure);
  EXPECT_EQ(rc->GetString("score_inc1"), "150");
  EXPECT_EQ(rc->GetString("cheat_button"), "0");
  // A fetch that was configured to fail is a normal result and is not logged as an error.
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(FirebaseRemoteConfigTest, ABrokenKeptFileIsAnErrorAndNoValues) {
  using namespace firebase::remote_config;
  // The damaged file is written before the folder is set, so that it is already there when the
  // kept values are loaded.
  dir.Write(kActivatedValuesFile, "{ torn");
  config->SetStandInSettings({"", FetchOutcome::kError, {}, std::chrono::milliseconds(60000), dir.path().string()});
  EXPECT_EQ(config->GetString("score_inc1"), "");
  EXPECT_EQ(log.errors, (std::vector<std::string>{"RemoteConfig: " + (dir.path() / kActivatedValuesFile).string() +
                                                  " is not a JSON object of key/value pairs"}));
}

TEST_F(FirebaseRemoteConfigTest, ValuesFileIsTheCommandLineOneElseTheDataFolderOne) {
  using firebase::remote_config::ResolveValuesPath;
  // A given path wins over the file in the data folder and is returned unchanged, although this
  // test never creates a file there.
  EXPECT_EQ(ResolveValuesPath("/given.json", dir.path().string()), "/given.json");
  EXPECT_EQ(ResolveValuesPath("", dir.path().string()), (dir.path() / "remote_config.json").string());
  // When the folder holds no values file, the answer is an empty path and not the name of a
  // missing file.
  EXPECT_EQ(ResolveValuesPath("", (dir.path() / "empty_folder").string()), "");
}

}  // namespace

namespace {

// An app shut down while a fetch is still on its way: the fetch never answers, so a completion
// callback that reads the instance (as the framework's does) never touches freed memory.
TEST(FirebaseRemoteConfig, AFetchStillPendingWhenTheAppGoesNeverAnswers) {
  // The test holds its own reference to the executor, so the queued fetch outlives the app and can
  // still be run after it.
  auto executor = std::make_shared<sdk::ManualExecutor>();
  auto app = firebase::App::Create({}, {executor});
  auto* config = firebase::remote_config::RemoteConfig::GetInstance(app.get());
  bool answered = false;
  config->Fetch(0).OnCompletion([&](const Future<void>&) {
    answered = true;
    (void)config->GetInfo();
  });
  // Destroying the app before running the executor is the point of the test: the queued work must
  // notice that its instance is gone and neither complete the future nor call back.
  app.reset();
  executor->RunAll();
  EXPECT_FALSE(answered);
}

}  // namespace
