// The whole game loop on the real scenes — the preloader with every service, then match after
// match — played by the autoplayer through the UI and the ring, on the headless host with a data
// folder on disk: a victory credits the reward and advances the level, a defeat pays the
// consolation, a watched revival then a second defeat leaves only "RETRY", progress survives a
// second run on the same folder, and the milestone events reach the analytics file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/headless_host.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/text.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/ads/admob_manager.hpp"
#include "framework/services/launch_options.hpp"
#include "framework/services/remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/character_move.hpp"
#include "game/match/game_manager.hpp"
#include "game/scenes/autoplayer.hpp"
#include "game/scenes/main_scene.hpp"
#include "sdk/executor.hpp"
#include "sdk/firebase/remote_config.hpp"
#include "sdk/gma/mobile_ads.hpp"

namespace {

// One run of the game on `folder`, stepped frame by frame with the stand-ins answering between
// frames; the autoplayer plays.
class GameRun {
 public:
  // `watchVideos`: a shown video is watched frame by frame for its length, as the headless runner
  // does; otherwise the ad network plays it out by itself.
  GameRun(const std::string& folder, Autoplayer::Options options, bool watchVideos = false)
      : host_(1.0 / 60.0), watchVideos_(watchVideos) {
    host_.SetDataPath(folder);
    host_.SetScreen({540, 960, 160});
    engine::World::Settings settings;
    settings.seed = 11;
    settings.dataPath = folder;
    settings.consoleLog = false;
    world_ = std::make_unique<engine::World>(host_, settings);
    world_->MakeCurrent();
    Pylon::LaunchOptions& launch = Pylon::LaunchOptions::Current();
    launch.executor = answers_;
    launch.adNetwork.loadLatencyMs = 0;
    launch.adNetwork.videoSeconds = 2;
    launch.adNetwork.hostDrawsVideo = watchVideos;
    MainScene::Register(*world_);
    world_->scenes().LoadScene(MainScene::kPreloaderIndex);
    player_ = Autoplayer::Start(*world_, options);
    player_->print = [this](const std::string& line) { log_ += line + "\n"; };
  }
  ~GameRun() {
    world_->NotifyQuit();
    world_.reset();
    engine::World::ClearCurrent();
    gma::Terminate();
  }

  void Step() {
    answers_->RunAll();
    if (watchVideos_) gma::WatchCurrentVideo(1.0 / 60.0);
    world_->Step();
  }
  // Steps until `done` holds; false after `maxFrames`.
  template <class Pred>
  bool StepUntil(Pred done, int maxFrames = 60 * 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  GameManager* Game() const { return engine::Objects::FindObjectOfType<GameManager>(); }
  bool InMatch() const {
    const GameManager* game = Game();
    return game && engine::SceneManager::GetActiveScene().buildIndex == MainScene::kMainIndex &&
           game->status == GameStatus::WAIT;
  }
  // Waits for a match, then makes it one the player wins (a bot of 1 hp) or loses (a player of 1 hp
  // against a bot that cannot miss its damage).
  bool StartMatch(bool playerWins) {
    if (!StepUntil([this] { return InMatch(); })) return false;
    CharacterMove* bot = MainScene::Bot();
    CharacterMove* player = MainScene::Player();
    if (playerWins) {
      bot->SetHealth(1);
    } else {
      player->SetHealth(1);
      bot->powerMultiplier = 1000;
    }
    return true;
  }
  std::string LevelText() const {
    const GameManager* game = Game();
    return game && game->levelText ? game->levelText->text() : "";
  }

  const std::string& log() const { return log_; }
  engine::World& world() { return *world_; }

 private:
  engine::HeadlessHost host_;
  bool watchVideos_;
  std::shared_ptr<sdk::ManualExecutor> answers_ = std::make_shared<sdk::ManualExecutor>();
  std::unique_ptr<engine::World> world_;
  Autoplayer* player_ = nullptr;
  std::string log_;
};

class GameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = (std::filesystem::temp_directory_path() /
              ("ringside-loop-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static Autoplayer::Options Play(double videoChance) {
    Autoplayer::Options options;
    options.matches = 0;
    options.accuracy = 1.0;
    options.videoChance = videoChance;
    return options;
  }
  std::string Analytics() const {
    std::ifstream in(folder + "/analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder;
};

TEST_F(GameLoopTest, AVictoryCreditsTheRewardAndTheReloadedSceneShowsTheNextLevel) {
  {
    GameRun run(folder, Play(0));
    ASSERT_TRUE(run.StartMatch(true)) << run.log();
    EXPECT_EQ(run.LevelText(), "Level 1");
    const int coinsBefore = engine::Prefs::GetInt("Coin");
    // Through the victory screen's "no thanks" and the coin flight into the next level's scene.
    ASSERT_TRUE(run.StepUntil([&] { return run.InMatch() && run.LevelText() == "Level 2"; })) << run.log();
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Coin"), coinsBefore + 100) << "the first level pays 100";
    EXPECT_GE(engine::Prefs::GetInt("TotalCoin"), 100);
    EXPECT_NE(run.log().find("Victory!"), std::string::npos) << run.log();
  }
  // A second run on the same folder finds the level and the coins where they were.
  GameRun again(folder, Play(0));
  ASSERT_TRUE(again.StepUntil([&] { return again.InMatch(); }));
  EXPECT_EQ(again.LevelText(), "Level 2");
  EXPECT_EQ(engine::Prefs::GetInt("Coin"), 100);
}

TEST_F(GameLoopTest, AdUnitsActivatedInOneRunReachTheNextRunsStartUpWhenItsFetchFails) {
  {
    std::ofstream(folder + "/remote_config.json") << R"({"rvAndroid": "ca-app-pub-kept/1"})";
    GameRun run(folder, Play(0));
    // Start-up hands the ads their units before this run's fetch answers: they come from the
    // values an earlier run activated, so this first run still uses the built-in ones.
    ASSERT_TRUE(run.StepUntil([&] {
      return run.InMatch() && Pylon::ServiceProvider::RemoteConfig()->FetchCompleted();
    })) << run.log();
  }
  // The server cannot be reached this time; the device still holds what it last activated.
  GameRun again(folder, Play(0));
  Pylon::LaunchOptions::Current().fetchOutcome = "error";
  ASSERT_TRUE(again.StepUntil([&] { return again.InMatch(); })) << again.log();
  auto* remote = static_cast<Pylon::RemoteConfigProvider*>(Pylon::ServiceProvider::RemoteConfig());
  ASSERT_NE(remote->remoteConfig, nullptr);
  EXPECT_EQ(remote->remoteConfig->GetInfo().last_fetch_status, firebase::remote_config::kLastFetchStatusFailure);
  EXPECT_EQ(Pylon::AdmobManager::Current().RvAdunit, "ca-app-pub-kept/1");
}

TEST_F(GameLoopTest, ADefeatPaysTheConsolationAndReplaysTheLevel) {
  GameRun run(folder, Play(0));
  ASSERT_TRUE(run.StartMatch(false)) << run.log();
  ASSERT_TRUE(run.StepUntil([&] { return run.Game()->status == GameStatus::FAIL; })) << run.log();
  const int consolation = run.Game()->failCoin;
  EXPECT_GE(consolation, 50);
  EXPECT_LE(consolation, 99);
  // Declines the revival, waits for "No, Thanks", replays.
  ASSERT_TRUE(run.StepUntil([&] { return engine::Prefs::GetInt("Coin") == consolation; })) << run.log();
  ASSERT_TRUE(run.StepUntil([&] { return run.InMatch(); })) << run.log();
  EXPECT_EQ(run.LevelText(), "Level 1");
  EXPECT_EQ(engine::Prefs::GetInt("Level"), 0);
}

TEST_F(GameLoopTest, AWatchedRevivalThenASecondDefeatLeavesOnlyRetry) {
  GameRun run(folder, Play(1));
  ASSERT_TRUE(run.StartMatch(false)) << run.log();
  ASSERT_TRUE(run.StepUntil([&] { return run.log().find("Revived") != std::string::npos; })) << run.log();
  ASSERT_TRUE(run.StepUntil([&] {
    const GameManager* game = run.Game();
    return game->status == GameStatus::FAIL && game->retryButton && game->retryButton->activeInHierarchy();
  })) << run.log();
  GameManager* game = run.Game();
  EXPECT_FALSE(game->oneMoreHitButton->activeInHierarchy());
  const engine::Text* caption = nullptr;
  for (engine::Text* text : engine::Objects::FindObjectsOfType<engine::Text>()) {
    if (text->transform().IsChildOf(&game->retryButton->transform())) caption = text;
  }
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "RETRY");
}

TEST_F(GameLoopTest, AWatchedMultiplierVideoPaysTheMultipliedReward) {
  GameRun run(folder, Play(1), true);
  ASSERT_TRUE(run.StartMatch(true)) << run.log();
  ASSERT_TRUE(run.StepUntil([&] { return run.log().find("Takes the video for x") != std::string::npos; })) << run.log();
  const std::size_t at = run.log().find("Takes the video for x") + std::string("Takes the video for x").size();
  const int multiplier = run.log()[at] - '0';
  ASSERT_TRUE(run.StepUntil([&] { return run.InMatch() && run.LevelText() == "Level 2"; })) << run.log();
  EXPECT_EQ(engine::Prefs::GetInt("Coin"), 100 * multiplier);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the clock runs again after the video";
}

TEST_F(GameLoopTest, TheNarratedPressAgreesWithTheComboThatFollows) {
  // A sloppy player presses all over the top of the scale, across the band edge at 0.81.
  Autoplayer::Options options = Play(0);
  options.accuracy = 0.6;
  options.seed = 5;
  GameRun run(folder, options);
  auto presses = [&run] {
    int n = 0;
    for (std::size_t at = run.log().find("You press"); at != std::string::npos; at = run.log().find("You press", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(run.StepUntil([&] { return presses() >= 12; })) << run.log();

  std::istringstream lines(run.log());
  std::string line;
  int told = -1;  // the moves of the press told last and not yet ended
  int checked = 0;
  bool sawTwo = false, sawThree = false;
  while (std::getline(lines, line)) {
    float power = 0;
    int moves = 0, blocked = 0, combo = 0;
    if (std::sscanf(line.c_str(), "[f %*d]   You press at power %f: %d moves, %d blocked", &power, &moves, &blocked) == 3) {
      // Two decimals are shown: right at a band's edge the text cannot tell the band.
      if (std::abs(power - 0.81f) > 0.006f && std::abs(power - 0.45f) > 0.006f) {
        EXPECT_EQ(moves, AttackType1::Band(power).comboCount) << line;
      }
      (moves == 2 ? sawTwo : sawThree) = true;
      told = moves;
    } else if (std::sscanf(line.c_str(), "[f %*d]     Your combo of %d ends", &combo) == 1 && told > 0) {
      EXPECT_EQ(combo, told) << line << "\n" << run.log();
      ++checked;
      told = -1;
    }
  }
  EXPECT_GE(checked, 6);
  EXPECT_TRUE(sawTwo && sawThree) << "presses on both sides of the band edge\n" << run.log();
}

TEST_F(GameLoopTest, CoinMilestonesReachTheAnalyticsFile) {
  {
    GameRun run(folder, Play(0));
    engine::Prefs::SetInt("TotalCoin", 120000);
    ASSERT_TRUE(run.StepUntil([&] { return run.InMatch(); }));
    run.Step();
  }
  const std::string records = Analytics();
  EXPECT_NE(records.find("Collect_120k_coins"), std::string::npos) << records.substr(0, 2000);
}

}  // namespace
