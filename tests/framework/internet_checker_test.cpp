// The connectivity checker against a scripted network: one answer out of three is enough, an answer
// after the deadline does not count, no ping without a network, the event only on change, and
// cycles that keep going on real time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "framework/services/internet_checker.hpp"

namespace {

using engine::testing::TestWorld;
using Pylon::InternetChecker;
using sdk::network::Network;
using sdk::network::NetworkMode;
using sdk::network::NetworkReachability;

class InternetCheckerTest : public ::testing::Test {
 protected:
  InternetCheckerTest() {
    InternetChecker::SetNetwork(network);
    connection = InternetChecker::InternetAvailabilityChanged().Connect([this](bool v) { events.push_back(v); });
  }

  // Adds the checker and lets start-up call Init, as the service root does.
  InternetChecker* Start() {
    InternetChecker* checker = tw.Create("Services")->AddComponent<InternetChecker>();
    checker->Init();
    return checker;
  }

  TestWorld tw;
  std::shared_ptr<Network> network = std::make_shared<Network>(NetworkMode::Scripted);
  std::vector<bool> events;
  engine::ScopedConnection connection;
};

TEST_F(InternetCheckerTest, CountsAsOnlineBeforeAnyCheck) {
  EXPECT_TRUE(InternetChecker::InternetAvailable());
  InternetChecker* checker = Start();
  EXPECT_TRUE(checker->isRunning());
  EXPECT_EQ(network->ScriptOpenPings(), (std::vector<std::string>{"1.1.1.1", "8.8.8.8", "8.8.4.4"}));
  EXPECT_TRUE(InternetChecker::InternetAvailable());
}

TEST_F(InternetCheckerTest, VerdictFollowsWhenTheAnswerArrives) {
  struct Case {
    const char* name;
    const char* address;     // the only resolver that answers
    double answerAfter;      // seconds of real time after the pings start
    bool available;
  };
  const Case cases[] = {
      {"the first resolver at once", "1.1.1.1", 0.0, true},
      {"only the last resolver, late but in time", "8.8.4.4", 2.8, true},
      {"after the deadline", "8.8.8.8", 3.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    auto net = std::make_shared<Network>(NetworkMode::Scripted);
    InternetChecker::SetNetwork(net);
    std::vector<bool> seen;
    auto conn = InternetChecker::InternetAvailabilityChanged().Connect([&](bool v) { seen.push_back(v); });
    InternetChecker* checker = world.Create("Services")->AddComponent<InternetChecker>();
    checker->Init();
    world.StepSeconds(c.answerAfter);
    net->ScriptAnswer(c.address);
    world.StepSeconds(0.2);
    EXPECT_EQ(InternetChecker::InternetAvailable(), c.available);
    EXPECT_EQ(seen, c.available ? std::vector<bool>{} : std::vector<bool>{false});
  }
}

TEST_F(InternetCheckerTest, NoNetworkMeansNoPingAndOneEventForTwoOfflineCycles) {
  network->ScriptReachability(NetworkReachability::None);
  Start();
  EXPECT_FALSE(InternetChecker::InternetAvailable()) << "the verdict is false at once";
  EXPECT_EQ(events, std::vector<bool>{false});
  tw.StepSeconds(2.5);  // the second cycle, offline too
  EXPECT_EQ(events, std::vector<bool>{false});
  EXPECT_TRUE(network->PingLog().empty());
}

TEST_F(InternetCheckerTest, ComingBackOnlineRaisesTrueOnce) {
  network->ScriptReachability(NetworkReachability::None);
  Start();
  network->ScriptReachability(NetworkReachability::Carrier);
  tw.StepSeconds(2.1);  // the next cycle starts its pings
  ASSERT_EQ(network->ScriptOpenPings().size(), 3u);
  network->ScriptAnswer("8.8.8.8");
  tw.StepSeconds(0.2);
  EXPECT_TRUE(InternetChecker::InternetAvailable());
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(InternetCheckerTest, CyclesGoOnWithoutInitAndWhileGameTimeIsStopped) {
  network->ScriptReachability(NetworkReachability::None);
  tw.Create("Services")->AddComponent<InternetChecker>();
  engine::Time::SetTimeScale(0);
  tw.StepFrames(1);  // the first frame's Update starts a cycle
  EXPECT_EQ(events, std::vector<bool>{false});
  network->ScriptReachability(NetworkReachability::LocalArea);
  tw.StepSeconds(2.1);
  network->ScriptAnswer("1.1.1.1");
  tw.StepSeconds(0.2);
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(InternetCheckerTest, AReenabledCheckerStartsCheckingAgain) {
  InternetChecker* checker = Start();
  checker->gameObject().SetActive(false);
  tw.StepFrames(1);
  EXPECT_FALSE(checker->isRunning());
  checker->gameObject().SetActive(true);
  network->ScriptTimeOutAll();
  tw.StepFrames(2);
  EXPECT_TRUE(checker->isRunning());
  EXPECT_EQ(network->ScriptOpenPings().size(), 3u);
}

}  // namespace
