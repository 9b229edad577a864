/*
 * Checks that the builder puts the whole set of services on one object and that launch options
 * reach them, then plays complete starts to see when the first-open records are sent. The first
 * tests only build: their manual executor is never drained, so whatever waits for an answer stays
 * waiting. The later ones swap in a gateway that records names and drain the executor between
 * frames until start-up and the fetch are both done. Their in-memory files outlive each start, so
 * what one start saves is what the next one reads.
 */
#include "framework/services/service_root_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/analytics_provider.hpp"
#include "framework/services/firebase_analytics_gateway.hpp"
#include "framework/services/service_provider.hpp"
#include "sdk/executor.hpp"
#include "tests/framework/scratch_folder.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::LaunchOptions;
using Pylon::ServiceProvider;
using Pylon::ServiceRootBuilder;

class ServiceRootBuilderTest : public ::testing::Test {
 protected:
  // Builds the services as the preloader scene does, answers on a manual executor nothing drains.
  ServiceProvider* Build(LaunchOptions launch) {
    // launch is taken by value, so the executor goes into a copy and the caller's options stay as
    // they were.
    launch.executor = executor;
    ServiceProvider* root = nullptr;
    tw.world().Build([&] {
      root = ServiceRootBuilder::Build(tw.world(), launch);
      return 0;
    });
    return root;
  }

  std::shared_ptr<sdk::ManualExecutor> executor = std::make_shared<sdk::ManualExecutor>();
  TestWorld tw;
  LogCapture log{tw.world()};
};

TEST_F(ServiceRootBuilderTest, TheRootKnowsEveryServiceAndWaitsForItsLoadingScreen) {
  ServiceProvider* root = Build({});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ServiceProvider::Root(), root);
  EXPECT_EQ(root->gameObject().name(), "ServiceProvider");
  EXPECT_TRUE(root->_runStartUp);
  EXPECT_TRUE(root->_utilizePreloaderScene);
  EXPECT_TRUE(root->_dontDestroyOnLoad);
  // Each service lives on the root's object, so they all survive the scene switch together.
  for (engine::Component* service :
       std::initializer_list<engine::Component*>{root->_firebaseInitializer.Get(), root->_analytics.Get(),
                                                 root->_remoteConfig.Get(), root->_gameServices.Get(),
                                                 root->_dateTimeModule.Get(), root->_admobPrvider.Get()}) {
    // Has to be an ASSERT: the next line dereferences the pointer. The cases are a plain list, so
    // a service added to the builder must be added to it by hand.
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(&service->gameObject(), &root->gameObject());
  }
  // The loading screen is the scene builder's: it hands the root its Preloader.
  EXPECT_EQ(root->_preloader.Get(), nullptr);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

TEST_F(ServiceRootBuilderTest, TheConsentOptionsForceTheDialogAndPlaceThePlayerInAConsentZone) {
  // The round without options matters as much as the other: it shows that neither setting is on
  // unless it was asked for.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "--consent-dialog --consent-zone" : "no consent options");
    TestWorld world;
    LaunchOptions launch;
    launch.executor = executor;
    launch.consentDialog = on;
    launch.consentZone = on;
    ServiceProvider* root = nullptr;
    world.world().Build([&] {
      root = ServiceRootBuilder::Build(world.world(), launch);
      return 0;
    });
    ASSERT_NE(root, nullptr);
    // The shipped settings switch consent on and leave force-show off.
    EXPECT_TRUE(root->_analytics->GdprConsentEnabled());
    EXPECT_EQ(root->_analytics->ForceShowGdprWindow(), on);
    EXPECT_EQ(root->_zoneCheckFindsConsentZone, on);
  }
}

TEST_F(ServiceRootBuilderTest, AnUnknownLaunchValueIsNamedOnce) {
  struct Case {
    // A plain function pointer is enough because the lambdas below capture nothing. Each one
    // spoils a single option and leaves the others at their defaults.
    void (*spoil)(LaunchOptions&);
    const char* error;
  };
  const Case cases[] = {
      {[](LaunchOptions& o) { o.networkMode = "wifi"; }, "Unknown network mode \"wifi\"; using simulated-online"},
      {[](LaunchOptions& o) { o.fetchOutcome = "later"; }, "Unknown fetch outcome \"later\"; using success"},
      {[](LaunchOptions& o) { o.signIn = "maybe"; }, "Unknown sign-in outcome \"maybe\"; using succeed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TestWorld world;
    LogCapture lines{world.world()};
    LaunchOptions launch;
    launch.executor = executor;
    c.spoil(launch);
    world.world().Build([&] {
      // A bad value never stops the build: the builder names it, uses the default given in the
      // message and still returns a root.
      EXPECT_NE(ServiceRootBuilder::Build(world.world(), launch), nullptr);
      return 0;
    });
    EXPECT_EQ(lines.Count(LogLevel::Error, c.error), 1);
    // Together with the line above, this says the expected message is the only error, so one bad
    // option does not set off complaints about others.
    EXPECT_EQ(lines.CountAtLeast(LogLevel::Error), 1);
  }
}

// What reached Firebase in one start.
struct Delivered {
  std::vector<std::string> events;
  std::vector<std::string> userProperties;
  // Counts exact names, so an event that merely begins with the same text is not included.
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

class DeliveredGateway final : public Pylon::FirebaseAnalyticsGateway {
 public:
  explicit DeliveredGateway(Delivered& delivered) : delivered_(delivered) {}
  void LogEvent(const std::string& name) override { delivered_.events.push_back(name); }
  // Both overloads record only the name, so an event counts the same with or without parameters.
  void LogEvent(const std::string& name, const Params&) override { delivered_.events.push_back(name); }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void SetCrashlyticsCollectionEnabled(bool) override {}
  void SetUserProperty(const std::string& name, const std::string&) override {
    delivered_.userProperties.push_back(name);
  }
  void Flush() override {}

 private:
  Delivered& delivered_;
};

// Starts of the application on the same save files with the builder's real services.
class FirstOpenRecordsTest : public ::testing::Test {
 protected:
  // One start, run until the services are up and the fetch answered, then quit; what reached Firebase.
  Delivered Start(bool firebaseAvailable) {
    engine::World::Settings settings = TestWorld::DefaultSettings();
    // The file system has to be in the settings before the world is made from them. It belongs to
    // the fixture, which is how one start sees the save of the one before.
    settings.fileSystem = &files;
    TestWorld tw(settings);
    LogCapture log(tw.world());
    Delivered delivered;
    LaunchOptions launch;
    launch.executor = executor;
    launch.firebaseAvailable = firebaseAvailable;
    // The file holds an empty object, so the fetch has something to read and answer with but
    // carries no values of its own.
    launch.remoteConfigFile = values;
    ServiceProvider* root = nullptr;
    tw.world().Build([&] {
      root = ServiceRootBuilder::Build(tw.world(), launch);
      // Replaced inside the Build callback, before start-up sends anything, so the recorder sees
      // the first events as well.
      root->_analytics->SetFirebaseGateway(std::make_unique<DeliveredGateway>(delivered));
      return 0;
    });
    // Both conditions are needed: start-up can finish while the fetch is still open.
    auto done = [&] { return root->startUpFinished() && root->_remoteConfig->FetchCompleted(); };
    // Each round first delivers the answers that are due, then steps one frame so the services can
    // act on them. The limit of 600 turns a start that hangs into a failure rather than an endless
    // test.
    for (int frame = 0; frame < 600 && !done(); ++frame) {
      executor->RunAll();
      tw.StepFrames(1);
    }
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(done()) << "start-up did not finish";
    tw.world().NotifyQuit();
    return delivered;
  }

  // Must stay above values: members are initialized in declaration order, and that initializer
  // already asks for this folder's path.
  framework_testing::ScratchFolder scratch;
  std::string values = [this] {
    std::string file = (scratch.path() / "remote_config.json").string();
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before its path is handed out.
    std::ofstream(file) << "{}";
    return file;
  }();
  engine::MemoryFileSystem files;
  std::shared_ptr<sdk::ManualExecutor> executor = std::make_shared<sdk::ManualExecutor>();
};

TEST_F(FirstOpenRecordsTest, AStartWithoutFirebaseLeavesBothFirstOpenRecordsForTheNextHealthyStart) {
  Delivered unhealthy = Start(false);
  // Without Firebase the event must be neither sent nor marked as sent; if it were marked, the
  // healthy start below would skip it and the record would be lost.
  EXPECT_EQ(unhealthy.Count("first_open_for_ab"), 0);
  EXPECT_TRUE(unhealthy.userProperties.empty());

  Delivered healthy = Start(true);
  EXPECT_EQ(healthy.Count("first_open_for_ab"), 1);
  // Comparing the whole list also shows that the property went out once and that no other property
  // came with it.
  EXPECT_EQ(healthy.userProperties, std::vector<std::string>{"custom_first_open_time"});

  Delivered later = Start(true);
  EXPECT_EQ(later.Count("first_open_for_ab"), 0) << "sent once";
  EXPECT_TRUE(later.userProperties.empty());
}

}  // namespace
