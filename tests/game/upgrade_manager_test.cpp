// The upgrades over the preference store: the state of a new player, an upgrade bought with coins,
// the power increment sequence, upgrades granted or refused by a rewarded video through the
// simulated ad network, the milestone reported at every load and the victory credit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/image.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "framework/core/analytics_sink.hpp"
#include "game/match/level_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::LogLevel;
using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// The manager tints a button's images through these two values: only the alpha differs, 1 for a
// usable button and 0.75 for one that can be paid for neither with coins nor with a video. The
// tests compare them exactly.
constexpr glm::vec4 kOpaque{1, 1, 1, 1};
constexpr glm::vec4 kDimmed{1, 1, 1, 0.75f};

// The widgets of one button, made the way the scene wires them.
struct ButtonWidgets {
  engine::Button* button;
  engine::Text* cost;
  engine::Image* coin;
  engine::Image* video;
  engine::Image* icon;
  engine::Animator* pulse;
};

// Builds the widgets under `canvas` and points `record` at them, so the manager and the test look
// at the same objects. The animator sits on the icon's own object and has no field filled in
// `record`; the tests read `pulse` directly to see whether the manager switched it on or off.
ButtonWidgets MakeButton(TestWorld& tw, engine::GameObject* canvas, const std::string& name, UpgradeButton& record) {
  engine::GameObject* b = tw.Create(name, canvas);
  ButtonWidgets w{};
  w.button = b->AddComponent<engine::Button>();
  w.cost = tw.Create("Cost", b)->AddComponent<engine::Text>();
  w.coin = tw.Create("Coin", b)->AddComponent<engine::Image>();
  w.video = tw.Create("Video", b)->AddComponent<engine::Image>();
  w.icon = tw.Create("Icon", b)->AddComponent<engine::Image>();
  w.pulse = w.icon->gameObject().AddComponent<engine::Animator>();
  record.button = w.button;
  record.costText = w.cost;
  record.coinImage = w.coin;
  record.rewardedImage = w.video;
  record.icon = w.icon;
  return w;
}

class UpgradeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { RecordEvents(); }
  void RecordEvents() {
    // Keeps only the event names and drops the parameters. Setting `send` replaces whatever
    // handler was there, so this has to run again after anything else has taken the sink.
    Pylon::AnalyticsSink::Current().send = [this](std::string_view name, const Pylon::AnalyticsSink::Params&) {
      sent.emplace_back(name);
    };
  }

  // A manager with every widget, as the scene builds it: made, wired, then started.
  UpgradeManager* Make() {
    canvas = tw.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* manager = tw.Create("Upgrades")->AddComponent<UpgradeManager>();
    health = MakeButton(tw, canvas, "Health", manager->health);
    power = MakeButton(tw, canvas, "Power", manager->power);
    coinText = tw.Create("Balance", canvas)->AddComponent<engine::Text>();
    healthCaption = tw.Create("HealthCaption", canvas)->AddComponent<engine::Text>();
    powerCaption = tw.Create("PowerCaption", canvas)->AddComponent<engine::Text>();
    manager->playerCoinText = coinText;
    manager->healthText = healthCaption;
    manager->powerText = powerCaption;
    tw.StepFrames(1);
    return manager;
  }

  // Counts exact names, so "RV_upgrade_power" does not count as "upgrade_power". The list is never
  // emptied within a test, which makes the counts cumulative over several managers.
  int Sent(const std::string& name) const {
    int n = 0;
    for (const std::string& e : sent) n += e == name;
    return n;
  }

  // The world comes first because the log capture is built from it; members are destroyed in
  // reverse order, so the world also outlives the capture.
  TestWorld tw;
  LogCapture log{tw.world()};
  std::vector<std::string> sent;
  engine::GameObject* canvas = nullptr;
  ButtonWidgets health{}, power{};
  engine::Text* coinText = nullptr;
  engine::Text* healthCaption = nullptr;
  engine::Text* powerCaption = nullptr;
};

TEST_F(UpgradeManagerTest, ANewPlayerStartsFromTheDefaultsWithBothButtonsOfferingAVideo) {
  UpgradeManager* m = Make();
  EXPECT_EQ(m->playerCoin, 0);
  EXPECT_EQ(m->playerPower, 35);
  EXPECT_EQ(m->playerHealth, 100);
  EXPECT_EQ(m->upgradeHealthCost, 50);
  EXPECT_EQ(m->upgradePowerCost, 50);
  // Loading with an empty store must write the defaults back, not just use them in memory, so each
  // key exists afterwards.
  for (const char* key : {"HowManyTimesUpdatedHealth", "HowManyTimesUpdatedPower", "Power", "Health",
                          "HealthUpgradeValue", "Coin", "TotalCoin"}) {
    EXPECT_TRUE(Prefs::HasKey(key)) << key;
  }
  EXPECT_EQ(Prefs::GetFloat("Power"), 35);
  EXPECT_EQ(Prefs::GetFloat("HealthUpgradeValue"), 25);
  EXPECT_EQ(coinText->text(), "0");
  // With no upgrade bought the caption ends after the space; the count in brackets appears from
  // the first upgrade on, as in "Health (1)".
  EXPECT_EQ(healthCaption->text(), "Health ");
  EXPECT_EQ(powerCaption->text(), "Power ");
  for (const ButtonWidgets* b : {&health, &power}) {
    EXPECT_EQ(b->cost->text(), "50");
    // Which picture shows depends on the balance alone: 0 coins against a price of 50 selects the
    // video picture, even while no video can be played.
    EXPECT_FALSE(b->coin->gameObject().activeSelf());
    EXPECT_TRUE(b->video->gameObject().activeSelf());
    // No video is loaded in this World: the button is dimmed and still.
    EXPECT_FALSE(b->button->interactable());
    EXPECT_EQ(b->video->color(), kDimmed);
    EXPECT_EQ(b->icon->color(), kDimmed);
    EXPECT_FALSE(b->pulse->enabled());
  }
}

TEST_F(UpgradeManagerTest, FiftyCoinsBuyOneHealthUpgradeAndRaiseOnlyItsPrice) {
  // Exactly the price: a balance equal to the cost is enough, and the purchase leaves 0.
  Prefs::SetInt("Coin", 50);
  UpgradeManager* m = Make();
  EXPECT_TRUE(health.button->interactable());
  EXPECT_TRUE(health.coin->gameObject().activeSelf());
  EXPECT_FALSE(health.video->gameObject().activeSelf());
  EXPECT_TRUE(health.pulse->enabled());

  m->UpgradeHealth();
  EXPECT_EQ(m->playerCoin, 0);
  EXPECT_EQ(Prefs::GetInt("Coin"), 0);
  EXPECT_EQ(m->playerHealth, 125);
  EXPECT_EQ(Prefs::GetFloat("Health"), 125);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedHealth"), 1);
  // A price is 50 + 50 × the number of upgrades of that kind, so one health upgrade gives 100
  // while power, still at none, stays at 50.
  EXPECT_EQ(m->upgradeHealthCost, 100);
  EXPECT_EQ(m->upgradePowerCost, 50);
  EXPECT_EQ(health.cost->text(), "100");
  EXPECT_EQ(healthCaption->text(), "Health (1)");
  EXPECT_EQ(powerCaption->text(), "Power ");
  EXPECT_EQ(coinText->text(), "0");
  EXPECT_EQ(Sent("upgrade_health"), 1);
  EXPECT_FALSE(health.button->interactable()) << "no coins and no video left";

  // Nothing left to pay with and no video: a second press changes nothing.
  m->UpgradeHealth();
  EXPECT_EQ(m->playerHealth, 125);
  EXPECT_EQ(Sent("upgrade_health"), 1);
  EXPECT_EQ(Sent("RV_upgrade_health"), 0);
}

TEST_F(UpgradeManagerTest, PowerIncrementsFollowTheFixedListThenGrowEveryJump) {
  UpgradeManager* m = Make();
  // The first five entries are the fixed list. From n = 5 the values fit 12 + n / 5 in whole
  // numbers: 5 to 9 give 13, 10 and 11 give 14, and 15 below gives 15.
  const std::vector<float> expected{9, 10, 10, 12, 12, 13, 13, 13, 13, 13, 14, 14};
  for (int n = 0; n < static_cast<int>(expected.size()); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m->PowerIncrement(n), expected[static_cast<size_t>(n)]);
  }
  EXPECT_EQ(m->PowerIncrement(15), 15);

  // A jump of zero must neither fail nor grow: from n = 5 on the increment stays at 12, however
  // large n is, and the fixed list still answers for n = 4.
  m->upgrades_jump = 0;
  for (int n : {5, 6, 11, 100}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m->PowerIncrement(n), 12);
  }
  EXPECT_EQ(m->PowerIncrement(4), 12);
}

TEST_F(UpgradeManagerTest, APowerUpgradeBoughtWithCoinsAddsTheIncrementAndTakesThePrice) {
  Prefs::SetInt("Coin", 120);
  Prefs::SetInt("HowManyTimesUpdatedPower", 5);
  Prefs::SetFloat("Power", 100);
  UpgradeManager* m = Make();
  // Five earlier upgrades make the price 50 + 50 × 5 = 300, above the 120 coins in the store.
  ASSERT_EQ(m->upgradePowerCost, 300);
  m->UpgradePower();
  EXPECT_EQ(m->playerPower, 100) << "300 is not affordable with 120";

  // The store is changed behind the manager, so the refresh follows before the next press. The
  // purchase then leaves 310 − 300 = 10 coins, adds the increment for n = 5 (100 + 13 = 113) and
  // moves the price to 50 + 50 × 6 = 350.
  Prefs::SetInt("Coin", 310);
  m->SetButtonAndCoinUI();
  m->UpgradePower();
  EXPECT_EQ(m->playerPower, 113);
  EXPECT_EQ(Prefs::GetFloat("Power"), 113);
  EXPECT_EQ(Prefs::GetInt("Coin"), 10);
  EXPECT_EQ(m->upgradePowerCost, 350);
  EXPECT_EQ(powerCaption->text(), "Power (6)");
  EXPECT_EQ(Sent("upgrade_power"), 1);
}

TEST_F(UpgradeManagerTest, AMilestonePowerCountIsReportedAtEveryLoadUntilTheNextUpgrade) {
  Prefs::SetInt("HowManyTimesUpdatedPower", 25);
  Prefs::SetInt("Coin", 10000);
  UpgradeManager* first = Make();
  EXPECT_EQ(Sent("Upgrade_power_25"), 1);
  engine::Objects::DestroyImmediate(&first->gameObject());

  // No frame is stepped before the count is checked, so the report has to come from adding the
  // component itself. This manager has no widgets, and its upgrade costs 50 + 50 × 25 = 1300 of
  // the 10000 coins, which moves the stored count to 26.
  UpgradeManager* second = tw.Create("Upgrades")->AddComponent<UpgradeManager>();
  EXPECT_EQ(Sent("Upgrade_power_25"), 2);
  second->UpgradePower();
  engine::Objects::DestroyImmediate(&second->gameObject());

  tw.Create("Upgrades")->AddComponent<UpgradeManager>();
  EXPECT_EQ(Sent("Upgrade_power_25"), 2);
  EXPECT_EQ(Sent("Upgrade_power_26"), 0);
}

TEST_F(UpgradeManagerTest, AVictoryCreditsTheMultipliedLevelCoinToBalanceAndTotal) {
  Prefs::SetInt("Coin", 40);
  Prefs::SetInt("TotalCoin", 1000);
  auto* levels = tw.Create("Levels")->AddComponent<LevelManager>();
  ASSERT_NE(levels->current, nullptr);
  // The credit is 120 × 3 = 360, added to both sums: 40 becomes 400 and the total 1000 becomes
  // 1360.
  levels->current->coin = 120;
  UpgradeManager* m = Make();
  m->NextLevel(3);
  EXPECT_EQ(m->playerCoin, 400);
  EXPECT_EQ(Prefs::GetInt("Coin"), 400);
  EXPECT_EQ(Prefs::GetInt("TotalCoin"), 1360);
  EXPECT_EQ(coinText->text(), "40") << "the display follows at the next refresh";
}

TEST_F(UpgradeManagerTest, PricesAndCreditsSaturateInsteadOfWrapping) {
  // 50 + 50 × 50,000,000 wraps negative in 32 bits: an upgrade for nothing that pays the buyer.
  Prefs::SetInt("HowManyTimesUpdatedHealth", 50000000);
  Prefs::SetInt("HowManyTimesUpdatedPower", 50000000);
  Prefs::SetInt("Coin", 2147483647);
  UpgradeManager* m = Make();
  // The true price is about 2.5 billion, beyond the largest 32-bit integer, 2147483647. It has to
  // stay high and positive, so that even a full balance cannot pay it and both presses below leave
  // coins and counts alone.
  EXPECT_GT(m->upgradeHealthCost, 2.1e9f);
  EXPECT_GT(m->upgradePowerCost, 2.1e9f);
  EXPECT_FALSE(m->CanAffordHealth());
  EXPECT_FALSE(m->CanAffordPower());
  m->UpgradeHealth();
  m->UpgradePower();
  EXPECT_EQ(Prefs::GetInt("Coin"), 2147483647);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedHealth"), 50000000);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedPower"), 50000000);

  // A victory near the top of the store fills balance and total to the highest stored value.
  auto* levels = tw.Create("Levels")->AddComponent<LevelManager>();
  ASSERT_NE(levels->current, nullptr);
  // Times 5 this is 10 billion, which overflows 32 bits before anything is added. The balance is
  // already full and the total has room for only 647 more, so both must end at the limit.
  levels->current->coin = 2000000000;
  Prefs::SetInt("TotalCoin", 2147483000);
  m->NextLevel(5);
  EXPECT_EQ(Prefs::GetInt("Coin"), 2147483647);
  EXPECT_EQ(Prefs::GetInt("TotalCoin"), 2147483647);
}

TEST_F(UpgradeManagerTest, AManagerWithoutWidgetsStillUpgrades) {
  Prefs::SetInt("Coin", 50);
  auto* m = tw.Create("Upgrades")->AddComponent<UpgradeManager>();
  tw.StepFrames(1);
  m->UpgradePower();
  // The first increment is 9, so 35 becomes 44, and the 50 coins are spent although there is no
  // button, text or image to update.
  EXPECT_EQ(m->playerPower, 44);
  EXPECT_EQ(m->playerCoin, 0);
}

// Upgrades through the rewarded video of the simulated network.
class UpgradeManagerVideoTest : public UpgradeManagerTest {
 protected:
  // The order matters: the rig must exist before the ads manager asks for a video, and the upgrade
  // manager is made last so that its first refresh already finds one. Even with zero latency the
  // video arrives only while frames are pumped, hence the wait of up to 20.
  UpgradeManager* MakeWithVideo(bool skipVideo) {
    gma::NetworkSettings settings;
    settings.loadLatencyMs = 0;
    settings.skipVideo = skipVideo;
    rig = std::make_unique<AdNetworkRig>(tw, settings, true);
    RecordEvents();  // the rig took the analytics sink; this fixture records the events itself
    ads = tw.Create("Ads")->AddComponent<AdsManager>();
    for (int i = 0; i < 20 && !ads->isAvailabilityRV; ++i) rig->Pump(1);
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // a pointer; a missing video is recorded as a failure and the test goes on.
    EXPECT_TRUE(ads->isAvailabilityRV);
    return Make();
  }

  // As a member of the derived fixture the rig is destroyed before the base's world, which it was
  // built on.
  std::unique_ptr<AdNetworkRig> rig;
  AdsManager* ads = nullptr;
};

TEST_F(UpgradeManagerVideoTest, AWatchedVideoGrantsThePowerUpgradeWithoutTakingCoins) {
  Prefs::SetInt("Coin", 30);
  UpgradeManager* m = MakeWithVideo(false);
  // Not affordable, but a video would grant it: usable and lit.
  EXPECT_TRUE(power.button->interactable());
  EXPECT_TRUE(power.video->gameObject().activeSelf());
  EXPECT_EQ(power.icon->color(), kOpaque);
  EXPECT_TRUE(power.pulse->enabled());

  m->UpgradePower();
  // The request is reported at the press, but the upgrade is granted only once the video has
  // finished, which the pumped frames allow. The 30 coins stay untouched while count, power and
  // price advance as in a purchase.
  EXPECT_EQ(Sent("RV_upgrade_power"), 1);
  rig->Pump(12);
  EXPECT_EQ(m->playerPower, 44);
  EXPECT_EQ(Prefs::GetFloat("Power"), 44);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedPower"), 1);
  EXPECT_EQ(m->upgradePowerCost, 100);
  EXPECT_EQ(m->playerCoin, 30);
  EXPECT_EQ(Prefs::GetInt("Coin"), 30);
  EXPECT_EQ(power.cost->text(), "100");
  EXPECT_EQ(Sent("upgrade_power"), 1);
}

TEST_F(UpgradeManagerVideoTest, TheButtonsLightUpWhenTheAdsManagerAnnouncesAVideo) {
  gma::NetworkSettings settings;
  settings.loadLatencyMs = 0;
  rig = std::make_unique<AdNetworkRig>(tw, settings, true);
  RecordEvents();
  // The helper is not used here because it waits for the video first. This test needs the manager
  // to exist earlier, so that only the announcement can light the buttons.
  ads = tw.Create("Ads")->AddComponent<AdsManager>();
  UpgradeManager* m = Make();  // before the first video has loaded
  ASSERT_FALSE(ads->isAvailabilityRV);
  EXPECT_FALSE(power.button->interactable());
  for (int i = 0; i < 20 && !ads->isAvailabilityRV; ++i) rig->Pump(1);
  ASSERT_TRUE(ads->isAvailabilityRV);
  for (const ButtonWidgets* b : {&health, &power}) {
    EXPECT_TRUE(b->button->interactable());
    EXPECT_EQ(b->icon->color(), kOpaque);
  }
  // A manager gone from the scene is no longer refreshed.
  engine::Objects::DestroyImmediate(&m->gameObject());
  // Announces by hand after the manager is destroyed: a subscription left behind would reach a
  // dead object, so the log must hold no error.
  ads->RVAvaibilityChange(true);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
}

TEST_F(UpgradeManagerVideoTest, ASkippedVideoChangesNothingAndSaysSo) {
  UpgradeManager* m = MakeWithVideo(true);
  m->UpgradePower();
  rig->Pump(12);
  // The two upgrades log differently spelled messages, so each check proves the refusal of its own
  // button.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Reklam başarısısz.."));
  // The health press needs a video ready as well, so frames are pumped until one is available
  // after the first was shown.
  for (int i = 0; i < 20 && !ads->isAvailabilityRV; ++i) rig->Pump(1);
  ASSERT_TRUE(ads->isAvailabilityRV);
  m->UpgradeHealth();
  rig->Pump(12);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Reklam Başarısız"));
  EXPECT_EQ(m->playerPower, 35);
  EXPECT_EQ(m->playerHealth, 100);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedPower"), 0);
  EXPECT_EQ(Prefs::GetInt("HowManyTimesUpdatedHealth"), 0);
  EXPECT_EQ(m->upgradePowerCost, 50);
  EXPECT_EQ(m->upgradeHealthCost, 50);
  EXPECT_EQ(Sent("upgrade_power"), 0);
  EXPECT_EQ(Sent("upgrade_health"), 0);
}

}  // namespace
