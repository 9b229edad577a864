// LaunchOptions: how the stand-in services of this run behave, as the command line set them —
// the remote values file and the fetch's outcome and delay, the network mode and the addresses a
// real-mode check may reach, the social sign-in outcome, Firebase's dependency answer, the ad
// network's behaviour, the consent dialog and zone. The command line of `ringside` fills them through AddOptions; the runner
// hands them to each World before the preloader builds the services. The defaults are a normal run.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/world.hpp"
#include "sdk/executor.hpp"
#include "sdk/gma/network_settings.hpp"

namespace CLI {
class App;
class Validator;
}  // namespace CLI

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
  // Real seconds the loading screen stays up at least, so a player in a window sees the title
  // rather than a flash of it; 0 for headless runs and screenshots, which must not wait.
  float minimumLoadingScreenSeconds = 0.0f;
  // Privacy consent: force the consent dialog on for this run (the analytics settings' consent
  // and force-show switches), and have the consent zone check place the player in a consent zone.
  bool consentDialog = false;
  bool consentZone = false;

  // Adds the options that fill these fields to `app` (--remote-config, --fetch-outcome, ...,
  // --ad-skip-video), each with its check; CLI11 reports a bad value and its help lists them.
  void AddOptions(CLI::App& app);
  // The check of a number option: a finite number from min to max. CLI11's own range lets nan
  // through; `ringside`'s own number options use this too.
  static CLI::Validator FiniteRange(double min, double max);
  // The ad network draws its chances from the run's seed, so a seeded run fills the same way;
  // seed 0 (pick one) leaves the network's own.
  void UseSeed(int seed);

  // The options of the current World.
  static LaunchOptions& Current() { return engine::World::Require().Statics<LaunchOptions>(); }
};

}  // namespace Pylon
