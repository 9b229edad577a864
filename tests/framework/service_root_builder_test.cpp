#include "framework/services/service_root_builder.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/service_provider.hpp"
#include "sdk/executor.hpp"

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
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(&service->gameObject(), &root->gameObject());
  }
  // The loading screen is the scene builder's: it hands the root its Preloader.
  EXPECT_EQ(root->_preloader.Get(), nullptr);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

TEST_F(ServiceRootBuilderTest, AnUnknownLaunchValueIsNamedOnce) {
  struct Case {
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
      EXPECT_NE(ServiceRootBuilder::Build(world.world(), launch), nullptr);
      return 0;
    });
    EXPECT_EQ(lines.Count(LogLevel::Error, c.error), 1);
    EXPECT_EQ(lines.CountAtLeast(LogLevel::Error), 1);
  }
}

}  // namespace
