/*
 * Binds command-line options to the fields of a LaunchOptions and attaches the checks on their
 * values. AddOptions only registers them: the fields change when the app parses, and an option not
 * given leaves its field as it was. FiniteRange checks the floating-point options, while UseSeed
 * is a separate step that copies the run's seed into the ad network's settings.
 */
#include "framework/services/launch_options.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <string>

namespace Pylon {

CLI::Validator LaunchOptions::FiniteRange(double min, double max) {
  // CLI11's range compares with < and >, which every comparison with nan fails, so nan would pass
  // it; inf and -inf are refused by name too, whatever the bounds.
  CLI::Validator finite(
      [](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value)) return "Value " + text + " is not a number";
        if (!std::isfinite(value)) return "Value " + text + " is not a finite number";
        // An empty string tells CLI11 that the value passed.
        return std::string();
      },
      "FINITE");
  // Both checks must pass: with bounds 0 and 1, "0.5" is accepted, "nan" parses but fails the
  // finite check, and "1.5" is finite but fails the range.
  return finite & CLI::Range(min, max);
}

// The app keeps references to these fields, so this object must stay alive and in place until
// parsing is over.
void LaunchOptions::AddOptions(CLI::App& app) {
  app.add_option("--remote-config", remoteConfigFile,
                 "JSON file of remote parameter values (default: remote_config.json in the data folder)");
  app.add_option("--fetch-outcome", fetchOutcome, "How the remote fetch answers")
      ->check(CLI::IsMember({"success", "throttled", "error", "pending"}));
  app.add_option("--fetch-delay-ms", fetchDelayMs, "How long the remote fetch takes, milliseconds")
      ->check(CLI::Range(0, 600000));
  app.add_option("--network", networkMode, "Connectivity: simulated-online, simulated-offline or real")
      ->check(CLI::IsMember({"simulated-online", "simulated-offline", "real"}));
  app.add_option("--ping-allow", allowedAddresses,
                 "Numeric address the real network mode may probe (repeatable); nothing else is contacted");
  app.add_option("--sign-in", signIn, "How the social sign-in answers")
      ->check(CLI::IsMember({"succeed", "fail", "never"}));
  // The leading ! makes this a negated flag: giving --no-firebase stores false in
  // firebaseAvailable.
  app.add_flag("!--no-firebase", firebaseAvailable, "Make Firebase's dependency check fail");
  gma::NetworkSettings& ads = adNetwork;
  app.add_option("--ad-fill", ads.fillRate, "Chance (0..1) that a rewarded-video load finds an ad")
      ->check(FiniteRange(0.0, 1.0));
  app.add_option("--ad-latency-ms", ads.loadLatencyMs, "How long an ad load takes, milliseconds")
      ->check(CLI::Range(0, 600000));
  app.add_option("--ad-video-seconds", ads.videoSeconds, "Length of a rewarded video, seconds")
      ->check(FiniteRange(0.0, 3600.0));
  app.add_option("--ad-fail-to-show", ads.failToShowChance, "Chance (0..1) that showing a loaded ad fails")
      ->check(FiniteRange(0.0, 1.0));
  app.add_option("--ad-expiry-seconds", ads.expirySeconds, "A loaded ad expires after this long (0: never)")
      ->check(FiniteRange(0.0, 86400.0));
  app.add_flag("--ad-skip-video", ads.skipVideo, "Headless: every video is closed at once, without the reward");
  app.add_flag("--consent-dialog", consentDialog,
               "Show the privacy-consent dialog at start-up (consent and its force-show switched on for this run)");
  app.add_flag("--consent-zone", consentZone,
               "The consent zone check places the player where consent rules apply");
}

void LaunchOptions::UseSeed(int seed) {
  // The cast wraps a negative seed, so -1 becomes 4294967295.
  if (seed != 0) adNetwork.seed = static_cast<std::uint32_t>(seed);
}

}  // namespace Pylon
