// The service root's start-up on a TestWorld: a real Firebase initializer answering through a
// manual executor, the analytics provider on a recording Firebase door, a remote provider whose
// fetch answers when the test says so, and an empty main scene. Covers the order of the bar's
// progress, the held activation and its two ways out, the Firebase failure (start-up goes on),
// start-up without the preloader scene, the first-open property and the consent answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/objects.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/ads/ads_provider.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/firebase_initializer.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/remote_config_settings.hpp"
#include "framework/services/service_provider.hpp"
#include "framework/services/storage_module.hpp"
#include "framework/services/storage_session_store.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/app.hpp"
#include "tests/framework/consent_run.hpp"

namespace {

using consent_testing::ConsentRun;
using consent_testing::Recorded;
using consent_testing::RecordingGateway;
using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::FirebaseInitializationStatus;
using Pylon::ServiceProvider;

// A remote provider whose values become final only when the test answers.
class HeldRemoteConfig final : public Pylon::BaseRemoteConfigProvider {
 public:
  bool answerAtOnce = false;
  // Leaves the fetch open unless told otherwise, so a test can look at start-up while the values
  // are still awaited.
  void Init() override {
    if (answerAtOnce) Answer();
  }
  // The qualified call goes straight to the base fetch, which completes inside the call. A plain
  // Init() would land in the override above: it would do nothing, or with answerAtOnce set call
  // Answer again without end.
  void Answer() { BaseRemoteConfigProvider::Init(); }
};

// The defaults describe an ordinary first start with Firebase available. Tests name just the
// fields they change, and designated initializers must follow the declaration order, so moving a
// field can break their compilation.
struct Options {
  bool utilizePreloaderScene = true;
  firebase::DependencyStatus dependency = firebase::kDependencyStatusAvailable;
  bool gdprConsentEnabled = false;
  bool forceShowGdprWindow = false;
  bool seedFirstOpen = false;  // a later start: the first-open time is already stored
};

class ServiceProviderTest : public ::testing::Test {
 protected:
  void StartUp(Options options = {}) {
    // The dependency check answers through the manual executor, so its result stays pending until
    // a test calls RunAll.
    app = firebase::App::Create({}, {executor, options.dependency, {}});
    tw.world().scenes().Register(0, "Preloader", [](engine::World&) {});
    tw.world().scenes().Register(1, "Main", [](engine::World& w) { w.CreateGameObject("MainMarker"); });
    // The stored time has to be there before Build, because start-up looks for it while the
    // services come up.
    if (options.seedFirstOpen) {
      Pylon::StorageModule::Initialize();
      Pylon::StorageModule::SetValue("custom_first_open_time", std::int64_t{1700000000});
    }
    // Start-up reads the fields set in this callback, and by the time Build returns it has already
    // run up to its first wait. All wiring therefore belongs in here; a field set later is seen
    // only by steps that have not run yet.
    tw.world().Build([&] {
      engine::GameObject* screen = tw.Create("PreloaderScreen");
      // The loading screen must outlive the switch to the main scene, since it reports the last
      // part of the progress after that switch.
      engine::Objects::DontDestroyOnLoad(screen);
      preloader = screen->AddComponent<Pylon::Preloader>();
      // Subscribed before start-up runs, so the list holds the progress from its first change on.
      preloader->ProgressChanged.Add([this](float p) { progress.push_back(p); });
      engine::GameObject* services = tw.Create("Services");
      firebaseInitializer = services->AddComponent<Pylon::FirebaseInitializer>();
      firebaseInitializer->app = app.get();
      analytics = services->AddComponent<Pylon::AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._gdprConsentEnabled = options.gdprConsentEnabled;
      settings._forceShowGdprWindow = options.forceShowGdprWindow;
      analytics->SetSettings(settings);
      // The recording gateway takes the place of the real Firebase door and writes into record,
      // which the tests read.
      analytics->SetFirebaseGateway(std::make_unique<RecordingGateway>(record));
      remote = services->AddComponent<HeldRemoteConfig>();
      root = services->AddComponent<ServiceProvider>();
      root->_dontDestroyOnLoad = true;
      root->_runStartUp = true;
      root->_utilizePreloaderScene = options.utilizePreloaderScene;
      root->_preloader = preloader;
      root->_firebaseInitializer = firebaseInitializer;
      root->_analytics = analytics;
      root->_remoteConfig = remote;
    });
  }

  // Runs the executor's answers and frames until start-up has asked for the main scene.
  void RunToSceneLoad() {
    // Delivers the pending Firebase answer first; without it start-up stays at its wait and the
    // stepping below runs out.
    executor->RunAll();
    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test still
    // goes on to its own checks.
    ASSERT_TRUE(tw.StepUntil([this] { return root->startUpFinished(); }, 60));
  }

  bool MainSceneActive() const { return engine::SceneManager::GetActiveScene().buildIndex == 1; }
  // The highest value ever reported rather than the last one, so an overshoot past 1 shows even if
  // the bar came back afterwards.
  float MaxProgress() const { return progress.empty() ? 0 : *std::max_element(progress.begin(), progress.end()); }
  // Matches by beginning, because a recorded event is its name followed by its parameters;
  // "loading_finished" also finds "loading_finished seconds=...".
  bool Sent(const std::string& prefix) const {
    return std::any_of(record.events.begin(), record.events.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  std::shared_ptr<sdk::ManualExecutor> executor = std::make_shared<sdk::ManualExecutor>();
  std::unique_ptr<firebase::App> app;
  Recorded record;
  std::vector<float> progress;
  ServiceProvider* root = nullptr;
  Pylon::Preloader* preloader = nullptr;
  Pylon::FirebaseInitializer* firebaseInitializer = nullptr;
  Pylon::AnalyticsProvider* analytics = nullptr;
  HeldRemoteConfig* remote = nullptr;
};

TEST_F(ServiceProviderTest, StartUpWaitsForFirebaseThenFillsTheServicesPartAndLoadsTheMainScene) {
  StartUp();
  EXPECT_FALSE(Sent("loading_started")) << "held until Firebase is ready";
  // Everything up to the Firebase wait ran at once: 0.6 of the share, 0.45 * 0.6 of the bar.
  EXPECT_NEAR(preloader->Progress(), 0.27f, 1e-5f);
  // Frames alone must not move start-up on: the executor has not been run, so Firebase has not
  // answered.
  tw.StepFrames(5);
  EXPECT_FALSE(root->startUpFinished()) << "start-up must hold until Firebase answers";
  RunToSceneLoad();
  EXPECT_EQ(firebaseInitializer->status(), FirebaseInitializationStatus::Initialized);
  EXPECT_TRUE(Sent("loading_started"));
  // The share went past 1 (1.1 with Firebase's 0.2); its part stays at 0.45.
  EXPECT_NEAR(preloader->Progress(), 0.45f, 1e-5f);
  // is_sorted accepts equal neighbours, so a repeated value is fine but a step backwards is not.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(ServiceProviderTest, TheMainSceneActivatesOnlyOnceTheFetchAnswers) {
  StartUp();
  RunToSceneLoad();
  // Two seconds is enough to load the scene and still short of the five-second release, so only
  // the missing fetch answer can be holding it.
  tw.StepSeconds(2.0);
  EXPECT_FALSE(MainSceneActive());
  EXPECT_FALSE(preloader->sceneActivationUnlocked());
  EXPECT_NEAR(MaxProgress(), 0.95f, 1e-5f) << "loaded and held: everything but the unblock";
  // The answer unlocks activation inside the call, with no frame in between; the switch to the
  // scene itself takes the frames stepped below.
  remote->Answer();
  EXPECT_TRUE(preloader->sceneActivationUnlocked());
  ASSERT_TRUE(tw.StepUntil([this] { return MainSceneActive(); }, 10));
  tw.StepFrames(2);
  EXPECT_FLOAT_EQ(MaxProgress(), 1.0f);
  EXPECT_LE(MaxProgress(), 1.0f);
  EXPECT_TRUE(Sent("loading_finished seconds="));
  // The parameter is looked for in the last event recorded, so loading_finished must also be the
  // final event of the load.
  EXPECT_TRUE(Sent("loading_finished") && record.events.back().find("remote_config_fetch_completed=") !=
                                               std::string::npos);
  EXPECT_FALSE(preloader->gameObject().activeSelf()) << "the preloader hides once the load is done";
}

TEST_F(ServiceProviderTest, WithoutAFetchAnswerTheMainSceneIsFreedAfterFiveSecondsOfRealTime) {
  StartUp();
  RunToSceneLoad();
  // 4.5 seconds stays under the limit and the further 0.6 makes 5.1, just over it, so the pair
  // brackets the five seconds from both sides.
  tw.StepSeconds(4.5);
  EXPECT_FALSE(preloader->sceneActivationUnlocked());
  EXPECT_FALSE(MainSceneActive());
  tw.StepSeconds(0.6);
  EXPECT_TRUE(preloader->sceneActivationUnlocked());
  ASSERT_TRUE(tw.StepUntil([this] { return MainSceneActive(); }, 10));
  EXPECT_LE(MaxProgress(), 1.0f);
  // A late answer changes nothing.
  remote->Answer();
  EXPECT_TRUE(MainSceneActive());
}

TEST_F(ServiceProviderTest, AFirebaseDependencyFailureIsLoggedTwiceAndStartUpGoesOnWithoutFirebase) {
  StartUp({.dependency = firebase::kDependencyStatusUnavailableMissing});
  // Start-up still finishes here: a failed dependency check ends the wait for Firebase just as a
  // good one does.
  RunToSceneLoad();
  EXPECT_EQ(firebaseInitializer->status(), FirebaseInitializationStatus::Error);
  EXPECT_EQ(log.Count(LogLevel::Exception, "Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Firebase Failed to initialize!"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Start-up goes on without Firebase"));
  // The failure does not open the scene by itself; activation still waits for the remote fetch or
  // the time limit.
  remote->Answer();
  EXPECT_TRUE(tw.StepUntil([this] { return MainSceneActive(); }, 10));
}

TEST_F(ServiceProviderTest, WithoutThePreloaderSceneNothingIsCheckedOrLoaded) {
  StartUp({.utilizePreloaderScene = false});
  EXPECT_EQ(executor->Pending(), 0u) << "no dependency check was asked for";
  EXPECT_FALSE(preloader->gameObject().activeSelf());
  // The status reads Initialized although no dependency check ran, so on this path it says nothing
  // about Firebase having answered.
  EXPECT_EQ(firebaseInitializer->status(), FirebaseInitializationStatus::Initialized);
  EXPECT_TRUE(root->startUpFinished());
  remote->Answer();
  // Six seconds is past the five-second release, so a load that was merely being held would have
  // come through by now.
  tw.StepSeconds(6.0);
  EXPECT_FALSE(MainSceneActive());
}

TEST_F(ServiceProviderTest, TheAdIdentifiersFallBackToTheDeploymentValuesAndAreLoggedAsOneLine) {
  StartUp({.utilizePreloaderScene = false});
  const auto& ids = Pylon::RemoteConfigSettings::DeploymentValues();
  // The parts are joined with no blank after an id: with ids a/1, b/2 and c/3 the line is "inter
  // a/1rv b/2banner c/3". A search of the log has to expect that form.
  EXPECT_EQ(log.Count(LogLevel::Warning, "inter " + ids.interAndroid + "rv " + ids.rvAndroid + "banner " +
                                             ids.bannerAndroid),
            1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "_ads.IsInitialized"), 0) << "no ads provider yet";
  EXPECT_TRUE(analytics->wasTenjinFirstInitialization());
}

TEST_F(ServiceProviderTest, TheFirstOpenTimeIsStoredAndSentOnTheFirstStartOnly) {
  StartUp({.utilizePreloaderScene = false});
  ASSERT_EQ(record.userProperties.size(), 1u);
  EXPECT_EQ(record.userProperties[0].first, "custom_first_open_time");
  const std::int64_t stored = Pylon::StorageModule::GetValue<std::int64_t>("custom_first_open_time");
  // The property is sent as text and must be the same number that was saved, not a second reading
  // of the clock.
  EXPECT_EQ(record.userProperties[0].second, std::to_string(stored));
  // A fresh stamp has to lie above the time that seedFirstOpen stores, which rules out zero and
  // the seed itself.
  EXPECT_GT(stored, 1700000000);
}

TEST_F(ServiceProviderTest, ALaterStartSendsNoFirstOpenTime) {
  StartUp({.utilizePreloaderScene = false, .seedFirstOpen = true});
  EXPECT_TRUE(record.userProperties.empty());
  // The saved time is left as it was: a later start neither sends it nor overwrites it.
  EXPECT_EQ(Pylon::StorageModule::GetValue<std::int64_t>("custom_first_open_time"), 1700000000);
}

TEST_F(ServiceProviderTest, WhenConsentDoesNotApplyEveryConsentIsGrantedAndSettersStoreNothing) {
  for (bool consentEnabled : {false, true}) {
    SCOPED_TRACE(consentEnabled ? "consent switched on, not applicable" : "consent switched off");
    // Each round gets a world of its own, with storage initialized again after it exists, so the
    // two settings are judged apart from each other.
    TestWorld world;
    auto* services = world.Create("Services");
    Pylon::StorageModule::Initialize();
    ServiceProvider* bare = nullptr;
    world.world().Build([&] {
      auto* provider = services->AddComponent<Pylon::AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._gdprConsentEnabled = consentEnabled;
      provider->SetSettings(settings);
      bare = services->AddComponent<ServiceProvider>();
      // Only the analytics reference is set, so the consent questions must be answerable without
      // the preloader, ads or remote values.
      bare->_analytics = provider;
    });
    EXPECT_FALSE(bare->GdprApplicable());
    // Refusals are passed in on purpose. The getters below still answer true, which shows that the
    // setters are ignored while consent rules do not apply.
    bare->SetGdprTenjinConsentGranted(false);
    bare->SetGdprAnalyticsConsentGranted(false);
    bare->SetGdprPersonalizedAdsConsentGranted(false);
    EXPECT_TRUE(bare->GdprTenjinConsentGranted());
    EXPECT_TRUE(bare->GdprAnalyticsConsentGranted());
    EXPECT_TRUE(bare->GdprPersonalizedAdsConsentGranted());
    EXPECT_FALSE(Pylon::StorageModule::HasKey("gdpr_can_send_tenjin"));
    EXPECT_FALSE(Pylon::StorageModule::HasKey("gdpr_can_send_analytics"));
    // The key is spelled this way in the save itself; changing the spelling here or in the code
    // would no longer find stored answers.
    EXPECT_FALSE(Pylon::StorageModule::HasKey("gdpr_can_atribute_ads"));
  }
}

TEST_F(ServiceProviderTest, TheConsentDialogIsDueAtStartUpOnlyWhenForcedAndNotShownBefore) {
  struct Case {
    bool enabled, forced, shown, due;
  };
  // In these rows the dialog is due only with consent enabled, the window forced and no earlier
  // showing. Row one shows that forcing does not override a disabled consent, and row four that it
  // does not override an earlier showing.
  const Case cases[] = {
      {false, true, false, false},
      {true, false, false, false},  // not applicable and not forced
      {true, true, false, true},
      {true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " forced " << c.forced << " shown " << c.shown);
    TestWorld world;
    Pylon::StorageModule::Initialize();
    // Stored before the root is built, as it would be if an earlier run had left it in the save.
    if (c.shown) Pylon::StorageModule::SetValue(ServiceProvider::GdprConsentDialogWasShownOnStartupKey, true);
    auto* services = world.Create("Services");
    ServiceProvider* bare = nullptr;
    world.world().Build([&] {
      auto* provider = services->AddComponent<Pylon::AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._gdprConsentEnabled = c.enabled;
      settings._forceShowGdprWindow = c.forced;
      provider->SetSettings(settings);
      bare = services->AddComponent<ServiceProvider>();
      bare->_analytics = provider;
    });
    EXPECT_EQ(bare->NeedShowGdprConsentDialogOnStartup(), c.due);
  }
}

TEST_F(ServiceProviderTest, TheZoneCheckFinishesAFrameLaterAndTellsOnlyEarlySubscribers) {
  StartUp({.utilizePreloaderScene = false, .gdprConsentEnabled = true});
  int early = 0;
  int late = 0;
  // Subscribing right after start-up is still early enough, because the check completes on a later
  // frame and not inside Build.
  root->GdprRequestCompletedEvent.Add([&] { ++early; });
  EXPECT_FALSE(root->GdprRequestCompleted());
  tw.StepFrames(2);
  EXPECT_TRUE(root->GdprRequestCompleted());
  // The event is not replayed for late subscribers, so code that may arrive late has to ask
  // GdprRequestCompleted first and subscribe only if it is false.
  root->GdprRequestCompletedEvent.Add([&] { ++late; });
  tw.StepFrames(2);
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
  // A completed check is not the same as consent applying: this one found no consent zone.
  EXPECT_FALSE(root->GdprApplicable());
}

TEST_F(ServiceProviderTest, WithConsentSwitchedOffTheZoneCheckNeverRuns) {
  StartUp({.utilizePreloaderScene = false});
  tw.StepFrames(3);
  // The flag stays false for good when consent is off, so nothing may wait for it without first
  // asking whether consent is enabled.
  EXPECT_FALSE(root->GdprRequestCompleted());
}

TEST_F(ServiceProviderTest, ADialogShownInAnEarlierRunStartsNoZoneCheckAndIsNotDueAgain) {
  Pylon::StorageModule::Initialize();
  // Written before StartUp because the decision to skip the zone check is made during start-up.
  Pylon::StorageModule::SetValue(ServiceProvider::GdprConsentDialogWasShownOnStartupKey, true);
  StartUp({.utilizePreloaderScene = false, .gdprConsentEnabled = true, .forceShowGdprWindow = true});
  int told = 0;
  root->GdprRequestCompletedEvent.Add([&] { ++told; });
  tw.StepFrames(3);
  EXPECT_FALSE(root->GdprRequestCompleted());
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(root->NeedShowGdprConsentDialogOnStartup());
  EXPECT_TRUE(root->GdprApplicable()) << "an answered dialog makes consent rules apply";
}

TEST_F(ServiceProviderTest, AZoneCheckThatFindsAConsentZoneMakesConsentApplyAndTheDialogDue) {
  StartUp({.utilizePreloaderScene = false, .gdprConsentEnabled = true});
  // Set after start-up has returned and still in time, since the check reads it on a later frame.
  // Until then consent counts as not applicable, as the next line shows.
  root->_zoneCheckFindsConsentZone = true;
  EXPECT_FALSE(root->GdprApplicable());
  EXPECT_FALSE(root->NeedShowGdprConsentDialogOnStartup()) << "not forced, and the zone is not known yet";
  tw.StepFrames(2);
  ASSERT_TRUE(root->GdprRequestCompleted());
  EXPECT_TRUE(root->GdprApplicable());
  // Due although the window is not forced: finding a consent zone is the second way to make the
  // dialog due.
  EXPECT_TRUE(root->NeedShowGdprConsentDialogOnStartup());
  // Before any answer the stored defaults hold: no analytics, no personalised ads, attribution on.
  EXPECT_FALSE(root->GdprAnalyticsConsentGranted());
  EXPECT_FALSE(root->GdprPersonalizedAdsConsentGranted());
  EXPECT_TRUE(root->GdprTenjinConsentGranted());
  // Now that consent applies, the setter stores the answer and also passes it on to Firebase
  // collection at once.
  root->SetGdprAnalyticsConsentGranted(true);
  EXPECT_TRUE(Pylon::StorageModule::GetValue<bool>("gdpr_can_send_analytics"));
  EXPECT_EQ(record.collection.back(), true);
}

TEST(ConsentAnswerTest, TheAnswerToAForcedDialogIsStoredAndHonouredOnTheNextStart) {
  for (bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "accepted" : "rejected");
    // Kept outside the inner block so that the save outlives the first run; the block ends that
    // run completely before the next one opens the same files.
    engine::MemoryFileSystem files;
    {
      ConsentRun first(files);
      ASSERT_TRUE(first.finished);
      EXPECT_TRUE(first.root->NeedShowGdprConsentDialogOnStartup());
      EXPECT_TRUE(first.root->GdprRequestCompleted());
      first.Answer(accepted);
      // A single answer decides all three consents, so each of them must follow it.
      EXPECT_EQ(first.root->GdprAnalyticsConsentGranted(), accepted);
      EXPECT_EQ(first.root->GdprPersonalizedAdsConsentGranted(), accepted);
      EXPECT_EQ(first.root->GdprTenjinConsentGranted(), accepted);
      // The answer is applied at once, after start-up's own opt-in.
      EXPECT_EQ(first.record.collection.back(), accepted);
      EXPECT_EQ(first.ads->personalized.back(), accepted);
    }
    ConsentRun next(files);
    ASSERT_TRUE(next.finished);
    EXPECT_FALSE(next.root->NeedShowGdprConsentDialogOnStartup()) << "the dialog never comes back";
    EXPECT_FALSE(next.root->GdprRequestCompleted()) << "no zone check once the dialog was shown";
    EXPECT_TRUE(next.root->GdprApplicable());
    EXPECT_EQ(next.root->GdprAnalyticsConsentGranted(), accepted);
    EXPECT_EQ(next.root->GdprPersonalizedAdsConsentGranted(), accepted);
    EXPECT_EQ(next.root->GdprTenjinConsentGranted(), accepted);
    // Start-up applies the stored answer, a refusal as well as a yes, and nothing else; a refusal
    // already before the first events go out.
    EXPECT_EQ(next.record.collection, (accepted ? std::vector<bool>{true} : std::vector<bool>{false, false}));
    // Exactly one call with the stored answer: personalised ads are never switched on first and
    // then corrected.
    EXPECT_EQ(next.ads->personalized, std::vector<bool>{accepted});
  }
}

TEST(StorageSessionStoreTest, KeepsTheSessionRecordsInTheSaveFileAsGiven) {
  TestWorld tw;
  Pylon::StorageModule::Initialize();
  Pylon::StorageSessionStore store;
  // A fresh store answers with empty optionals, so callers can tell "never saved" from a saved
  // zero or an old date.
  EXPECT_FALSE(store.GetLastSession().has_value());
  EXPECT_FALSE(store.GetLastConsecutiveDay().has_value());
  EXPECT_FALSE(store.GetConsecutiveDays().has_value());
  using namespace std::chrono;
  Pylon::SessionContainer session(sys_days{2026y / 12 / 22} + 23h + 50min, "Europe/Istanbul");
  // Moves the last activity away from what the constructor set, so the saved record is not simply
  // a freshly built one.
  session.LastActivityTimeUTC += 30min;
  // A local_days value is a calendar day without a time zone, a different type from the sys_days
  // used for the session's time.
  const local_days day{2026y / 12 / 22};
  store.SetLastSession(session);
  store.SetLastConsecutiveDay(day);
  store.SetConsecutiveDays(4);
  EXPECT_EQ(store.GetLastSession(), session);
  EXPECT_EQ(store.GetLastConsecutiveDay(), day);
  EXPECT_EQ(store.GetConsecutiveDays(), 4);
}

TEST(ServiceProviderAccessorsTest, AnswerNothingWithoutARoot) {
  // Asked before a world even exists, then again below with a world that has no root; both must
  // give null rather than fail.
  EXPECT_EQ(ServiceProvider::Root(), nullptr);
  TestWorld tw;
  EXPECT_EQ(ServiceProvider::Analytics(), nullptr);
  EXPECT_EQ(ServiceProvider::Preloader(), nullptr);
  EXPECT_EQ(ServiceProvider::Ads(), nullptr);
  EXPECT_EQ(ServiceProvider::RemoteConfig(), nullptr);
  EXPECT_EQ(ServiceProvider::GameServices(), nullptr);
  EXPECT_EQ(ServiceProvider::DateTimeModule(), nullptr);
  EXPECT_EQ(ServiceProvider::FirebaseInitializer(), nullptr);
}

}  // namespace
