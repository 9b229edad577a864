/*
 * Checks how command-line arguments end up in the fields of a LaunchOptions. A parse registers the
 * options on a new CLI::App through AddOptions and hands CLI11 an argv-style array; accepted
 * values are then read back from the same options object. Refusals arrive as CLI::ParseError,
 * which Parse reduces to false. The seed takes a separate path, UseSeed, and the test for
 * non-finite numbers parses by hand because it needs the exception's type and text.
 */
#include "framework/services/launch_options.hpp"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace {

using Pylon::LaunchOptions;

// Parses `args` (without the program name) into fresh options; false when CLI11 refuses them.
bool Parse(std::vector<std::string> args, LaunchOptions& options) {
  CLI::App app{"test"};
  options.AddOptions(app);
  // CLI11 takes argv[0] as the program name and does not parse it, so a name must come first or
  // the first real argument would be lost.
  std::vector<const char*> argv{"ringside"};
  // The pointers borrow from `args`, which stays alive and unchanged until the parse is over.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError&) {
    return false;
  }
  return true;
}

TEST(LaunchOptionsTest, EveryOptionFillsItsField) {
  LaunchOptions options;
  ASSERT_TRUE(Parse({"--remote-config", "values.json", "--fetch-outcome", "pending", "--fetch-delay-ms", "250",
                     "--network", "real", "--ping-allow", "127.0.0.1", "--ping-allow", "::1", "--sign-in", "never",
                     "--no-firebase", "--ad-fill", "0.25", "--ad-latency-ms", "40", "--ad-video-seconds", "3",
                     "--ad-fail-to-show", "0.5", "--ad-expiry-seconds", "60", "--ad-skip-video", "--consent-dialog",
                     "--consent-zone"},
                    options));
  EXPECT_EQ(options.remoteConfigFile, "values.json");
  EXPECT_EQ(options.fetchOutcome, "pending");
  EXPECT_EQ(options.fetchDelayMs, 250);
  EXPECT_EQ(options.networkMode, "real");
  // The option is given twice and both addresses are kept: a repeat adds to the set instead of
  // replacing the earlier value.
  EXPECT_EQ(options.allowedAddresses, (std::set<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(options.signIn, "never");
  // The flag is negative and the field positive, so giving the flag turns the default true into
  // false.
  EXPECT_FALSE(options.firebaseAvailable);
  EXPECT_FLOAT_EQ(options.adNetwork.fillRate, 0.25f);
  EXPECT_EQ(options.adNetwork.loadLatencyMs, 40);
  EXPECT_FLOAT_EQ(options.adNetwork.videoSeconds, 3.0f);
  EXPECT_FLOAT_EQ(options.adNetwork.failToShowChance, 0.5f);
  EXPECT_FLOAT_EQ(options.adNetwork.expirySeconds, 60.0f);
  EXPECT_TRUE(options.adNetwork.skipVideo);
  EXPECT_TRUE(options.consentDialog);
  EXPECT_TRUE(options.consentZone);
}

TEST(LaunchOptionsTest, NoOptionsKeepANormalRun) {
  LaunchOptions options;
  ASSERT_TRUE(Parse({}, options));
  // An untouched object supplies the expected ad values, so changing those defaults does not break
  // this test; the strings below are pinned literally.
  const LaunchOptions defaults;
  EXPECT_EQ(options.fetchOutcome, "success");
  EXPECT_EQ(options.networkMode, "simulated-online");
  EXPECT_EQ(options.signIn, "succeed");
  EXPECT_TRUE(options.firebaseAvailable);
  EXPECT_EQ(options.adNetwork.fillRate, defaults.adNetwork.fillRate);
  EXPECT_EQ(options.adNetwork.skipVideo, defaults.adNetwork.skipVideo);
  EXPECT_FALSE(options.consentDialog);
  EXPECT_FALSE(options.consentZone);
}

TEST(LaunchOptionsTest, ValuesOutsideTheirChecksAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--fetch-outcome", "later"}, {"--fetch-delay-ms", "-1"},   {"--network", "wifi"},
      {"--sign-in", "maybe"},       {"--ad-fill", "1.5"},         {"--ad-latency-ms", "600001"},
      {"--ad-video-seconds", "-2"}, {"--ad-fail-to-show", "2"},   {"--ad-expiry-seconds", "86401"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    LaunchOptions options;
    EXPECT_FALSE(Parse(args, options));
  }
}

TEST(LaunchOptionsTest, OnlyAChosenSeedReplacesTheAdNetworksOwn) {
  LaunchOptions options;
  const auto own = options.adNetwork.seed;
  // Zero counts as no seed chosen and leaves the field alone, while 11 replaces it.
  options.UseSeed(0);
  EXPECT_EQ(options.adNetwork.seed, own);
  options.UseSeed(11);
  EXPECT_EQ(options.adNetwork.seed, 11u);
}

TEST(LaunchOptionsTest, NumberOptionsRefuseValuesThatAreNotFinite) {
  // CLI11's range lets nan through (every comparison with it is false): --ad-fill nan meant no ad
  // ever loads. Each float option names the fault in its error.
  const char* options[] = {"--ad-fill", "--ad-video-seconds", "--ad-fail-to-show", "--ad-expiry-seconds"};
  const char* values[] = {"nan", "NaN", "-nan", "inf", "-inf", "infinity"};
  for (const char* option : options) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string(option) + " " + value);
      CLI::App app{"test"};
      LaunchOptions launch;
      launch.AddOptions(app);
      std::vector<const char*> argv{"ringside", option, value};
      // ValidationError derives from ParseError, so its handler must stand first; the other way
      // round, the general handler would take every refusal.
      try {
        app.parse(static_cast<int>(argv.size()), argv.data());
        ADD_FAILURE() << "accepted";
      } catch (const CLI::ValidationError& error) {
        EXPECT_NE(std::string(error.what()).find("is not a finite number"), std::string::npos) << error.what();
      } catch (const CLI::ParseError& error) {
        ADD_FAILURE() << "refused for another reason: " << error.what();
      }
    }
    LaunchOptions launch;
    // 0.5 must still pass and -0.5, which is finite, must still fail: the finite check works
    // beside the range check and does not replace it.
    EXPECT_TRUE(Parse({option, "0.5"}, launch)) << option;
    EXPECT_FALSE(Parse({option, "-0.5"}, launch)) << option;
  }
}

}  // namespace
