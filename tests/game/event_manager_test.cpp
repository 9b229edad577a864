/*
 * Calls the EventManager operations one at a time and checks what each sends out and logs. The
 * fixture connects two recording callbacks to the current AnalyticsSink and captures the log of a
 * TestWorld. A call therefore travels from EventManager through the sink into the fixture's
 * vectors, while its own log line lands in the capture. One table-driven test empties these
 * records before each row and compares them after it. A second test connects no callback and
 * checks the log lines the sink writes instead.
 */
#include "game/services/event_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "framework/core/analytics_sink.hpp"

namespace {

using engine::LogLevel;
using Pylon::AnalyticsSink;

// Owns its name as a string because the callback receives only a string_view, which need not
// outlive the call.
struct SentEvent {
  std::string name;
  AnalyticsSink::Params params;
  // Lets whole vectors be compared at once, so a wrong name, a wrong parameter or an extra send
  // fails the same check.
  bool operator==(const SentEvent&) const = default;
};

class EventManagerTest : public ::testing::Test {
 protected:
  // The body runs after the members below are built, so the world and the vectors exist before the
  // callbacks are installed. Both lambdas capture this and may only be called while the fixture
  // lives.
  EventManagerTest() {
    AnalyticsSink::Current().send = [this](std::string_view name, const AnalyticsSink::Params& params) {
      sent.push_back({std::string(name), params});
    };
    // Kept apart from sent, so a row can tell an event that goes to both callbacks from one that
    // goes only to the first.
    AnalyticsSink::Current().sendToTenjin = [this](std::string_view name) { tenjin.emplace_back(name); };
  }

  // Returns the bare messages, without the "[info] " prefix that log.lines() adds in the second
  // test.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> lines;
    for (const engine::LogEntry& e : log.entries())
      if (e.level == LogLevel::Info) lines.push_back(e.message);
    return lines;
  }

  // Must be declared before log, whose initializer uses this world; destruction then runs in
  // reverse and ends the capture first.
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  std::vector<SentEvent> sent;
  std::vector<std::string> tenjin;
};

TEST_F(EventManagerTest, EveryOperationSendsItsNameParametersAndLogLine) {
  // Needed by the RVAvaible row, which expects this model in the event name with its blanks still
  // in place.
  tw.host().SetDeviceModel("Pixel 7 Pro");
  struct Case {
    const char* call;
    std::function<void()> run;
    const char* name;  // null: nothing is sent
    AnalyticsSink::Params params;
    const char* logLine;  // null: no line
    bool toTenjin;
  };
  // The strings are compared whole, so spelling, case and spacing all count. The two victory rows
  // fix the number format: 12.5f is sent and logged as "12.5", 30.0f as "30" with no decimals.
  const Case cases[] = {
      {"LevelStarted(0)", [] { EventManager::LevelStarted(0); }, "level_starded", {{"Level_id", "0"}},
       "Sent Event! Level Starded LevelIndex:0", false},
      {"levelVictory(7, 12.5)", [] { EventManager::levelVictory(7, 12.5f); }, "level_victory",
       {{"Level_id", "7"}, {"Level_time_length", "12.5"}}, "Sent Event! Level Number: 7 Level Time Lenght: 12.5", false},
      {"levelVictory(8, 30)", [] { EventManager::levelVictory(8, 30.0f); }, "level_victory",
       {{"Level_id", "8"}, {"Level_time_length", "30"}}, "Sent Event! Level Number: 8 Level Time Lenght: 30", false},
      {"ShopButton", [] { EventManager::ShopButton(); }, "shop_button", {}, "Sent Event! Shop Button'a basıldı!", false},
      {"FighterSkin(3, 12)", [] { EventManager::FighterSkin(3, 12); }, "fighter_skin",
       {{"skins_count", "3"}, {"Level_id", "12"}}, "Sent Event! Skin Count: 3 Level Number12", false},
      {"UpgradeHealth(4, 9)", [] { EventManager::UpgradeHealth(4, 9); }, "upgrade_health",
       {{"health_count", "4"}, {"Level_id", "9"}}, "Sent Event! UpgradeHealt healtCount:4 Level Number9", false},
      {"UpgradePower(5, 10)", [] { EventManager::UpgradePower(5, 10); }, "upgrade_power",
       {{"power_count", "5"}, {"Level_id", "10"}}, "Sent Event! UpgradePower powerCount:5 Level Number10", false},
      {"SessionStart", [] { EventManager::SessionStart(); }, "session_start", {}, "Sent Event! Session Start!", false},
      {"FirstOpen", [] { EventManager::FirstOpen(); }, "first_open", {}, "Sent Event! First Time!", false},
      {"InterstitialShown", [] { EventManager::InterstitialShown(); }, nullptr, {}, nullptr, false},
      {"RewardedVideoShown", [] { EventManager::RewardedVideoShown(); }, nullptr, {}, nullptr, false},
      {"RewardedClosedNoReward", [] { EventManager::RewardedClosedNoReward(); }, "rewarded_closed_no_reward", {},
       nullptr, false},
      {"RVButtonClick", [] { EventManager::RVButtonClick(); }, "rv_button_click", {}, nullptr, false},
      {"RVUpgradePower", [] { EventManager::RVUpgradePower(); }, "RV_upgrade_power", {}, nullptr, false},
      {"RVUpgradeHealth", [] { EventManager::RVUpgradeHealth(); }, "RV_upgrade_health", {}, nullptr, false},
      {"DescRV", [] { EventManager::DescRV(); }, "Desc_RV", {}, nullptr, false},
      {"OneMoreHit", [] { EventManager::OneMoreHit(); }, "OneMoreHit_RV", {}, nullptr, false},
      {"GetMoreCoinsShopRV", [] { EventManager::GetMoreCoinsShopRV(); }, "GetMoreCoins_shopRV", {}, nullptr, false},
      {"UnlockSkinRV", [] { EventManager::UnlockSkinRV(); }, "Unlock_skin_RV", {}, nullptr, false},
      {"RateBoxTap", [] { EventManager::RateBoxTap(); }, "Rate_Box_tap", {}, "Sent Event! RateBoxTap!", false},
      {"VibrationDisabled", [] { EventManager::VibrationDisabled(); }, "Vibration_disabled", {},
       "Sent Event! Haptic Disabled", false},
      {"VibrationEnabled", [] { EventManager::VibrationEnabled(); }, "Vibration_enabled", {},
       "Sent Event! Haptic Enabled", false},
      {"SoundDisabled", [] { EventManager::SoundDisabled(); }, "Sound_disabled", {}, "Sent Event! Sound Disabled",
       false},
      {"SoundEnabled", [] { EventManager::SoundEnabled(); }, "Sound_enabled", {}, "Sent Event! Sound Enabled", false},
      {"CompleteLevel(50)", [] { EventManager::CompleteLevel(50); }, "complete_level_50", {}, nullptr, true},
      {"CollectCoin(12)", [] { EventManager::CollectCoin(12); }, "Collect_12k_coins", {}, "Collect_12k_coins", true},
      {"UpgradePowerUA(100)", [] { EventManager::UpgradePowerUA(100); }, "Upgrade_power_100", {}, nullptr, true},
      {"UnlockSkinUA(5)", [] { EventManager::UnlockSkinUA(5); }, "Unlock_5_skins", {}, nullptr, true},
      {"UnlockAllSkins", [] { EventManager::UnlockAllSkins(); }, "Unlock_all_skins", {}, nullptr, true},
      {"UnlockAllSkinsCompleteLevelUpgradePower(250, 750)",
       [] { EventManager::Instance()->UnlockAllSkinsCompleteLevelUpgradePower(250, 750); },
       "Unlock_all_skins_complete_level_250_upgrade_power_750", {}, nullptr, true},
      // The provider takes the blanks out of the model name on delivery.
      {"RVAvaible", [] { EventManager::RVAvaible(); }, "Rewarded_Video_Avaible_Device_Model:Pixel 7 Pro", {}, nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The callbacks and the capture only append, so without these three clears a row would also
    // see the output of the rows before it.
    sent.clear();
    tenjin.clear();
    log.Clear();
    c.run();
    if (c.name) {
      // A vector of one element also proves that the event was sent exactly once.
      EXPECT_EQ(sent, (std::vector<SentEvent>{{c.name, c.params}}));
    } else {
      EXPECT_TRUE(sent.empty());
    }
    // A row with toTenjin set needs a non-null name, since the expected entry is built from it.
    EXPECT_EQ(tenjin, c.toTenjin ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    EXPECT_EQ(InfoLines(), c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
    // InfoLines drops other levels, so a warning or error raised by the call would go unnoticed
    // without this check.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
  }
}

// Uses no fixture, so neither send nor sendToTenjin is set here.
TEST(EventManagerWithoutProviderTest, AnEventIsOnlyLoggedWhenNoProviderIsConnected) {
  engine::testing::TestWorld tw;
  engine::testing::LogCapture log{tw.world()};
  // Gives two lines: the operation's own message, then the sink's with the parameters in the order
  // they were passed, 5 as power_count and 10 as Level_id.
  EventManager::UpgradePower(5, 10);
  // Has no message of its own but goes to both callbacks, so the sink logs it twice, the Tenjin
  // line last.
  EventManager::CompleteLevel(50);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[info] Sent Event! UpgradePower powerCount:5 Level Number10",
                             "[info] AnalyticsSink: no provider, event \"upgrade_power\" [power_count : 5] [Level_id : 10]",
                             "[info] AnalyticsSink: no provider, event \"complete_level_50\"",
                             "[info] AnalyticsSink: no provider, Tenjin event \"complete_level_50\"",
                         }));
}

}  // namespace
