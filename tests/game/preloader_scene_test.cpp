// The real preloader scene on a TestWorld: every service wired on the root, Firebase answering from
// its worker thread, the remote configuration's fetch either answering at once or never. The main
// scene must become active, early when the fetch answers and at 5 s of real time when it does not,
// with the loading bar never above 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/ads/ads_provider_admob.hpp"
#include "framework/services/firebase_initializer.hpp"
#include "framework/services/launch_options.hpp"
#include "framework/services/preloader.hpp"
#include "framework/services/remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "game/scenes/main_scene.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/remote_config.hpp"

namespace {

using engine::testing::LogCapture;
using engine::testing::TestWorld;

class PreloaderSceneTest : public ::testing::Test {
 protected:
  // Loads the preloader scene; `fetchNeverAnswers` keeps the remote configuration's fetch from
  // answering during the test, set as soon as the scene is built, before start-up can ask for it.
  void Start(bool fetchNeverAnswers) {
    MainScene::Register(tw.world());
    auto built = engine::SceneManager::sceneLoaded().Connect([fetchNeverAnswers](const engine::Scene& scene) {
      if (scene.buildIndex != MainScene::kPreloaderIndex || !fetchNeverAnswers) return;
      auto* remote = static_cast<Pylon::RemoteConfigProvider*>(Pylon::ServiceProvider::RemoteConfig());
      firebase::remote_config::StandInSettings late;
      late.delay = std::chrono::minutes(10);  // far beyond the test, which ends it unanswered
      remote->remoteConfig->SetStandInSettings(late);
    });
    tw.world().scenes().LoadScene(MainScene::kPreloaderIndex);
    tw.StepFrames(1);
    ASSERT_NE(Pylon::ServiceProvider::Preloader(), nullptr);
    Pylon::ServiceProvider::Preloader()->ProgressChanged.Add([this](float p) { progress.push_back(p); });
  }

  bool MainSceneActive() const { return engine::SceneManager::GetActiveScene().buildIndex == MainScene::kMainIndex; }

  // Steps frames until the main scene is active, giving the worker thread a moment each frame so
  // its answers arrive as they would between real frames; the real time it became active.
  double RunToMainScene() {
    const bool reached = tw.StepUntil(
        [this] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          return MainSceneActive();
        },
        1200);
    EXPECT_TRUE(reached);
    return engine::Time::realtimeSinceStartup();
  }

  TestWorld tw;
  LogCapture log{tw.world()};
  std::vector<float> progress;
};

TEST_F(PreloaderSceneTest, WithAnInstantFetchTheMainSceneStartsWellBeforeTheTimeout) {
  Start(false);
  const double activeAt = RunToMainScene();
  EXPECT_LT(activeAt, Pylon::ServiceProvider::FETCH_COMPLETE_TIMEOUT);
  ASSERT_NE(MainScene::Player(), nullptr);
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 1.0f);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(Pylon::ServiceProvider::FirebaseInitializer()->FirebaseIsReady());
  EXPECT_TRUE(Pylon::ServiceProvider::RemoteConfig()->FetchCompleted());
  // The root and its services outlive the preloader scene.
  EXPECT_NE(Pylon::ServiceProvider::Analytics(), nullptr);
  EXPECT_NE(Pylon::ServiceProvider::GameServices(), nullptr);
  EXPECT_NE(Pylon::ServiceProvider::DateTimeModule(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Firebase Failed to initialize!"), 0);
  // The AdMob provider was handed its units, started and awaited before the main scene.
  ASSERT_NE(dynamic_cast<Pylon::AdsProviderAdmob*>(Pylon::ServiceProvider::Ads()), nullptr);
  EXPECT_TRUE(Pylon::ServiceProvider::Ads()->IsInitialized());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "AdsProviderAdmob mediation init"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "_ads.IsInitialized"), 1);
  EXPECT_EQ(Pylon::AdmobManager::Current().RvAdunit, "ca-app-pub-3940256099942544/5224354917");
}

TEST_F(PreloaderSceneTest, WithAFetchThatNeverAnswersTheMainSceneStartsAtFiveSecondsOfRealTime) {
  Start(true);
  const auto* remote = Pylon::ServiceProvider::RemoteConfig();

  const double activeAt = RunToMainScene();
  EXPECT_GE(activeAt, Pylon::ServiceProvider::FETCH_COMPLETE_TIMEOUT);
  EXPECT_LT(activeAt, Pylon::ServiceProvider::FETCH_COMPLETE_TIMEOUT + 0.5);
  EXPECT_FALSE(remote->FetchCompleted());
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 1.0f);
}

// A headless run answers through a manual executor drained between frames and clocked by the
// World's real time: a long fetch delay stays unanswered, and the preloader lets the main scene
// in at 5 s of real time, as it would in a window.
TEST(PreloaderSceneHeadlessTest, ALongFetchDelayStaysUnansweredAndTheMainSceneStartsAtFiveSeconds) {
  TestWorld tw;
  auto answers = std::make_shared<sdk::ManualExecutor>([&tw] { return tw.world().time().realtime; });
  Pylon::LaunchOptions& launch = Pylon::LaunchOptions::Current();
  launch.executor = answers;
  launch.fetchDelayMs = 10 * 60 * 1000;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kPreloaderIndex);
  const bool reached = tw.StepUntil(
      [&] {
        answers->RunAll();
        return engine::SceneManager::GetActiveScene().buildIndex == MainScene::kMainIndex;
      },
      1200);
  ASSERT_TRUE(reached);
  const double activeAt = engine::Time::realtimeSinceStartup();
  EXPECT_GE(activeAt, Pylon::ServiceProvider::FETCH_COMPLETE_TIMEOUT);
  EXPECT_LT(activeAt, Pylon::ServiceProvider::FETCH_COMPLETE_TIMEOUT + 0.5);
  EXPECT_FALSE(Pylon::ServiceProvider::RemoteConfig()->FetchCompleted());
  EXPECT_GE(answers->Pending(), 1u) << "the fetch's answer is still waiting for its ten minutes";
  answers->SetClock(nullptr);
}

}  // namespace
