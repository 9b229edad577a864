#include "framework/services/internet_checker.hpp"

#include <array>

#include "engine/world.hpp"
#include "framework/core/connectivity.hpp"

namespace Pylon {

namespace {

// What the checkers of one World share besides the verdict (which lives in Connectivity): the
// network they ask.
struct InternetCheckerShared {
  std::shared_ptr<sdk::network::Network> network;
};

InternetCheckerShared& Shared() { return engine::World::Require().Statics<InternetCheckerShared>(); }

// Real time at full precision: the checker runs for hours, past what a float keeps to the frame.
double RealNow() { return engine::World::Require().time().realtime; }

// Between two polls of the pings, seconds of real time.
constexpr float kPollInterval = 0.05f;

}  // namespace

bool InternetChecker::InternetAvailable() { return Connectivity::InternetAvailable(); }

engine::Sink<void(bool)>& InternetChecker::InternetAvailabilityChanged() { return Connectivity::Current().changed; }

void InternetChecker::SetNetwork(std::shared_ptr<sdk::network::Network> network) { Shared().network = std::move(network); }

std::shared_ptr<sdk::network::Network> InternetChecker::Network() {
  InternetCheckerShared& shared = Shared();
  if (!shared.network) shared.network = std::make_shared<sdk::network::Network>();
  return shared.network;
}

void InternetChecker::Init() { StartCycle(); }

void InternetChecker::Update() { StartCycle(); }

void InternetChecker::OnDisable() {
  // The engine stops our routines with the object; without this the next enable would find a
  // cycle marked running that no longer exists, and never check again.
  _isRunning = false;
}

void InternetChecker::StartCycle() {
  if (_isRunning) return;
  // Marked here as well as in the cycle, so a second call in the same frame cannot start another.
  _isRunning = true;
  StartRoutine(CheckConnection());
}

engine::Routine InternetChecker::CheckConnection() {
  _isRunning = true;
  bool result = false;
  // Held for the whole cycle: a network swapped meanwhile is used from the next one.
  std::shared_ptr<sdk::network::Network> network = Network();
  if (network->Reachability() != sdk::network::NetworkReachability::None) {
    std::array<std::shared_ptr<sdk::network::Ping>, 3> pings = {network->StartPing(IP1), network->StartPing(IP2),
                                                                network->StartPing(IP3)};
    const double deadline = RealNow() + double(MaxResponseTime);
    co_await engine::NextFrame{};
    while (true) {
      // The deadline is looked at first: an answer seen only after it does not count.
      if (RealNow() >= deadline) break;
      bool answered = false;
      for (const auto& ping : pings) answered = answered || ping->isDone();
      if (answered) {
        result = true;
        break;
      }
      co_await engine::WaitRealSeconds{kPollInterval};
    }
    for (auto& ping : pings) ping.reset();
  }

  Connectivity& connectivity = Connectivity::Current();
  connectivity.internetAvailable = result;
  if (result != _exInternetStatus) {
    _exInternetStatus = result;
    connectivity.changed.Invoke(result);
  }

  co_await engine::WaitRealSeconds{CheckDelay};
  _isRunning = false;
}

}  // namespace Pylon
