// The network stand-in: what each mode reports and answers, scripted pings, and the real mode's
// refusal of any address the user did not configure. The one real probe goes to a loopback listener.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sdk/network/network.hpp"

namespace {

using sdk::network::Network;
using sdk::network::NetworkMode;
using sdk::network::NetworkReachability;

// The real mode with loopback as the only address the user configured.
Network::Settings RealSettings(int port) {
  // The port is a parameter so that the loopback test can pass the one its listener was given.
  Network::Settings settings;
  settings.mode = NetworkMode::Real;
  settings.allowedAddresses = {"127.0.0.1"};
  settings.realPort = port;
  settings.realTimeoutMs = 2000;
  return settings;
}

TEST(Network, SimulatedModesAnswerAtOnceOrNeverWithoutSendingAnything) {
  Network online;
  EXPECT_EQ(online.Reachability(), NetworkReachability::LocalArea);
  // Neither callback writes -2, so it would show that the callback did not run at all, as opposed
  // to -1 for a ping that was lost.
  int heard = -2;
  auto ping = online.StartPing("1.1.1.1", [&](bool answered, int ms) { heard = answered ? ms : -1; });
  EXPECT_TRUE(ping->isDone());
  // Read straight after StartPing: in this mode the callback has already run, with 20 ms, before
  // the call returns.
  EXPECT_EQ(heard, 20);

  Network offline(NetworkMode::SimulatedOffline);
  EXPECT_EQ(offline.Reachability(), NetworkReachability::None);
  auto lost = offline.StartPing("1.1.1.1", [&](bool answered, int) { heard = answered ? 1 : -1; });
  EXPECT_FALSE(lost->isDone());
  // isFinished covers both endings, while isDone is true for an answered ping alone.
  EXPECT_TRUE(lost->isFinished());
  EXPECT_EQ(heard, -1);
}

TEST(Network, ScriptedPingsStayOpenUntilTheTestAnswersThem) {
  Network net(NetworkMode::Scripted);
  net.ScriptReachability(NetworkReachability::Carrier);
  EXPECT_EQ(net.Reachability(), NetworkReachability::Carrier);
  auto a = net.StartPing("1.1.1.1");
  auto b = net.StartPing("8.8.8.8");
  EXPECT_EQ(net.ScriptOpenPings(), (std::vector<std::string>{"1.1.1.1", "8.8.8.8"}));
  // Returns how many open pings it answered. That leaves one open, which is why ScriptTimeOutAll
  // returns 1 below.
  EXPECT_EQ(net.ScriptAnswer("8.8.8.8", 42), 1);
  EXPECT_TRUE(b->isDone());
  EXPECT_EQ(b->time(), 42);
  EXPECT_FALSE(a->isDone());
  EXPECT_EQ(net.ScriptTimeOutAll(), 1);
  EXPECT_FALSE(a->isDone());
  EXPECT_EQ(net.ScriptAnswer("1.1.1.1"), 0) << "a timed-out ping cannot be answered later";
}

TEST(Network, ADroppedPingNeverCallsBack) {
  Network net(NetworkMode::Scripted);
  bool called = false;
  // The returned handle keeps the ping alive. Resetting it withdraws the ping, so the later answer
  // finds nothing open and returns 0.
  net.StartPing("1.1.1.1", [&](bool, int) { called = true; }).reset();
  EXPECT_EQ(net.ScriptAnswer("1.1.1.1"), 0);
  EXPECT_FALSE(called);
}

TEST(Network, RealModeRefusesAddressesTheUserDidNotConfigure) {
  struct Case {
    const char* address;
  };
  // Hostnames are refused too: probing one would set off a name lookup.
  for (const Case& c : {Case{"8.8.8.8"}, Case{"1.1.1.1"}, Case{"dns.example"}, Case{""}, Case{"127.0.0.1; rm"}}) {
    SCOPED_TRACE(c.address);
    Network net(RealSettings(53));
    auto ping = net.StartPing(c.address);
    // A refusal is final before StartPing returns, so no waiting is needed. The last row begins
    // with the allowed address, so a match on the beginning alone would let it through.
    EXPECT_TRUE(ping->isFinished());
    EXPECT_FALSE(ping->isDone());
    EXPECT_EQ(net.RefusedPings(), 1);
  }
}

TEST(Network, RealModeAnswersFromAConfiguredLoopbackListener) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays 0, which lets the system pick a free one at bind; getsockname below reads back
  // which one it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  // Nothing calls accept: the system completes a TCP connection from the backlog by itself.
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof(addr);
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);

  Network net(RealSettings(ntohs(addr.sin_port)));
  auto ping = net.StartPing("127.0.0.1");
  // Waits at most 200 x 10 ms = 2 seconds, the same length as realTimeoutMs in RealSettings.
  for (int i = 0; i < 200 && !ping->isFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ping->isDone());
  // Zero is allowed, as a loopback answer can take less than a millisecond.
  EXPECT_GE(ping->time(), 0);
  EXPECT_EQ(net.RefusedPings(), 0);
  close(listener);
}

TEST(Network, ModeNamesRoundTrip) {
  for (NetworkMode mode : {NetworkMode::SimulatedOnline, NetworkMode::SimulatedOffline, NetworkMode::Scripted,
                           NetworkMode::Real}) {
    NetworkMode parsed = NetworkMode::Real;
    ASSERT_TRUE(Network::ParseMode(Network::ModeName(mode), parsed));
    EXPECT_EQ(parsed, mode);
  }
  // An unknown name must return false and leave the caller's variable as it was.
  NetworkMode unchanged = NetworkMode::Scripted;
  EXPECT_FALSE(Network::ParseMode("online", unchanged));
  EXPECT_EQ(unchanged, NetworkMode::Scripted);
}

}  // namespace
