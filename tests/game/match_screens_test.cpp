// The match screens of the real main scene: every widget GameManager, UpgradeManager and
// CoinMoveManager need is there, the result screens and the coin flight start hidden, each button
// catches a tap on screen and reaches its handler, and the upgrade icons pulse only while their
// animator runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/objects.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "engine/text.hpp"
#include "game/match/game_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using engine::testing::TestWorld;

// Shared by the plain tests and the tap tests. GoogleTest constructs a new fixture for each test,
// so each one loads its own main scene and a tap that leaves the level cannot disturb the next.
class MatchScreensTest : public ::testing::Test {
 protected:
  // The scene is registered before it is loaded by index, and the managers are looked up only
  // after two frames have run. A failed assertion here is fatal, so GoogleTest skips the test body
  // and the bodies can use the three pointers unchecked.
  void SetUp() override {
    MainScene::Register(tw.world());
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    tw.StepFrames(2);
    game = GameManager::Instance();
    upgrades = UpgradeManager::Instance();
    coins = CoinMoveManager::Instance();
    ASSERT_TRUE(game && upgrades && coins);
  }
  TestWorld tw;
  // These are plain pointers into the loaded scene, not owned here; a tap that leaves the level
  // ends the life of `game`, so nothing may use it after that.
  GameManager* game = nullptr;
  UpgradeManager* upgrades = nullptr;
  CoinMoveManager* coins = nullptr;
};

// A fatal assertion in this helper returns only from the helper: the calling test goes on to the
// next button, and the trace tells which one failed.
void ExpectButton(const UpgradeButton& b, const std::string& which) {
  SCOPED_TRACE(which);
  EXPECT_TRUE(b.button);
  EXPECT_TRUE(b.costText);
  EXPECT_TRUE(b.coinImage);
  EXPECT_TRUE(b.rewardedImage);
  EXPECT_TRUE(b.text);
  ASSERT_TRUE(b.icon);
  auto* animator = b.icon->gameObject().GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->controller()) << "the pulse controller did not load";
}

TEST_F(MatchScreensTest, EveryWidgetIsWiredAndTheScreensStartHidden) {
  EXPECT_TRUE(game->updateButtons);
  ASSERT_TRUE(game->successPanel && game->failPanel);
  EXPECT_TRUE(game->levelCoinText && game->successPlayerCoinText && game->failCoinText && game->failPlayerCoinText);
  EXPECT_TRUE(game->successCoinStartTransform && game->successCoinTargetTransform);
  EXPECT_TRUE(game->failCoinStartTransform && game->failCoinTargetTransform);
  ASSERT_TRUE(game->coinMultiplierImage);
  EXPECT_NE(game->coinMultiplierImage->gameObject().GetComponent<engine::Button>(), nullptr);
  EXPECT_TRUE(game->adImage && game->multiplierText);
  // Fatal because the lines below dereference the retry button.
  ASSERT_TRUE(game->noThanksButtonObject && game->oneMoreHitButton && game->retryButton);
  // GameManager switches the retry button's own Image and writes its first Text child.
  EXPECT_NE(game->retryButton->GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(game->retryButton->GetComponentInChildren<engine::Text>(true), nullptr);

  ExpectButton(upgrades->health, "health");
  ExpectButton(upgrades->power, "power");
  EXPECT_TRUE(upgrades->playerCoinText && upgrades->healthText && upgrades->powerText);
  ASSERT_TRUE(upgrades->healthUpgradeFx && upgrades->powerUgradeFx);
  EXPECT_FALSE(upgrades->healthUpgradeFx->isPlaying());

  EXPECT_FALSE(game->successPanel->activeSelf());
  EXPECT_FALSE(game->failPanel->activeSelf());
  EXPECT_FALSE(game->noThanksButtonObject->activeSelf());
  // Without at least one coin the loop below would pass having checked nothing.
  ASSERT_GE(coins->coinImages.size(), 1u);
  for (const auto& coin : coins->coinImages) {
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->activeSelf());
    ASSERT_NE(coin->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(coin->GetComponent<engine::Image>()->sprite(), "coin");
  }
  // The blocker lies over every other screen but the quit question, and catches taps.
  ASSERT_TRUE(coins->blocker);
  EXPECT_FALSE(coins->blocker->activeSelf());
  // Order among siblings decides what lies on top: the quit panel must be the last child and the
  // blocker the one before it. With five children that is index 4 and index 3; the size check
  // keeps `size() - 2` in range.
  const auto& siblings = coins->blocker->transform().parent()->children();
  ASSERT_GE(siblings.size(), 2u);
  ASSERT_TRUE(game->quitPanel);
  EXPECT_EQ(siblings.back(), &game->quitPanel->transform());
  EXPECT_EQ(siblings[siblings.size() - 2], &coins->blocker->transform());
  EXPECT_FALSE(game->quitPanel->activeSelf());
  EXPECT_TRUE(coins->blocker->GetComponent<engine::Image>()->raycastTarget());
  EXPECT_GT(coins->moveSpeed, 0);
}

// One button of the screens: how to find it, and whether its tap leaves the level.
struct Tap {
  const char* name;
  // A function rather than a pointer, because the rows are made before any scene exists; the test
  // calls it once SetUp has loaded one.
  std::function<engine::GameObject*(GameManager&, UpgradeManager&)> button;
  bool leavesLevel;
  bool backgroundOff = false;  // the defeat screen's "No, Thanks" state
};

// GoogleTest finds this by argument lookup and prints the row's name for a failed parameter
// instead of its raw bytes.
void PrintTo(const Tap& tap, std::ostream* os) { *os << tap.name; }

class MatchScreensTapTest : public MatchScreensTest, public ::testing::WithParamInterface<Tap> {};

TEST_P(MatchScreensTapTest, ATapOnTheButtonReachesItsHandler) {
  const Tap& row = GetParam();
  engine::GameObject* object = row.button(*game, *upgrades);
  ASSERT_NE(object, nullptr);
  // Open whatever holds the button, as the match flow would.
  for (engine::Transform* t = &object->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
  auto* button = object->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // Forced on, so the result doesn't depend on the state in which the scene left the button.
  button->SetInteractable(true);
  if (row.backgroundOff) object->GetComponent<engine::Image>()->SetEnabled(false);
  // Counted before the test adds its own listener; afterwards the count would be at least one even
  // for a button with no handler.
  EXPECT_GE(button->onClick.Count(), 1u);
  int clicks = 0;
  button->onClick.Add([&clicks] { ++clicks; });
  // The objects just activated get a frame to run before the tap is aimed at the button's
  // rectangle.
  tw.StepFrames(1);

  // Taken before the tap, while the manager still exists. The reference tests false once that
  // manager is destroyed, which is how the test knows that the level was left; the raw `game`
  // pointer could not show it.
  engine::Ref<GameManager> before(game);
  engine::testing::TapOn(tw, button->rectTransform());
  EXPECT_EQ(clicks, 1) << row.name << ": the tap did not reach the button";
  if (row.leavesLevel) {
    EXPECT_TRUE(tw.StepUntil([&] { return !before; }, 1200)) << row.name << ": the level was not left";
  }
}

// The last argument makes each row's name part of its test name, so names must be unique and
// alphanumeric; that's why the retry button's second row has a name of its own.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MatchScreensTapTest,
    ::testing::Values(
        Tap{"Health", [](GameManager&, UpgradeManager& u) { return &u.health.button->gameObject(); }, false},
        Tap{"Power", [](GameManager&, UpgradeManager& u) { return &u.power.button->gameObject(); }, false},
        Tap{"Multiplier", [](GameManager& g, UpgradeManager&) { return &g.coinMultiplierImage->gameObject(); },
            false},
        Tap{"NoThanks", [](GameManager& g, UpgradeManager&) { return g.noThanksButtonObject.Get(); }, true},
        Tap{"OneMoreHit", [](GameManager& g, UpgradeManager&) { return g.oneMoreHitButton.Get(); }, false},
        Tap{"Retry", [](GameManager& g, UpgradeManager&) { return g.retryButton.Get(); }, true},
        Tap{"RetryWithoutBackground", [](GameManager& g, UpgradeManager&) { return g.retryButton.Get(); }, true,
            true}),
    [](const ::testing::TestParamInfo<Tap>& info) { return std::string(info.param.name); });

TEST_F(MatchScreensTest, UpgradeIconsPulseOnlyWhileTheirAnimatorRuns) {
  game->updateButtons->SetActive(true);
  engine::GameObject& icon = upgrades->health.icon->gameObject();
  auto* animator = icon.GetComponent<engine::Animator>();
  animator->SetEnabled(true);
  // Starts at the resting scale, so an icon that never grows stays at 1 and fails the lower bound
  // of 1.05; a peak of 1.1 would pass both bounds.
  float largest = 1;
  for (int i = 0; i < 60; ++i) {
    tw.StepFrames(1);
    largest = std::max(largest, icon.transform().localScale().x);
  }
  EXPECT_GT(largest, 1.05f);
  EXPECT_LT(largest, 1.2f);
  animator->SetEnabled(false);
  // One frame after the animator is switched off the scale must be back at 1, not frozen partway
  // through a pulse.
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(icon.transform().localScale().x, 1.0f);
}

}  // namespace
