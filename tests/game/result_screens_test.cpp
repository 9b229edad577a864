// The result screens of the match controller: the victory screen's multiplier countdown and the
// payment of the multiplier on show at the press (watched, skipped, no video), and the defeat
// screen's one-time revival offer with its delayed way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/rect_transform.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/level_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::TestWorld;

// The scene is registered under this index, so the controller's exits reload it through
// BuildScene.
constexpr int kMainIndex = 1;
// The level's reward. With a round 100 the multiplier can be read off the balance: 40 coins plus
// x4 gives 440.
constexpr int kLevelCoin = 100;

// None runs without an ads service at all; Watched and Skipped both have a video ready, but a
// skipped one earns no multiplier.
enum class Video { None, Watched, Skipped };

// The match controller with both result screens wired as the scene builder wires them, and, for
// a video, the ads service of a run (the simulated network answers when the rig pumps).
class ResultScreensTest : public ::testing::Test {
 protected:
  // The ad network has to exist before the scene loads, because the scene creates the AdsManager
  // whose availability is checked below. Stored coins must be set before this call for the same
  // reason: the controller is built in here.
  void Start(Video video) {
    if (video != Video::None) {
      gma::NetworkSettings settings;
      // Without load delay, the few pumps below are enough to make a video available.
      settings.loadLatencyMs = 0;
      settings.skipVideo = video == Video::Skipped;
      rig = std::make_unique<AdNetworkRig>(tw, settings, true);
      // The service root outlives the scene loads, as it does after start-up.
      engine::Objects::DontDestroyOnLoad(&rig->provider->gameObject());
    }
    // Registered as a builder and not run once, so each reload creates new objects and BuildScene
    // points the fixture's references at them.
    tw.world().scenes().Register(kMainIndex, "Main", [this](engine::World&) { BuildScene(); });
    // The first load makes this 1; a test reads 2 once an exit has reloaded the scene.
    tw.world().scenes().sceneLoaded.Add([this](const engine::Scene&) { ++loads; });
    tw.world().scenes().LoadScene(kMainIndex);
    if (rig) {
      // Pumping lets the simulated network answer as frames pass. Without a rig a single plain
      // frame starts the scene.
      rig->Pump(4);
    } else {
      tw.StepFrames(1);
    }
    ASSERT_TRUE(game);
    ASSERT_EQ(AdsManager::Instance()->isAvailabilityRV, video != Video::None);
    game->levelCoinText->SetText("");
    // Set after the first frames, when the level manager has chosen its current level. It applies
    // to this scene only; a reload builds new levels.
    levels->current->coin = kLevelCoin;
  }

  // Makes just the objects the controller refers to. Both screens, the revival button and the "no
  // thanks" object start inactive, so when a test finds one active, the controller has shown it.
  void BuildScene() {
    engine::GameObject* managers = tw.Create("Managers");
    levels = managers->AddComponent<LevelManager>();
    // More than one level, so a victory has a next level to go to.
    levels->levels.resize(3);
    managers->AddComponent<UpgradeManager>();
    managers->AddComponent<AdsManager>();
    game = managers->AddComponent<GameManager>();

    engine::GameObject* screens = tw.Create("Screens");
    auto panel = [&](const char* name) {
      engine::GameObject* go = tw.Create(name, screens);
      go->SetActive(false);
      return go;
    };
    game->successPanel = panel("SuccessPanel");
    game->failPanel = panel("FailPanel");
    game->successPlayerCoinText = tw.Create("SuccessCoin", screens)->AddComponent<engine::Text>();
    game->levelCoinText = tw.Create("LevelCoin", screens)->AddComponent<engine::Text>();
    game->failPlayerCoinText = tw.Create("FailCoin", screens)->AddComponent<engine::Text>();
    game->failCoinText = tw.Create("FailReward", screens)->AddComponent<engine::Text>();

    engine::GameObject* multiplier = tw.Create("Multiplier", game->successPanel.Get());
    game->coinMultiplierImage = multiplier->AddComponent<engine::Image>();
    // The controller holds the image; the fixture keeps the button on the same object to check
    // whether it can be pressed.
    multiplierButton = multiplier->AddComponent<engine::Button>();
    game->adImage = tw.Create("AdIcon", multiplier)->AddComponent<engine::Image>();
    game->multiplierText = tw.Create("MultiplierText", multiplier)->AddComponent<engine::Text>();
    game->noThanksButtonObject = panel("NoThanks");

    engine::GameObject* oneMore = tw.Create("OneMoreHit", game->failPanel.Get());
    engine::RectTransform& oneMoreRect = engine::RectTransform::Require(*oneMore);
    // Anchors and offset differ from those of the retry button below, (0.5, 0.3) and (0, 40)
    // against (0.5, 0.1) and (0, -20). If they were equal, the test that retry takes over this
    // place would pass without any move.
    oneMoreRect.SetAnchorMin({0.5f, 0.3f});
    oneMoreRect.SetAnchorMax({0.5f, 0.3f});
    oneMoreRect.SetAnchoredPosition({0, 40});
    oneMoreHitButton = oneMore->AddComponent<engine::Button>();
    oneMore->SetActive(false);
    game->oneMoreHitButton = oneMore;

    engine::GameObject* retry = tw.Create("Retry", game->failPanel.Get());
    engine::RectTransform& retryRect = engine::RectTransform::Require(*retry);
    retryRect.SetAnchorMin({0.5f, 0.1f});
    retryRect.SetAnchorMax({0.5f, 0.1f});
    retryRect.SetAnchoredPosition({0, -20});
    retryBackground = retry->AddComponent<engine::Image>();
    retry->AddComponent<engine::Button>();
    retryText = tw.Create("Label", retry)->AddComponent<engine::Text>();
    // A text that neither outcome uses, so "No, Thanks" or "RETRY" can only come from the
    // controller.
    retryText->SetText("?");
    game->retryButton = retry;
  }

  // Ends the match as a victory and runs up to the opening of the victory screen.
  void OpenVictoryScreen() {
    // The result screen follows the end of the match after a delay. The countdown test measures
    // its seconds from the return of this helper, so a longer wait here would shift its steps
    // against the times it expects.
    game->Success();
    tw.StepSeconds(3.0);
    ASSERT_TRUE(game->successPanel->activeSelf());
  }
  // Works like the victory helper; a test calls it a second time after setting the status back to
  // WAIT.
  void OpenDefeatScreen() {
    game->Fail();
    tw.StepSeconds(3.0);
    ASSERT_TRUE(game->failPanel->activeSelf());
  }

  // Steps until the exit that the screen took has reloaded the scene.
  void RunExit() {
    // With a rig the network has to be pumped for the exit to finish; the half second after it
    // covers the reload in both cases.
    if (rig) {
      rig->Pump(12);
    }
    tw.StepSeconds(0.5);
  }

  // Without a rig no events are recorded and the count is 0, so callers need no check of their
  // own.
  int Sent(const std::string& name) const { return rig ? rig->Count(name) : 0; }

  // Members are destroyed in reverse order, so the rig and the log go before the world they were
  // built on.
  TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  std::unique_ptr<AdNetworkRig> rig;
  int loads = 0;
  // Assigned by BuildScene at each load; after an exit these refer to the new scene's objects,
  // which is why the payment tests check the stored values then.
  engine::Ref<GameManager> game;
  engine::Ref<LevelManager> levels;
  engine::Ref<engine::Button> multiplierButton, oneMoreHitButton;
  engine::Ref<engine::Image> retryBackground;
  engine::Ref<engine::Text> retryText;
};

// x5 holds for the first second, then x4, x3, and x2 from 3 s on, where the countdown stops; the
// way out appears together with x2.
TEST_F(ResultScreensTest, WithAVideoTheMultiplierCountsDownFromFiveToTwoOneStepASecond) {
  Start(Video::Watched);
  OpenVictoryScreen();
  struct Step {
    double after;  // seconds since the screen opened
    const char* shown;
    bool noThanks;
  };
  double now = 0;
  // Times just before and just after a change pin each step: 0.95 s still shows x5 and 1.1 s shows
  // x4.
  for (const Step& s : {Step{0.1, "x5", false}, Step{0.95, "x5", false}, Step{1.1, "x4", false},
                        Step{2.1, "x3", false}, Step{2.95, "x3", false}, Step{3.1, "x2", true},
                        Step{6.0, "x2", true}}) {
    SCOPED_TRACE(s.after);
    // The table holds times since the opening, so each row steps the difference: from 0.1 to 0.95
    // is 0.85 s.
    tw.StepSeconds(s.after - now);
    now = s.after;
    EXPECT_EQ(game->multiplierText->text(), s.shown);
    EXPECT_EQ(game->coinMultiplierImage->sprite(), s.shown) << "the face follows the multiplier";
    EXPECT_EQ(game->noThanksButtonObject->activeSelf(), s.noThanks);
  }
  // Full opacity marks an available video; without one the icon is drawn at 0.75.
  EXPECT_EQ(game->adImage->color(), glm::vec4(1.0f));
  EXPECT_TRUE(multiplierButton->interactable());
}

struct PressCase {
  const char* name;
  Video video;
  int multiplier;  // paid on the level's reward
  // How many "Desc_RV" events the rig must have counted: one for a watched video, none for a
  // skipped one.
  int descRV;
};

class ResultScreensPressTest : public ResultScreensTest, public ::testing::WithParamInterface<PressCase> {};

// Both cases press at x4. Watched pays 40 + 4 * 100 = 440, skipped pays the plain reward, 40 + 100
// = 140, and both go on to the next level.
TEST_P(ResultScreensPressTest, APressAtX4PaysTheMultiplierShownOnlyForAWatchedVideo) {
  const PressCase& c = GetParam();
  // Stored before the scene is built, so the payment is seen to add to a balance and not replace
  // it.
  Prefs::SetInt("Coin", 40);
  Start(c.video);
  OpenVictoryScreen();
  // The middle of the x4 second, half a second from either change.
  tw.StepSeconds(1.5);
  ASSERT_EQ(game->multiplierText->text(), "x4");
  game->MultiplierButtonPressed();
  rig->Pump(12);  // the video closes; the flight ends before the level changes
  EXPECT_EQ(game->successPlayerCoinText->text(), std::to_string(40 + c.multiplier * kLevelCoin))
      << "the coin counter's target";
  // Still the first load: the counter shows its target before the scene changes.
  EXPECT_EQ(loads, 1);
  RunExit();
  // Read from storage after the reload, so the payment must have been saved and made only once.
  EXPECT_EQ(Prefs::GetInt("Coin"), 40 + c.multiplier * kLevelCoin);
  EXPECT_EQ(Prefs::GetInt("Level"), 1);
  EXPECT_EQ(Sent("Desc_RV"), c.descRV);
  EXPECT_EQ(loads, 2) << "the next level";
}

// The badge must not go on counting down behind the video: the player would see a smaller
// multiplier than the one paid. The network is not pumped, so the video stays up while the
// countdown's time runs past x3 and x2.
TEST_F(ResultScreensTest, AfterAPressTheFaceStaysAtTheMultiplierPressed) {
  Start(Video::Watched);
  OpenVictoryScreen();
  tw.StepSeconds(1.5);
  ASSERT_EQ(game->multiplierText->text(), "x4");
  game->MultiplierButtonPressed();
  // Enough frames to pass the 3 s mark from 1.5 s, checked on every frame so that even a brief
  // change of the face fails.
  for (int frame = 0; frame < 150; ++frame) {
    tw.StepFrames(1);
    ASSERT_EQ(game->multiplierText->text(), "x4") << "frame " << frame;
    ASSERT_EQ(game->coinMultiplierImage->sprite(), "x4") << "frame " << frame;
  }
  // Only the face is frozen by the press: the countdown goes on underneath and still brings out
  // the way out at its end.
  EXPECT_TRUE(game->noThanksButtonObject->activeSelf()) << "the countdown kept its time";
  rig->Pump(12);
  RunExit();
  // No coins were stored at the start, so the balance is the payment alone, 4 * 100.
  EXPECT_EQ(Prefs::GetInt("Coin"), 4 * kLevelCoin);
}

INSTANTIATE_TEST_SUITE_P(Videos, ResultScreensPressTest,
                         ::testing::Values(PressCase{"watched", Video::Watched, 4, 1},
                                           PressCase{"skipped", Video::Skipped, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no video there is nothing to count down to: the screen opens directly in the countdown's
// final state, but with the button disabled and the icon faded.
TEST_F(ResultScreensTest, WithoutAVideoTheScreenOffersX2DisabledAndTheWayOutAtOnce) {
  Start(Video::None);
  OpenVictoryScreen();
  EXPECT_EQ(game->multiplierText->text(), "x2");
  EXPECT_EQ(game->coinMultiplierImage->sprite(), "x2");
  EXPECT_FALSE(multiplierButton->interactable());
  EXPECT_EQ(game->adImage->color(), glm::vec4(1.0f, 1.0f, 1.0f, 0.75f));
  EXPECT_TRUE(game->noThanksButtonObject->activeSelf());

  // A press that reaches the handler anyway changes nothing.
  game->MultiplierButtonPressed();
  RunExit();
  // No reload and no level gained: the press neither paid out nor left the screen.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Prefs::GetInt("Level"), 0);
}

// ShownMultiplier reads the payment from the text on the screen. It accepts "x" followed by one
// digit from 1 to 9; other text logs an error and counts as 1, so the plain reward is still paid.
// "x0" falls under this too, as it would pay nothing, and "x12" has a digit too many.
TEST_F(ResultScreensTest, AMultiplierTextThatIsNotXAndADigitPaysOnce) {
  Start(Video::None);
  struct Case {
    const char* text;
    int multiplier;
    bool error;
  };
  for (const Case& c : {Case{"x2", 2, false}, Case{"x5", 5, false}, Case{"x9", 9, false}, Case{"x0", 1, true},
                        Case{"5", 1, true}, Case{"x", 1, true}, Case{"", 1, true}, Case{"xA", 1, true},
                        Case{"x12", 1, true}, Case{"y3", 1, true}}) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, or an earlier case's error would count for the next one.
    log.Clear();
    game->multiplierText->SetText(c.text);
    EXPECT_EQ(game->ShownMultiplier(), c.multiplier);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error) > 0, c.error);
  }
}

TEST_F(ResultScreensTest, TheFirstDefeatOffersTheRevivalAtOnceAndTheWayOutAfterTheDelay) {
  Start(Video::Watched);
  OpenDefeatScreen();
  EXPECT_TRUE(game->oneMoreHit);
  EXPECT_TRUE(game->oneMoreHitButton->activeSelf());
  EXPECT_TRUE(oneMoreHitButton->interactable());
  EXPECT_FALSE(game->retryButton->activeSelf());
  // The way out comes after 2 s: still hidden at 1.9 s, shown at 2.1 s.
  tw.StepSeconds(1.9);
  EXPECT_FALSE(game->retryButton->activeSelf());
  tw.StepSeconds(0.2);
  EXPECT_TRUE(game->retryButton->activeSelf());
  // As the way out beside the revival, retry is bare text; its background returns when it is the
  // only choice.
  EXPECT_FALSE(retryBackground->enabled());
  EXPECT_EQ(retryText->text(), "No, Thanks");
}

// The button stays visible when no video can be shown, and retry keeps its 2 s delay.
TEST_F(ResultScreensTest, WithoutAVideoTheRevivalButtonIsShownButNotUsable) {
  Start(Video::None);
  OpenDefeatScreen();
  EXPECT_TRUE(game->oneMoreHitButton->activeSelf());
  EXPECT_FALSE(oneMoreHitButton->interactable());
  tw.StepSeconds(2.1);
  EXPECT_TRUE(game->retryButton->activeSelf()) << "the way out is always offered";
}

TEST_F(ResultScreensTest, ADefeatAfterTheRevivalOffersOnlyRetryInTheRevivalButtonsPlace) {
  Start(Video::Watched);
  OpenDefeatScreen();
  tw.StepSeconds(2.1);
  // The revival as the duel makes it: the defeat screen goes, the match goes on.
  game->failPanel->SetActive(false);
  // The controller's `oneMoreHit` stays set from the first defeat, so the next one skips the
  // offer.
  game->status = GameStatus::WAIT;

  OpenDefeatScreen();
  EXPECT_FALSE(game->oneMoreHitButton->activeSelf());
  // Checked without a further wait: with no revival on offer, retry is there as the screen opens.
  EXPECT_TRUE(game->retryButton->activeSelf());
  EXPECT_TRUE(retryBackground->enabled());
  EXPECT_EQ(retryText->text(), "RETRY");
  const engine::RectTransform& from = engine::RectTransform::Require(*game->oneMoreHitButton);
  const engine::RectTransform& to = engine::RectTransform::Require(*game->retryButton);
  EXPECT_EQ(to.anchorMin(), from.anchorMin());
  EXPECT_EQ(to.anchorMax(), from.anchorMax());
  EXPECT_EQ(to.anchoredPosition(), from.anchoredPosition());
}

TEST_F(ResultScreensTest, TheRetryExitPaysTheDefeatRewardAndReplaysTheLevel) {
  Prefs::SetInt("Coin", 10);
  Start(Video::None);
  // Set before the screen opens, since the reward is written to its text then.
  game->failCoin = 60;
  OpenDefeatScreen();
  EXPECT_EQ(game->failCoinText->text(), "60");
  game->RestartLevel(false);
  // 10 + 60 = 70 is stored within the RestartLevel call, before the scene reloads.
  EXPECT_EQ(Prefs::GetInt("Coin"), 70);
  RunExit();
  EXPECT_EQ(loads, 2);
  // The scene has loaded a second time with the level unchanged, so the same level is played
  // again.
  EXPECT_EQ(Prefs::GetInt("Level"), 0);
}

}  // namespace
