// Network: the stand-in for the platform's reachability query and its ping, shared by whoever needs
// them (the connectivity checker). It runs in one of four modes:
//   - SimulatedOnline (the default): a network is reported and every ping answers at once, with
//     `simulatedLatencyMs` as its round trip. Nothing is sent.
//   - SimulatedOffline: no network is reported and every ping ends unanswered at once.
//   - Scripted (tests): reachability is whatever the test sets, and pings stay open until the test
//     answers or times them out through the scripted calls below.
//   - Real: a ping is a TCP connect with a time limit to `realPort` of the address, and only to an
//     address the user put into `allowedAddresses`; a ping to any other address is refused on the
//     spot, without a packet leaving the machine. Addresses must be numeric (IPv4 or IPv6), so a
//     probe never sets off a name lookup either.
//
// Thread-safe: the scripted calls and StartPing may come from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/network/network_reachability.hpp"
#include "sdk/network/ping.hpp"

namespace sdk::network {

enum class NetworkMode { SimulatedOnline, SimulatedOffline, Scripted, Real };

class Network {
 public:
  struct Settings {
    NetworkMode mode = NetworkMode::SimulatedOnline;
    int simulatedLatencyMs = 20;              // round trip of a simulated answer, milliseconds
    std::set<std::string> allowedAddresses;   // real mode: the only addresses probed
    int realPort = 53;                        // real mode: TCP port connected to
    int realTimeoutMs = 3000;                 // real mode: a connect not done by then is no answer
  };

  Network() = default;
  explicit Network(Settings settings);
  // A network in `mode` with the other settings at their defaults.
  explicit Network(NetworkMode mode);

  // The mode as text ("simulated-online", "simulated-offline", "scripted", "real").
  static std::string_view ModeName(NetworkMode mode);
  // The mode named by `text`, or false when the text names none.
  static bool ParseMode(std::string_view text, NetworkMode& mode);
  // True for a numeric IPv4 or IPv6 address.
  static bool IsNumericAddress(std::string_view address);

  NetworkMode mode() const;
  // What the platform reports about the device's network now.
  NetworkReachability Reachability() const;
  // Starts a probe of `address`. Never null. `callback` (may be empty) hears the outcome once.
  std::shared_ptr<Ping> StartPing(const std::string& address, Ping::Callback callback = {});

  // Scripted mode: sets the reachability reported from now on.
  void ScriptReachability(NetworkReachability reachability);
  // Scripted mode: answers every open ping to `address` after `milliseconds`; how many were answered.
  int ScriptAnswer(std::string_view address, int milliseconds = 10);
  // Scripted mode: ends every open ping unanswered; how many there were.
  int ScriptTimeOutAll();
  // Scripted mode: the addresses of the pings started and not yet ended, in start order.
  std::vector<std::string> ScriptOpenPings();
  // Every address a ping was started to, in order (all modes), for checking what was asked.
  std::vector<std::string> PingLog() const;
  // Real mode: pings refused because their address was not configured or not numeric.
  int RefusedPings() const;

 private:
  void StartRealProbe(const std::shared_ptr<Ping>& ping);

  mutable std::mutex mutex_;
  Settings settings_;
  NetworkReachability scriptedReachability_ = NetworkReachability::LocalArea;
  std::vector<std::weak_ptr<Ping>> open_;
  std::vector<std::string> log_;
  int refused_ = 0;
};

}  // namespace sdk::network
