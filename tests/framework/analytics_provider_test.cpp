// The analytics provider against a recording Firebase door, the engine-analytics and attribution
// stand-ins writing to a scratch folder, and a real connectivity checker on a scripted network:
// the holding stacks and their replay, blank removal and the single-pair form, the debug line,
// Tenjin once per run, the consent switches, and the records marked by service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/core/analytics_sink.hpp"
#include "framework/services/internet_checker.hpp"
#include "sdk/attribution/attribution_instance.hpp"
#include "sdk/attribution/attribution_sdk.hpp"
#include "sdk/engine_analytics/engine_analytics_service.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/analytics.hpp"
#include "sdk/firebase/app.hpp"
#include "sdk/network/network.hpp"
#include "tests/framework/scratch_folder.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::AnalyticsPayload;
using Pylon::AnalyticsProvider;
using Pylon::InternetChecker;
using sdk::network::Network;
using sdk::network::NetworkMode;
using sdk::network::NetworkReachability;

// Long enough that the shortened form seen in the records, "TEST…", cannot be mistaken for the
// whole key the tests search for.
constexpr const char* kApiKey = "TESTKEY123456789";

// What reached Firebase, as "name" or "name k=v k=v".
struct FirebaseRecord {
  std::vector<std::string> events;
  // Both switches start as true, so false proves that the provider turned them off, and true after
  // a bare start proves that it left them alone.
  bool analyticsCollection = true;
  bool crashlyticsCollection = true;
};

// The provider owns its gateway, so what is recorded goes into an object held by the test, which
// can still be read after the gateway is handed over.
class RecordingGateway final : public Pylon::FirebaseAnalyticsGateway {
 public:
  explicit RecordingGateway(FirebaseRecord& record) : record_(record) {}
  void LogEvent(const std::string& name) override { record_.events.push_back(name); }
  // Values arrive here already turned into text, so a line shows exactly what Firebase would be
  // given, pairs in the order received.
  void LogEvent(const std::string& name, const Params& params) override {
    std::string line = name;
    for (const auto& [key, value] : params) line += " " + key + "=" + value;
    record_.events.push_back(line);
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { record_.analyticsCollection = enabled; }
  void SetCrashlyticsCollectionEnabled(bool enabled) override { record_.crashlyticsCollection = enabled; }
  void SetUserProperty(const std::string&, const std::string&) override {}
  void Flush() override {}

 private:
  FirebaseRecord& record_;
};

class AnalyticsProviderTest : public ::testing::Test {
 protected:
  AnalyticsProviderTest() {
    // Set before the checker is added below, so that the checker works with the scripted network.
    InternetChecker::SetNetwork(network);
    engine::GameObject* root = tw.Create("Services");
    tw.world().Build([&] {
      checker = root->AddComponent<InternetChecker>();
      provider = root->AddComponent<AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._tenjinApiKey = kApiKey;
      provider->SetSettings(settings);
      provider->SetFirebaseGateway(std::make_unique<RecordingGateway>(firebase));
      provider->recordsFolder = folder;
      // The links are questions, not copies: a test flips the fixture's flag and the provider gets
      // the new answer the next time it asks.
      provider->links.firebaseReady = [this] { return firebaseReady; };
      provider->links.gdprApplicable = [this] { return gdprApplicable; };
      provider->links.tenjinConsentGranted = [this] { return tenjinConsent; };
      return 0;
    });
    provider->Init();
    // Without this the engine's service stays off and drops what it is sent, and every check of
    // the "engine" records would find nothing.
    provider->OptInAnalytics();  // as start-up does when analytics consent is granted
  }

  void GoOffline() {
    network->ScriptReachability(NetworkReachability::None);
    // The checker notices the change only as frames pass, hence the stepping, with a limit of 600.
    // A failed ASSERT here leaves this helper, not the test that called it.
    ASSERT_TRUE(tw.StepUntil([] { return !InternetChecker::InternetAvailable(); }, 600));
  }
  void GoOnline() {
    network->ScriptReachability(NetworkReachability::LocalArea);
    // A network within reach does not yet count as internet. The checker first sends a ping, which
    // must be open before the script can answer it, and only the answer makes the connection
    // available.
    ASSERT_TRUE(tw.StepUntil([this] { return !network->ScriptOpenPings().empty(); }, 600));
    network->ScriptAnswer("1.1.1.1");
    ASSERT_TRUE(tw.StepUntil([] { return InternetChecker::InternetAvailable(); }, 600));
  }

  // The lines of analytics.jsonl marked with `service`, each as "name" or "name k=v k=v".
  std::vector<std::string> Records(const std::string& service) {
    // Events may still be waiting in memory, so they are written out before the file is read.
    provider->FlushRecords();
    std::vector<std::string> out;
    std::ifstream in(folder + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(line);
      if (doc["service"] != service) continue;
      // A line without a name carries a note instead, shown in brackets: a connect comes out as
      // "(connect)" and cannot be confused with an event of that name.
      std::string text = doc.contains("name") ? doc["name"].get<std::string>() : "(" + doc["note"].get<std::string>() + ")";
      if (doc.contains("params")) {
        // Texts lose their quotes and the rest is dumped as JSON, so the number 3 and the text "3"
        // both read as "level=3". Checks on types have to use FileText. The ordered JSON type
        // keeps the pairs as they were written.
        for (const auto& [key, value] : doc["params"].items())
          text += " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
      }
      out.push_back(text);
    }
    return out;
  }
  // The raw file, for checks on what Records flattens or leaves out, such as quotes, types and the
  // key.
  std::string FileText() {
    provider->FlushRecords();
    std::ifstream in(folder + "/analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Declared before the world and so destroyed after it: the folder is there for as long as the
  // provider that writes to it.
  framework_testing::ScratchFolder scratch;
  std::string folder = scratch.str();
  TestWorld tw;
  LogCapture log{tw.world()};
  // Shared with the checker, so a test can script changes while the checker is using it.
  std::shared_ptr<Network> network = std::make_shared<Network>(NetworkMode::Scripted);
  FirebaseRecord firebase;
  // The answers behind the links. As they stand Firebase is ready and no consent rules apply, so
  // an event sent online goes straight out unless a test changes one.
  bool firebaseReady = true;
  bool gdprApplicable = false;
  bool tenjinConsent = true;
  InternetChecker* checker = nullptr;
  AnalyticsProvider* provider = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(AnalyticsProviderTest, OfflineEventWaitsForTheConnectionThenFirebaseForItsReadiness) {
  GoOffline();
  firebaseReady = false;
  // Held before it reaches either service: the engine has no record of it, and it counts once
  // among the events waiting for the connection.
  provider->SendEvent("level_victory", AnalyticsPayload{{"level", int64_t{3}}, {"coins", 1.5}});
  EXPECT_TRUE(firebase.events.empty());
  EXPECT_TRUE(Records("engine").empty());
  EXPECT_EQ(provider->commonPendingCount(), 1u);

  // The replay splits the event: the engine's service takes it now, while the Firebase half moves
  // to the second stack because Firebase is not ready.
  GoOnline();
  EXPECT_TRUE(firebase.events.empty()) << "Firebase is still starting";
  EXPECT_EQ(Records("engine"), (Events{"level_victory level=3 coins=1.5"}));
  EXPECT_EQ(provider->firebasePendingCount(), 1u);

  // A failed start must neither send the waiting event nor lose it; the successful one below still
  // delivers it.
  provider->OnFirebaseInitializationFinished(false);
  EXPECT_TRUE(firebase.events.empty()) << "a failed start changes nothing";

  firebaseReady = true;
  provider->OnFirebaseInitializationFinished(true);
  EXPECT_EQ(firebase.events, (Events{"level_victory level=3 coins=1.5"}));
  EXPECT_EQ(Records("engine").size(), 1u) << "a Firebase replay is not recorded with the engine again";
  EXPECT_EQ(provider->firebasePendingCount(), 0u);
}

TEST_F(AnalyticsProviderTest, HeldEventsAreDeliveredNewestFirst) {
  GoOffline();
  // The last sent is the first taken off: A, B, C come out as C, B, A. One replay feeds both
  // services, so they see the same order.
  for (const char* name : {"A", "B", "C"}) provider->SendEvent(name);
  GoOnline();
  EXPECT_EQ(firebase.events, (Events{"C", "B", "A"}));
  EXPECT_EQ(Records("engine"), (Events{"C", "B", "A"}));

  // The Firebase stack is a stack too.
  firebase.events.clear();
  // Now online, so the engine's service gets these at once and only the Firebase half is held.
  firebaseReady = false;
  for (const char* name : {"D", "E", "F"}) provider->SendEvent(name);
  firebaseReady = true;
  provider->OnFirebaseInitializationFinished(true);
  EXPECT_EQ(firebase.events, (Events{"F", "E", "D"}));
}

TEST_F(AnalyticsProviderTest, ConnectionReturningWithFirebaseReadyFlushesBothStacks) {
  firebaseReady = false;
  provider->SendEvent("early");  // online, so only the Firebase stack holds it
  GoOffline();
  provider->SendEvent("offline");
  // Only the answer changes; OnFirebaseInitializationFinished is not called, so it must be the
  // returning connection that empties the Firebase stack as well.
  firebaseReady = true;
  GoOnline();
  // The connection stack is delivered first (straight to Firebase now), then the Firebase stack.
  EXPECT_EQ(firebase.events, (Events{"offline", "early"}));
}

TEST_F(AnalyticsProviderTest, SinglePairFormRemovesBlanksAndSendsValuesAsText) {
  struct Case {
    const char* name;
    const char* key;
    // Empty means that no value was given, which differs from false or 0: those are sent.
    std::optional<Pylon::AnalyticsValue> value;
    const char* delivered;
  };
  // Every blank goes from the name, inner ones too: " level won " becomes "levelwon". Values keep
  // theirs, as "red corner" shows. Booleans are written with a capital letter. When the value is
  // missing or the key is empty the pair is left out, but the event still goes: "no value" arrives
  // as plain "novalue".
  const Case cases[] = {
      {"a b", "k", int64_t{5}, "ab k=5"},
      {" level won ", "flag", true, "levelwon flag=True"},
      {"x", "off", false, "x off=False"},
      {"x", "ratio", 0.25, "x ratio=0.25"},
      {"x", "who", std::string("red corner"), "x who=red corner"},
      {"no value", "k", std::nullopt, "novalue"},
      {"no key", "", int64_t{1}, "nokey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delivered);
    firebase.events.clear();
    provider->SendEvent(c.name, c.key, c.value);
    EXPECT_EQ(firebase.events, (Events{c.delivered}));
  }
  // Blanks are removed from the name in this form too, not just where a single pair is given.
  provider->SendEvent("map form too", AnalyticsPayload{{"k", int64_t{1}}});
  EXPECT_EQ(firebase.events.back(), "mapformtoo k=1");
}

TEST_F(AnalyticsProviderTest, TheEngineServiceGetsTypedValuesWhileFirebaseGetsText) {
  provider->SendEvent("level_victory", AnalyticsPayload{{"won", true}, {"level", int64_t{3}}, {"coins", 1.5},
                                                        {"who", std::string("red")}});
  EXPECT_EQ(firebase.events, (Events{"level_victory won=True level=3 coins=1.5 who=red"}));
  const std::string text = FileText();
  // Looked up in the raw text because the quotes matter: true, 3 and 1.5 must stand without them,
  // while "red" has them. Records would show the same line had all four been sent as text.
  EXPECT_NE(text.find(R"("service":"engine","name":"level_victory","params":{"won":true,"level":3,"coins":1.5,"who":"red"})"),
            std::string::npos)
      << text;
}

// With the real Firebase door: a name Firebase refuses is dropped there alone; the engine's
// service and the attribution service still record it.
TEST_F(AnalyticsProviderTest, AnEventNameFirebaseRefusesStillReachesTheOtherServices) {
  // Firebase event names may hold letters, digits and underscores, so the colon in "rv:shown"
  // makes it refuse the name.
  auto app = firebase::App::Create({}, {std::make_shared<sdk::ManualExecutor>()});
  firebase::analytics::Initialize(*app);
  // The same folder the provider records to, so Firebase's lines land in the file that Records
  // reads.
  firebase::analytics::SetDataPath(folder);
  provider->SetFirebaseGateway(std::make_unique<Pylon::FirebaseAnalyticsGateway>());
  provider->SetWasTenjinFirstInitialization(true);
  // Connects the attribution service first, which is why "(connect)" stands before the event in
  // its records.
  provider->ActivateTenjin(false);

  provider->SendEvent("rv:shown", AnalyticsPayload{{"level", int64_t{2}}});
  provider->SendEvent("rv_shown");
  provider->SendEventToTenjin("rv:shown");
  EXPECT_EQ(Records("firebase"), (Events{"rv_shown"}));
  EXPECT_EQ(Records("engine"), (Events{"rv:shown level=2", "rv_shown"}));
  EXPECT_EQ(Records("attribution"), (Events{"(connect)", "rv:shown"}));
  // Shut down before the local `app` it was initialised with goes out of scope.
  firebase::analytics::Terminate();
}

TEST_F(AnalyticsProviderTest, HeldEventKeepsThePayloadItWasSentWith) {
  GoOffline();
  AnalyticsPayload payload{{"level", int64_t{1}}};
  provider->SendEvent("map", payload);
  // The event is still held here. It must have its own copy of the payload, or it would go out
  // later as level=99 with an extra pair.
  payload.Set("level", int64_t{99});
  payload.Set("extra", true);
  provider->SendEvent("pair", "k", int64_t{1});
  // Were the shared map held by reference, both events would read k=2 on replay; the expected k=2
  // and then k=1 shows that each kept its own values.
  provider->SendEvent("pair", "k", int64_t{2});  // reuses the provider's own single-pair map
  GoOnline();
  EXPECT_EQ(firebase.events, (Events{"pair k=2", "pair k=1", "map level=1"}));
}

TEST_F(AnalyticsProviderTest, DebugBuildLogsEachEventWithOneLinePerPair) {
  provider->SendEvent("quiet");
  // The fixture's world is not a debug build, so this event must leave no line at Info or above.
  EXPECT_EQ(log.CountAtLeast(LogLevel::Info), 0) << "release builds say nothing";

  engine::World::Settings settings = TestWorld::DefaultSettings();
  settings.debugBuild = true;
  // A second world is needed because the debug setting is given when a world is made.
  TestWorld debug(settings);
  LogCapture debugLog(debug.world());
  AnalyticsProvider* p = nullptr;
  debug.world().Build([&] {
    p = debug.Create("Services")->AddComponent<AnalyticsProvider>();
    p->SetSettings({});
    p->SetFirebaseGateway(std::make_unique<RecordingGateway>(firebase));
    return 0;
  });
  p->SendEvent("level won", AnalyticsPayload{{"level", int64_t{3}}, {"first", true}});
  p->SendEvent("plain");
  // The log shows the name as the caller wrote it, blank included, although the services get
  // "levelwon". The pairs follow within the same message, one to a line, with the boolean written
  // as Firebase gets it.
  EXPECT_EQ(debugLog.Count(LogLevel::Info, "AnalyticsProvider: SendEvent \"level won\"\n[level : 3]\n[first : True]"), 1);
  EXPECT_EQ(debugLog.Count(LogLevel::Info, "AnalyticsProvider: SendEvent \"plain\""), 1);
}

TEST_F(AnalyticsProviderTest, TenjinConnectsOncePerRunAndOnlyAfterStartUpAllowsIt) {
  // Online, but start-up has not given its permission: neither the direct call nor the returning
  // connection may connect.
  provider->ActivateTenjin(false);
  GoOffline();
  GoOnline();
  EXPECT_EQ(provider->tenjin(), nullptr) << "not before start-up has brought up the ads";

  GoOffline();
  // Permission alone is not enough either; while offline the call leaves no instance behind.
  provider->SetWasTenjinFirstInitialization(true);
  provider->ActivateTenjin(false);
  EXPECT_EQ(provider->tenjin(), nullptr) << "no connection, no connect";

  // Both conditions now hold, and the returning connection connects by itself, with no further
  // ActivateTenjin call.
  GoOnline();
  ASSERT_NE(provider->tenjin(), nullptr);
  EXPECT_EQ(provider->tenjin()->connectCount(), 1);

  // Neither another return of the connection nor another activation may connect again, so the
  // count stays at 1 and the file holds a single "(connect)".
  GoOffline();
  GoOnline();
  provider->ActivateTenjin(false);  // a resume from pause
  EXPECT_EQ(provider->tenjin()->connectCount(), 1);
  EXPECT_EQ(Records("attribution"), (Events{"(connect)"}));

  // A change of consent is the exception: it connects again, on the same instance, so the connects
  // rise to 2 while the instances stay at 1.
  provider->OptInTenjin();  // the consent setters re-initialise
  EXPECT_EQ(provider->tenjin()->connectCount(), 2);
  EXPECT_EQ(AnalyticsProvider::AttributionSdkOfWorld().instanceCount(), 1u);
}

TEST_F(AnalyticsProviderTest, TenjinReadsTheConsentAnswerOnlyWhereConsentRulesApply) {
  struct Case {
    bool applicable;
    bool granted;
    bool optedOut;
    Events records;
  };
  // Where the rules do not apply the refusal is ignored: it connects, with no note about consent.
  // Where they apply, a yes is noted before the connect. A no leaves just the opt-out note: no
  // connect follows, and the event sent afterwards is not recorded.
  const Case cases[] = {
      {false, false, false, {"(connect)", "spin"}},
      {true, true, false, {"(opt_in)", "(connect)", "spin"}},
      {true, false, true, {"(opt_out)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "applicable " << c.applicable << ", granted " << c.granted);
    TestWorld world;
    // Each case gets its own folder ("/nr", "/ag", "/ar"), so no case reads lines written by
    // another.
    std::string dir = folder + (c.applicable ? "/a" : "/n") + (c.granted ? "g" : "r");
    AnalyticsProvider* p = nullptr;
    world.world().Build([&] {
      p = world.Create("Services")->AddComponent<AnalyticsProvider>();
      Pylon::AnalyticsSettings settings;
      settings._tenjinApiKey = kApiKey;
      p->SetSettings(settings);
      p->SetFirebaseGateway(std::make_unique<RecordingGateway>(firebase));
      p->recordsFolder = dir;
      p->links.gdprApplicable = [&] { return c.applicable; };
      p->links.tenjinConsentGranted = [&] { return c.granted; };
      return 0;
    });
    // Called directly, without start-up's permission or a check of the connection, so that consent
    // alone decides the outcome.
    p->InitializeTenjin();
    p->SendEventToTenjin("spin");
    ASSERT_NE(p->tenjin(), nullptr);
    EXPECT_EQ(p->tenjin()->optedOut(), c.optedOut);
    p->FlushRecords();
    std::ifstream in(dir + "/analytics.jsonl");
    Events records;
    for (std::string line; std::getline(in, line);) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(line);
      records.push_back(doc.contains("name") ? doc["name"].get<std::string>() : "(" + doc["note"].get<std::string>() + ")");
      // Not every record carries the key; where one does, only its first four characters may
      // appear.
      if (doc.contains("api_key")) {
        EXPECT_EQ(doc["api_key"], "TEST…");
      }
    }
    EXPECT_EQ(records, c.records);
  }
}

TEST_F(AnalyticsProviderTest, TenjinEventsGoOutAtOnceWhateverTheState) {
  GoOffline();
  provider->SendEventToTenjin("rv_shown");  // neither held nor waiting for start-up
  // Offline and without start-up's permission the event is still recorded at once, unlike those of
  // SendEvent, which wait for the connection.
  EXPECT_EQ(Records("attribution"), (Events{"rv_shown"}));
  EXPECT_EQ(provider->tenjin(), nullptr) << "sending does not activate";
}

TEST_F(AnalyticsProviderTest, RecordsAreMarkedByServiceAndNeverHoldTheKeyInFull) {
  provider->SendEvent("level_started", "level_id", std::string("7"));
  provider->SetWasTenjinFirstInitialization(true);
  provider->ActivateTenjin(false);
  provider->SendEventToTenjin("level_started");
  // Stepped in place of calling FlushRecords, to show that an ordinary frame writes the records
  // without being asked.
  tw.StepFrames(1);  // the frame writes what was recorded

  std::ifstream in(folder + "/analytics.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // In the order they happened: the engine's event, the connect, then the attribution event. The
  // indexes below depend on it.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["service"], "engine");
  // The level was given as text, so it stays the text "7" and does not become a number.
  EXPECT_EQ(lines[0]["params"]["level_id"], "7");
  EXPECT_TRUE(lines[0]["time"].is_number());
  EXPECT_EQ(lines[1]["service"], "attribution");
  EXPECT_EQ(lines[2]["service"], "attribution");
  EXPECT_EQ(lines[2]["name"], "level_started");
  // Both places where the key could leak are searched for it in full: the whole file, then each
  // captured log line.
  EXPECT_EQ(FileText().find(kApiKey), std::string::npos);
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
}

TEST_F(AnalyticsProviderTest, ConsentSwitchesEveryCollectionOffAndOnAgain) {
  sdk::engine_analytics::EngineAnalyticsService& engineService = AnalyticsProvider::EngineAnalyticsOfWorld();
  provider->OptOutAnalytics();
  EXPECT_FALSE(firebase.analyticsCollection);
  EXPECT_FALSE(firebase.crashlyticsCollection);
  EXPECT_FALSE(engineService.enabled());
  EXPECT_FALSE(engineService.deviceStatsEnabled());
  EXPECT_FALSE(engineService.initializeOnStartup());
  // This switch runs the other way: tracking is limited while consent is withheld, so it is true
  // when the rest are false.
  EXPECT_TRUE(engineService.limitUserTracking());
  EXPECT_FALSE(engineService.performanceReportingEnabled());
  // Dropped, not held: opting in again later does not bring it back.
  provider->SendEvent("while_out");
  EXPECT_TRUE(Records("engine").empty()) << "the engine's service drops events while off";

  provider->OptInAnalytics();
  EXPECT_TRUE(firebase.analyticsCollection);
  EXPECT_TRUE(firebase.crashlyticsCollection);
  EXPECT_TRUE(engineService.enabled());
  EXPECT_TRUE(engineService.deviceStatsEnabled());
  EXPECT_TRUE(engineService.initializeOnStartup());
  EXPECT_FALSE(engineService.limitUserTracking());
  EXPECT_TRUE(engineService.performanceReportingEnabled());
  // Opting in also starts the service, besides turning its switches on.
  EXPECT_TRUE(engineService.initialized());
}

TEST(AnalyticsProviderStartTest, EngineAnalyticsIsOffUntilStartUpOptsIn) {
  TestWorld tw;
  FirebaseRecord firebase;
  AnalyticsProvider* p = nullptr;
  // Built without Init or OptInAnalytics, so what is seen below is the state the provider starts
  // in.
  tw.world().Build([&] {
    p = tw.Create("Services")->AddComponent<AnalyticsProvider>();
    p->SetSettings({});
    p->SetFirebaseGateway(std::make_unique<RecordingGateway>(firebase));
    return 0;
  });
  EXPECT_FALSE(AnalyticsProvider::EngineAnalyticsOfWorld().enabled());
  // The record itself starts as true, so this shows that no call has turned collection off.
  EXPECT_TRUE(firebase.analyticsCollection) << "Firebase is left to start-up's consent step";
}

TEST_F(AnalyticsProviderTest, GameEventsReachTheProviderThroughTheSink) {
  // Sent through the static sink, as game code does, without touching the provider; the sink's
  // values are already text.
  Pylon::AnalyticsSink::Send("coin_spent", {{"amount", "500"}});
  Pylon::AnalyticsSink::Send("plain");
  Pylon::AnalyticsSink::SendToTenjin("rv_watched");
  EXPECT_EQ(firebase.events, (Events{"coin_spent amount=500", "plain"}));
  EXPECT_EQ(Records("attribution"), (Events{"rv_watched"}));

  // Once destroyed, the provider must no longer be reachable through the sink. The next event then
  // falls back to the sink's own answer, a log line, and does not call into a dead object.
  tw.world().DestroyImmediate(&provider->gameObject());
  Pylon::AnalyticsSink::Send("after");
  EXPECT_EQ(log.Count(LogLevel::Info, "AnalyticsSink: no provider, event \"after\""), 1);
}

TEST(AnalyticsSettingsTest, ShippedSettingsHoldTheKeyAndTheSwitches) {
  TestWorld tw;
  LogCapture log(tw.world());
  // Reads the settings shipped with the game, so the test fails if the key is emptied, a switch is
  // changed or the file raises a warning.
  Pylon::AnalyticsSettings settings = Pylon::AnalyticsSettings::Load();
  EXPECT_FALSE(settings.TenjinApiKey().empty());
  EXPECT_TRUE(settings.GdprConsentEnabled());
  EXPECT_FALSE(settings.ForceShowGdprWindow());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST(AnalyticsSettingsTest, AWrongFieldIsNamedWithoutShowingTheKeyAndFallsBackAlone) {
  // Each case spoils one field next to a good "_forceShowGdprWindow": the spoilt one keeps its
  // built-in value, the good one is still read.
  struct Case {
    const char* json;
    const char* error;
  };
  // Both cases share the checks below because a missing field and a spoilt one give the same
  // built-in value: an empty key and consent off.
  const Case cases[] = {
      {R"({"_tenjinApiKey": 12345678, "_forceShowGdprWindow": true})",
       "Content 'settings/analytics.json': _tenjinApiKey: must be a text"},
      {R"({"_gdprConsentEnabled": "yes", "_forceShowGdprWindow": true})",
       "Content 'settings/analytics.json': _gdprConsentEnabled: must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TestWorld tw;
    LogCapture log(tw.world());
    auto settings = Pylon::AnalyticsSettings::Parse(c.json, "settings/analytics.json");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->TenjinApiKey().empty());
    EXPECT_FALSE(settings->GdprConsentEnabled());
    EXPECT_TRUE(settings->ForceShowGdprWindow());
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
    // The error above is the only complaint: the missing field raises no warning of its own.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 1);
    // The rejected value may be a real key given in the wrong type, so the message names the field
    // and what it must be, but not what it held.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("12345678"), std::string::npos);
  }
  {
    TestWorld tw;
    LogCapture log(tw.world());
    // The field the table used as its good neighbour, spoilt in turn: a 1 is not taken for true.
    auto settings = Pylon::AnalyticsSettings::Parse(R"({"_forceShowGdprWindow": 1})", "settings/analytics.json");
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->ForceShowGdprWindow());
    EXPECT_EQ(log.Count(LogLevel::Error, "Content 'settings/analytics.json': _forceShowGdprWindow: must be true or false"), 1);
  }
  {
    // Only a file that is not an object at all is refused as a whole.
    TestWorld tw;
    LogCapture log(tw.world());
    EXPECT_FALSE(Pylon::AnalyticsSettings::Parse("[1]", "settings/analytics.json"));
    EXPECT_EQ(log.Count(LogLevel::Error, "Content 'settings/analytics.json' is not a JSON object"), 1);
  }
  // Missing fields are allowed: the settings are still returned, with built-in values in the gaps.
  auto partial = Pylon::AnalyticsSettings::Parse(R"({"_forceShowGdprWindow": true})", "settings/analytics.json");
  ASSERT_TRUE(partial);
  EXPECT_TRUE(partial->TenjinApiKey().empty());
  EXPECT_FALSE(partial->GdprConsentEnabled());
  EXPECT_TRUE(partial->ForceShowGdprWindow());
}

}  // namespace
