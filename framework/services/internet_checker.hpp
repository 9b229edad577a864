// InternetChecker: whether the device can reach the internet, as one flag for the whole World and an
// event raised when the verdict changes. The platform's reachability alone is not trusted: when it
// reports a network, three resolvers are pinged at once and one answer within MaxResponseTime is
// enough. Cycles follow each other for as long as the checker lives, on real time, so a time scale
// of 0 (an ad on screen) does not stop them.
//
// A component on the service root's object; start-up calls Init(), and Update starts a cycle by
// itself anyway. The verdict lives in Connectivity (core), where the ads read it; the analytics and
// game services read InternetAvailable() and subscribe to InternetAvailabilityChanged().
//
// The pings go through the World's sdk::network::Network (SetNetwork); without one a simulated
// online network is used, so nothing leaves the machine unless the real mode was configured.
#pragma once

#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "sdk/network/network.hpp"

namespace Pylon {

class InternetChecker : public engine::Component {
 public:
  using Component::Component;

  // Addresses pinged, numeric.
  std::string IP1 = "1.1.1.1";
  std::string IP2 = "8.8.8.8";
  std::string IP3 = "8.8.4.4";
  // Seconds of real time between the end of one check and the start of the next.
  float CheckDelay = 2.0f;
  // Seconds of real time a check waits for an answer.
  float MaxResponseTime = 3.0f;

  // The current verdict of this World; true before any check (and without a World).
  static bool InternetAvailable();
  // Raised with the new verdict each time it changes.
  static engine::Sink<void(bool)>& InternetAvailabilityChanged();
  // The network the checkers of this World use from their next cycle (null: a simulated online one).
  static void SetNetwork(std::shared_ptr<sdk::network::Network> network);
  // The network of this World, made simulated-online on first use.
  static std::shared_ptr<sdk::network::Network> Network();

  // Starts a check cycle unless one is running.
  void Init();
  // True while a check cycle (its wait after the verdict included) is under way.
  bool isRunning() const { return _isRunning; }

  void Update() override;
  void OnDisable() override;

 private:
  // One check: reachability, the three pings, the verdict, then CheckDelay of rest.
  engine::Routine CheckConnection();
  void StartCycle();

  bool _exInternetStatus = true;
  bool _isRunning = false;
};

}  // namespace Pylon
