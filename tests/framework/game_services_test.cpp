// Game services against the social stand-in with a manual executor: sign-in at start only with a
// connection, the polite sign-in (one per run), reports to the default leaderboard, and the shipped
// settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/game_object.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/services/game_services_provider.hpp"
#include "framework/services/internet_checker.hpp"
#include "tests/framework/scratch_folder.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;
using Pylon::GameServicesProvider;
using Pylon::GameServicesSettings;
using Pylon::InternetChecker;
using sdk::network::Network;
using sdk::network::NetworkMode;
using sdk::network::NetworkReachability;
using sdk::social::SignInOutcome;
using sdk::social::SocialService;

// The tests share one hand-driven executor: a sign-in answer stays pending until Answer() is
// called, which lets a test act between the request and its result.
class GameServicesTest : public ::testing::Test {
 protected:
  // The checker holds its network statically, so the scripted one is put in place before a test
  // creates a checker or provider.
  GameServicesTest() {
    InternetChecker::SetNetwork(network);
  }

  // Drives the checker to an offline verdict.
  void GoOffline() {
    // Reachability is scripted before Init because Init with no network gives the offline verdict
    // at once, without a frame step. A failed ASSERT here leaves only this helper, not the calling
    // test.
    network->ScriptReachability(NetworkReachability::None);
    tw.Create("Checker")->AddComponent<InternetChecker>()->Init();
    ASSERT_FALSE(InternetChecker::InternetAvailable());
  }

  // Init is left to the caller, so a test can also report a score on a provider that was never
  // initialised. The settings and the service are set before the provider is returned, ahead of
  // either use.
  GameServicesProvider* Make(SignInOutcome outcome, bool authenticateOnStart) {
    social = std::make_shared<SocialService>(SocialService::Settings{outcome, dir.string()}, executor);
    auto* provider = tw.Create("Services")->AddComponent<GameServicesProvider>();
    provider->_settings._authenticateOnStart = authenticateOnStart;
    provider->socialService = social;
    return provider;
  }

  // Runs the service's answers, then the frame that hands them to the main loop.
  void Answer() {
    // The order matters: stepping the frame first would leave the answer waiting for the main loop
    // when this helper returns.
    executor->RunAll();
    tw.StepFrames(1);
  }

  // A file that was never written reads as an empty string, so an empty result means that no score
  // reached the service.
  std::string Leaderboard() {
    std::ifstream in(dir / "leaderboard.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  // The scratch folder is declared before the path taken from it, since members are initialised in
  // declaration order.
  framework_testing::ScratchFolder scratch;
  std::filesystem::path dir = scratch.path();
  std::shared_ptr<Network> network = std::make_shared<Network>(NetworkMode::Scripted);
  std::shared_ptr<sdk::ManualExecutor> executor = std::make_shared<sdk::ManualExecutor>();
  std::shared_ptr<SocialService> social;
};

TEST_F(GameServicesTest, SignInAtStartNeedsAConnectionAndAFailureLogsOneLine) {
  GoOffline();
  Make(SignInOutcome::Fail, true)->Init();
  Answer();
  EXPECT_EQ(social->SignInRequests(), 0);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);

  // The second half uses its own world and log. The single request expected below shows that the
  // offline verdict reached under the first world does not carry over.
  TestWorld online;
  LogCapture onlineLog{online.world()};
  auto failing = std::make_shared<SocialService>(SocialService::Settings{SignInOutcome::Fail, dir.string()}, executor);
  auto* provider = online.Create("Services")->AddComponent<GameServicesProvider>();
  provider->_settings._authenticateOnStart = true;
  provider->socialService = failing;
  provider->Init();
  EXPECT_EQ(onlineLog.CountAtLeast(LogLevel::Warning), 0) << "the answer waits for the main loop";
  executor->RunAll();
  online.StepFrames(1);
  EXPECT_EQ(failing->SignInRequests(), 1);
  EXPECT_EQ(onlineLog.Count(LogLevel::Error, "Authentication fail"), 1);
  // Together with the count above, this shows that the authentication error is the only line at
  // warning level or higher.
  EXPECT_EQ(onlineLog.CountAtLeast(LogLevel::Warning), 1);
}

TEST_F(GameServicesTest, PoliteSignInReportsTheFirstScoreAndDropsTheSecond) {
  GameServicesProvider* provider = Make(SignInOutcome::Succeed, false);
  provider->Init();
  // The first report starts the sign-in and its score waits for the answer. Without a leaderboard
  // name it goes to the default one, which in this build is the unsupported platform's.
  provider->ReportScore(10, std::nullopt);
  provider->ReportScore(20, std::string("weekly"));  // the sign-in has not answered yet
  // The score of 20 arrives while the sign-in is pending: it starts no second attempt and is not
  // queued, so only 10 is found after the answer.
  EXPECT_EQ(provider->authenticateAttempts(), 1);
  EXPECT_EQ(social->SignInRequests(), 1);
  Answer();
  const std::string lines = Leaderboard();
  EXPECT_NE(lines.find("\"score\":10"), std::string::npos) << lines;
  EXPECT_NE(lines.find(std::string("\"leaderboard\":\"") +
                       std::string(GameServicesSettings::kUnsupportedPlatformLeaderboard) + "\""),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("\"score\":20"), std::string::npos) << lines;

  // There is no Answer() before the next check, because a signed-in report is written during the
  // call itself.
  provider->ReportScore(30, std::string("weekly"));  // signed in now: straight to the service
  EXPECT_NE(Leaderboard().find("{\"leaderboard\":\"weekly\",\"score\":30"), std::string::npos) << Leaderboard();
}

TEST_F(GameServicesTest, AFailedPoliteSignInIsNeverRetriedThisRun) {
  GameServicesProvider* provider = Make(SignInOutcome::Fail, false);
  // No Init is called here; the report alone starts the sign-in.
  provider->ReportScore(10, std::nullopt);
  Answer();
  // From here a sign-in would succeed, so a retry would raise the request count to 2 and could
  // write the score of 11. The count of 1 and the empty leaderboard rule that out.
  social->SetSignInOutcome(SignInOutcome::Succeed);
  provider->ReportScore(11, std::nullopt);
  Answer();
  EXPECT_EQ(social->SignInRequests(), 1);
  EXPECT_TRUE(Leaderboard().empty());
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0) << "dropped reports say nothing";
}

TEST_F(GameServicesTest, ScoresReportedOfflineAreDroppedWithoutASignIn) {
  GoOffline();
  GameServicesProvider* provider = Make(SignInOutcome::Succeed, false);
  provider->ReportScore(10, std::nullopt);
  Answer();
  // Being offline is checked before an attempt is counted, so a report dropped this way does not
  // use up the run's one polite sign-in.
  EXPECT_EQ(provider->authenticateAttempts(), 0);
  EXPECT_EQ(social->SignInRequests(), 0);
}

TEST_F(GameServicesTest, TheBaseProviderOnlyLogsTheScore) {
  auto* base = tw.Create("Base")->AddComponent<Pylon::BaseGameServicesProvider>();
  base->ReportScore(1234, std::nullopt);
  // The colour tags are part of the logged text and have to match literally.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=yellow>Leaderboards: Reported Score = 1234</color>"));
  EXPECT_FALSE(base->CloudSaveEnabled());
}

TEST(GameServicesSettings, TheDefaultLeaderboardDependsOnThePlatform) {
  GameServicesSettings settings = GameServicesSettings::Load();
  struct Case {
    GameServicesSettings::Platform platform;
    std::string expected;
  };
  // The platform is passed in rather than taken from the build, so one run covers all three
  // results, including the fallback for other platforms.
  for (const Case& c : {Case{GameServicesSettings::Platform::Android, "ringside_leaderboard_android"},
                        Case{GameServicesSettings::Platform::IOS, "ringside_leaderboard_ios"},
                        Case{GameServicesSettings::Platform::Other, "unsupported_platform"}}) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(settings.DefaultLeaderboardsId(c.platform), c.expected);
  }
  EXPECT_TRUE(settings.AuthenticateOnStart());
  EXPECT_FALSE(settings.CloudSaveEnabled());
}

TEST(GameServicesSettings, AWrongFieldIsNamedAndFallsBackAlone) {
  TestWorld tw;
  LogCapture log{tw.world()};
  // The text "yes" is not a boolean, so cloud save falls back to false and the error names that
  // field. Parsing still returns settings, and the valid field beside it keeps its true.
  auto spoilt = GameServicesSettings::Parse(R"({"_enableCloudSave": "yes", "_authenticateOnStart": true})",
                                            "game_services.json");
  ASSERT_TRUE(spoilt);
  EXPECT_FALSE(spoilt->CloudSaveEnabled());
  EXPECT_TRUE(spoilt->AuthenticateOnStart());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Content 'game_services.json': _enableCloudSave: must be true or false"));
}

}  // namespace
