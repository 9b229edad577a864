// The remote-backed parameter provider: its one fetch per run with the events and log lines of
// each outcome in order, the first-open record, remote values over the built-in ones (never an
// empty one), the missing-key error, and answers from another thread handled on the main loop only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/remote_config_provider.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/firebase/remote_config.hpp"
#include "tests/framework/scratch_folder.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using firebase::remote_config::FetchOutcome;
using Pylon::AnalyticsSink;
using Pylon::RemoteConfigProvider;

// Put into the event list when FetchComplete is raised, so that a single sequence shows where it
// falls among the analytics events.
constexpr const char* FETCH_COMPLETE_MARK = "<FetchComplete>";

// Surrounds a provider with recorders and controllable sources: analytics go to `events`, the save
// file is the map `saved`, and fetch answers come through an executor. The usual order is NewRun,
// UseRemoteConfig, Init, then RunAll to produce the answer and one frame for the main loop to
// handle it.
class RemoteConfigProviderTest : public ::testing::Test {
 protected:
  RemoteConfigProviderTest() {
    AnalyticsSink::Current().send = [this](std::string_view name, const AnalyticsSink::Params& params) {
      events.push_back({std::string(name), params});
    };
    NewRun();
  }

  // A provider as a new run of the game has it; the save file (`saved`) carries over.
  void NewRun() {
    // Removed at once, so the old provider and the new one never share the world.
    if (provider) tw.world().DestroyImmediate(&provider->gameObject());
    provider = tw.Create("Services")->AddComponent<RemoteConfigProvider>();
    // Handlers and storage hooks belong to one provider, so each new one has to be wired again.
    provider->FetchComplete.Add([this] { events.push_back({FETCH_COMPLETE_MARK, {}}); });
    provider->storage.hasKey = [this](const std::string& key) { return saved.contains(key); };
    provider->storage.setBool = [this](const std::string& key, bool value) { saved[key] = value; };
  }

  // Writes the remote values file into this test's own folder.
  std::string ValuesFile() {
    const std::string file = (scratch.path() / "remote_config.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned. "150" differs from the built-in "100", and the empty value
    // tests that blanks do not override.
    std::ofstream(file) << R"({"score_inc1": "150", "cheat_button": ""})";
    return file;
  }

  // Makes the app's Remote Config answer with `outcome` through `executor`.
  void UseRemoteConfig(FetchOutcome outcome, std::shared_ptr<sdk::Executor> executor) {
    // Assigning `app` destroys the previous App, so the config pointer has to be taken again from
    // the new one. Call this after NewRun, because the config is set on the current provider only.
    app = firebase::App::Create({}, {std::move(executor)});
    auto* config = firebase::remote_config::RemoteConfig::GetInstance(app.get());
    config->SetStandInSettings({ValuesFile(), outcome});
    provider->remoteConfig = config;
  }

  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.name);
    return names;
  }

  struct Sent {
    std::string name;
    AnalyticsSink::Params params;
  };

  framework_testing::ScratchFolder scratch;
  TestWorld tw;
  LogCapture log{tw.world()};
  // Holds the fetch work until RunAll, which lets a test decide between which frames the answer
  // arrives.
  std::shared_ptr<sdk::ManualExecutor> executor = std::make_shared<sdk::ManualExecutor>();
  std::unique_ptr<firebase::App> app;
  // Not owned here: the component belongs to its object in `tw`, and NewRun replaces it.
  RemoteConfigProvider* provider = nullptr;
  std::vector<Sent> events;
  std::map<std::string, bool> saved;
};

TEST_F(RemoteConfigProviderTest, EachFetchOutcomeSendsItsEventsInOrderAndLogsItsLine) {
  struct Case {
    const char* label;
    FetchOutcome outcome;
    bool alreadyOpened;
    std::vector<std::string> names;
    AnalyticsSink::Params firstParams;  // without "seconds", which always comes last
    // Empty when no info line is checked for the case.
    std::string infoLine;
  };
  // A success adds its own event after the mark, and first_open_for_ab last if no record was
  // saved. The other outcomes stop at the mark and give their cause in the parameters and an info
  // line; pending has a status but no failure_reason.
  const std::vector<Case> cases = {
      {"first run, success", FetchOutcome::kSuccess, false,
       {"remote_config_fetch_complete", FETCH_COMPLETE_MARK, "remote_config_successful_fetch", "first_open_for_ab"},
       {{"fetch_status", "Success"}}, ""},
      {"later run, success", FetchOutcome::kSuccess, true,
       {"remote_config_fetch_complete", FETCH_COMPLETE_MARK, "remote_config_successful_fetch"},
       {{"fetch_status", "Success"}}, ""},
      {"first run, throttled", FetchOutcome::kThrottled, false,
       {"remote_config_fetch_complete", FETCH_COMPLETE_MARK},
       {{"fetch_status", "Failure"}, {"failure_reason", "Throttled"}},
       "RemoteConfigProvider: FireBaseRemoteConfig: Fetch failed <color=red>FetchFailureReason.Throttled</color>"},
      {"first run, error", FetchOutcome::kError, false,
       {"remote_config_fetch_complete", FETCH_COMPLETE_MARK},
       {{"fetch_status", "Failure"}, {"failure_reason", "Error"}},
       "RemoteConfigProvider: FireBaseRemoteConfig: Fetch failed <color=red>FetchFailureReason.Error</color>"},
      {"first run, pending", FetchOutcome::kPending, false,
       {"remote_config_fetch_complete", FETCH_COMPLETE_MARK},
       {{"fetch_status", "Pending"}},
       "RemoteConfigProvider: FireBaseRemoteConfig: <color=red>LastFetchStatus.Pending</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one fixture, so events, log and save data are emptied before the record of
    // an earlier run is put in place.
    events.clear();
    log.Clear();
    saved.clear();
    if (c.alreadyOpened) saved["first_open_for_ab"] = true;
    NewRun();
    UseRemoteConfig(c.outcome, executor);

    provider->Init();
    tw.StepFrames(30);
    executor->RunAll();
    EXPECT_TRUE(events.empty()) << "nothing is handled before the main loop takes the answer";
    EXPECT_FALSE(provider->FetchCompleted());
    tw.StepFrames(1);

    EXPECT_EQ(EventNames(), c.names);
    ASSERT_FALSE(events.empty());
    AnalyticsSink::Params params = events[0].params;
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params.back().first, "seconds");
    // 30 frames pass before the answer and one more handles it: 31 / 60 is about 0.517 s. The
    // tolerance of 0.02 is slightly more than one frame.
    EXPECT_NEAR(std::stod(params.back().second), 31.0 / 60.0, 0.02);
    params.pop_back();
    EXPECT_EQ(params, c.firstParams);
    EXPECT_TRUE(provider->FetchCompleted());
    // The record is written after each outcome, failures included, so a failed first run uses up
    // the chance to send first_open_for_ab.
    EXPECT_EQ(saved, (std::map<std::string, bool>{{"first_open_for_ab", true}}));
    if (!c.infoLine.empty()) {
      EXPECT_EQ(log.Count(LogLevel::Info, c.infoLine), 1);
    }
    // A failed or pending fetch is reported at info level and must not raise a warning.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
  }
}

TEST_F(RemoteConfigProviderTest, ThrottledFirstRunKeepsALaterSuccessFromSendingFirstOpen) {
  UseRemoteConfig(FetchOutcome::kThrottled, executor);
  provider->Init();
  executor->RunAll();
  tw.StepFrames(1);
  ASSERT_TRUE(saved.contains("first_open_for_ab"));

  // Only the events are cleared; `saved` keeps the record from the throttled run, and that is what
  // the second run has to respect.
  events.clear();
  NewRun();
  UseRemoteConfig(FetchOutcome::kSuccess, executor);
  provider->Init();
  executor->RunAll();
  tw.StepFrames(1);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"remote_config_fetch_complete", FETCH_COMPLETE_MARK,
                                                    "remote_config_successful_fetch"}));
}

TEST_F(RemoteConfigProviderTest, WithoutFirebaseFirstOpenIsNeitherSentNorMarkedDoneUntilAStartWithIt) {
  // The order matters: the start without Firebase must leave no record, and only then can the
  // second start still send the event. `saved` is not cleared in between.
  for (bool firebaseReady : {false, true}) {
    SCOPED_TRACE(firebaseReady ? "a later start with Firebase" : "a start without Firebase");
    events.clear();
    NewRun();
    provider->firebaseReady = [firebaseReady] { return firebaseReady; };
    UseRemoteConfig(FetchOutcome::kSuccess, executor);
    provider->Init();
    executor->RunAll();
    tw.StepFrames(1);
    const std::vector<std::string> names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "first_open_for_ab"), firebaseReady ? 1 : 0);
    EXPECT_EQ(saved.contains("first_open_for_ab"), firebaseReady);
    // One in both passes, because the log is not cleared: the first pass writes the line and the
    // second must not add another.
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "RemoteConfigProvider: Firebase is not ready; \"first_open_for_ab\" waits for a later start"),
              1);
  }
}

TEST_F(RemoteConfigProviderTest, SuccessfulFetchActivatesRemoteValuesButAnEmptyOneNeverOverrides) {
  UseRemoteConfig(FetchOutcome::kSuccess, executor);
  provider->Init();
  EXPECT_EQ(provider->GetParameter("score_inc1"), "100") << "built-in until the fetch is handled";
  // Starts without a value, so the comparison below also fails if the handler never runs.
  std::optional<std::string> seenInHandler;
  provider->FetchComplete.Add([&] { seenInHandler = provider->GetParameter("score_inc1"); });
  executor->RunAll();
  tw.StepFrames(1);

  EXPECT_EQ(seenInHandler, "150") << "values are active before FetchComplete is raised";
  EXPECT_EQ(provider->GetParameter("score_inc1"), "150");
  // The file holds an empty string for this key, so the built-in "1" stays. test_level is not in
  // the file at all and keeps its built-in value too.
  EXPECT_EQ(provider->GetParameter("cheat_button"), "1");
  EXPECT_EQ(provider->GetParameter("test_level"), "-1");
}

TEST_F(RemoteConfigProviderTest, FailedFetchActivatesNothing) {
  UseRemoteConfig(FetchOutcome::kError, executor);
  provider->Init();
  executor->RunAll();
  tw.StepFrames(1);
  // The values file is written for this outcome as well, so "150" was there to be used; "100"
  // shows it was not activated.
  EXPECT_EQ(provider->GetParameter("score_inc1"), "100");
}

TEST_F(RemoteConfigProviderTest, MissingKeyLogsTheErrorLineOnEveryCall) {
  UseRemoteConfig(FetchOutcome::kSuccess, executor);
  provider->Init();
  EXPECT_EQ(provider->GetParameter("no_such_key"), std::nullopt);
  EXPECT_EQ(provider->GetParameter("no_such_key"), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "RemoteConfigProvider: You are trying to get not assigned parameter. Key = no_such_key"),
            2);
}

TEST_F(RemoteConfigProviderTest, WithoutRemoteConfigStillCompletesAsAFailedFetch) {
  // NewRun sets no remoteConfig, so there is no answer to wait for, and a single frame completes
  // the fetch without an executor.
  provider->Init();
  tw.StepFrames(1);
  EXPECT_TRUE(provider->FetchCompleted());
  ASSERT_FALSE(events.empty());
  // Index 1 follows fetch_status, the same layout as a fetch that really failed with an error.
  EXPECT_EQ(events[0].params[1], (std::pair<std::string, std::string>{"failure_reason", "Error"}));
  EXPECT_EQ(provider->GetParameter("score_inc1"), "100");
}

TEST_F(RemoteConfigProviderTest, AnswerFromAWorkerThreadIsHandledOnTheMainLoop) {
  auto worker = std::make_shared<sdk::ThreadExecutor>();
  const std::thread::id workerId = worker->WorkerId();
  UseRemoteConfig(FetchOutcome::kSuccess, worker);
  // A default id matches no running thread, so the first check below fails if the handler was
  // never called.
  std::thread::id handlerThread;
  provider->FetchComplete.Add([&] { handlerThread = std::this_thread::get_id(); });

  provider->Init();
  // Frames are far quicker than thread scheduling; give the worker a moment between them.
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        if (!provider->FetchCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return provider->FetchCompleted();
      },
      10000));
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_NE(handlerThread, workerId);
  EXPECT_EQ(provider->GetParameter("score_inc1"), "150");
}

TEST_F(RemoteConfigProviderTest, LateAnswerAfterTheProviderIsGoneIsDropped) {
  UseRemoteConfig(FetchOutcome::kSuccess, executor);
  provider->Init();
  // Destroyed while the executor still holds the fetch work, so the answer comes for a provider
  // that no longer exists. `provider` dangles from here on, and the rest of the test looks only at
  // `events`.
  tw.world().DestroyImmediate(&provider->gameObject());
  executor->RunAll();
  tw.StepFrames(1);
  EXPECT_TRUE(events.empty());
}

}  // namespace
