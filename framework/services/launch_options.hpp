// LaunchOptions: how the stand-in services of this run behave, as the command line set them —
// the remote values file and the fetch's outcome and delay, the network mode and the addresses a
// real-mode check may reach, the social sign-in outcome, Firebase's dependency answer. The runner
// fills them per World before the preloader builds the services; the defaults are a normal run.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/world.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/network_settings.hpp"

namespace Pylon {

struct LaunchOptions {
  std::string remoteConfigFile;      // JSON file of remote values; empty: remote_config.json in the data folder
  std::string fetchOutcome = "success";  // success, throttled, error or pending
  int fetchDelayMs = 0;              // how long the fetch takes, milliseconds
  std::string networkMode = "simulated-online";  // simulated-online, simulated-offline or real
  std::set<std::string> allowedAddresses;        // real mode only: numeric addresses it may probe
  std::string signIn = "succeed";    // succeed, fail or never
  bool firebaseAvailable = true;     // the dependency check's answer
  // How the simulated ad network fills, answers and plays its videos. A host that draws the video
  // (the window, the headless runner) sets hostDrawsVideo and drives it; otherwise the network
  // plays each video itself as its executor runs.
  gma::NetworkSettings adNetwork;
  // Where the stand-ins' answers are produced: null for a worker thread (a windowed run); headless
  // runs pass a manual executor they drain once per frame, so their frames never outrun an answer
  // and a seeded run plays the same way every time.
  std::shared_ptr<sdk::Executor> executor;

  // The options of the current World.
  static LaunchOptions& Current() { return engine::World::Require().Statics<LaunchOptions>(); }
};

}  // namespace Pylon
