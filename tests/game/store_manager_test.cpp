// The fighter store in the real main scene: a first start owns fighter 0; the store opens from the
// start panel and holds the duel; a free-coin video pays after its flight and makes a fighter
// affordable, buying and choosing it reloads the ring with it, browsing only hides the panel; the
// owned-count milestones and the all-fighters event; the holder groups switch between 16 and 17;
// video fighters unlock with a watched video only; and "Fighters_costs" that is short or broken.
#include "game/match/store_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/input.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/player_character_selection.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/scenes/main_scene.hpp"
#include "sdk/gma/mobile_ads.hpp"
#include "tests/framework/ad_network_rig.hpp"

namespace {

using engine::Prefs;
using engine::testing::LogCapture;
using engine::testing::TapOn;
using engine::testing::TestWorld;

class StoreTest : public ::testing::Test {
 protected:
  // The main scene with the simulated ad network behind it; `skipVideo` makes every video end
  // before its reward.
  void Load(bool skipVideo = false) {
    gma::NetworkSettings network;
    network.loadLatencyMs = 0;
    network.skipVideo = skipVideo;
    rig = std::make_unique<AdNetworkRig>(tw, network, true);
    engine::Objects::DontDestroyOnLoad(&rig->provider->gameObject());
    MainScene::Register(tw.world());
    Reload();
  }
  void Reload() {
    tw.world().scenes().LoadScene(MainScene::kMainIndex);
    rig->Pump(3);
    store = StoreManager::Instance();
    game = GameManager::Instance();
    ASSERT_TRUE(store && game);
  }
  void WaitForVideo() {
    for (int i = 0; i < 60 && !(AdsManager::Existing() && AdsManager::Existing()->isAvailabilityRV); ++i) rig->Pump(1);
    ASSERT_TRUE(AdsManager::Existing()->isAvailabilityRV);
  }
  void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name();
    TapOn(tw, *button);
  }
  void Open() {
    engine::Transform* button = game->startPanel->transform().Find("StoreButton");
    ASSERT_NE(button, nullptr);
    TapOn(tw, *button->gameObject().GetComponent<engine::Button>());
    ASSERT_TRUE(store->isActivePanel);
  }
  // Slides once and waits for the slide to end.
  void Slide(int direction) {
    Tap(direction == 1 ? store->rightButton : store->leftButton);
    for (int i = 0; i < 120 && store->busy(); ++i) rig->Pump(1);
    ASSERT_FALSE(store->busy());
  }
  void Close() {
    engine::Transform* top = store->storePanel->transform().Find("Top");
    engine::Transform* close = top ? top->Find("CloseButton") : nullptr;
    ASSERT_NE(close, nullptr);
    TapOn(tw, *close->gameObject().GetComponent<engine::Button>());
  }
  static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
  // Owns fighters 0 to count - 1.
  static void Own(int count) {
    Prefs::SetInt("SelectedCharacter", 0);
    for (int i = 0; i < count; ++i) Prefs::SetInt("Character" + std::to_string(i), 1);
  }

  TestWorld tw;
  std::unique_ptr<AdNetworkRig> rig;
  StoreManager* store = nullptr;
  GameManager* game = nullptr;
};

TEST_F(StoreTest, AFirstStartOwnsFighterZeroAndTheOpenStoreHoldsTheDuel) {
  Load();
  const int n = store->fighterCount();
  ASSERT_EQ(n, 75);  // one per default price of "Fighters_costs"
  EXPECT_EQ(Prefs::GetInt("SelectedCharacter", -1), 0);
  EXPECT_EQ(Prefs::GetInt("Character0"), 1);
  EXPECT_TRUE(Prefs::HasKey("Character" + std::to_string(n - 1)));
  EXPECT_EQ(Prefs::GetInt("Character" + std::to_string(n - 1), -1), 0);
  EXPECT_FALSE(store->storePanel->activeSelf());

  Open();
  EXPECT_EQ(store->storeText->text(), "STORE 1/" + std::to_string(n));
  EXPECT_FALSE(Shown(store->buyButton));
  EXPECT_FALSE(Shown(store->useButton));
  EXPECT_FALSE(store->leftButton->interactable());
  EXPECT_TRUE(store->rightButton->interactable());
  EXPECT_EQ(rig->Count("shop_button"), 1);
  EXPECT_TRUE(game->AnyPanelOpen());
  EXPECT_TRUE(store->characters[0]->activeInHierarchy());
  EXPECT_EQ(store->nameText->text(), store->characterNames[0]);

  // Browsing without a new choice only hides the panel; opening again counts the same.
  Slide(1);
  Close();
  EXPECT_FALSE(store->isActivePanel);
  EXPECT_FALSE(store->storePanel->activeSelf());
  EXPECT_EQ(StoreManager::Instance(), store);  // no reload
  Open();
  EXPECT_EQ(store->storeText->text(), "STORE 1/" + std::to_string(n));
  EXPECT_EQ(store->wiewCharacter, 0);
  // Escape closes it as its button does.
  tw.world().input().QueueKeyDown(engine::Keys::Escape);
  tw.StepFrames(1);
  tw.world().input().QueueKeyUp(engine::Keys::Escape);
  tw.StepFrames(1);
  EXPECT_FALSE(store->isActivePanel);
  EXPECT_FALSE(game->quitPanel->activeSelf());
}

TEST_F(StoreTest, FreeCoinsPayAfterTheirFlightThenTheFighterIsBoughtChosenAndInTheRing) {
  Prefs::SetInt("Coin", 800);
  Prefs::SetInt("TotalCoin", 800);
  Load();
  WaitForVideo();
  Open();
  Slide(1);  // fighter 1, 1000 coins with the built-in prices
  ASSERT_EQ(store->wiewCharacter, 1);
  EXPECT_EQ(store->priceText->text(), "1000");
  EXPECT_TRUE(Shown(store->buyButton));
  EXPECT_FALSE(store->buyButton->interactable());
  EXPECT_TRUE(Shown(store->getFreeCoinButton));
  EXPECT_TRUE(store->getFreeCoinAnimation->enabled());
  EXPECT_TRUE(Shown(store->youNeedMoreCoinButton));

  // The greyed-out buy button tells why, for two thirds of a second.
  Tap(store->youNeedMoreCoinButton);
  EXPECT_TRUE(store->youNeedMoreCoinObject->activeSelf());
  tw.StepSeconds(0.8f);
  EXPECT_FALSE(store->youNeedMoreCoinObject->activeSelf());

  Tap(store->getFreeCoinButton);
  EXPECT_EQ(rig->Count("GetMoreCoins_shopRV"), 1);
  for (int i = 0; i < 600 && store->coin == 800; ++i) rig->Pump(1);
  EXPECT_EQ(store->coin, 1300);
  EXPECT_EQ(Prefs::GetInt("Coin"), 1300);
  EXPECT_EQ(Prefs::GetInt("TotalCoin"), 1300);
  EXPECT_EQ(UpgradeManager::Instance()->playerCoin, 1300);
  EXPECT_EQ(store->coinText->text(), "1300");
  EXPECT_TRUE(store->buyButton->interactable());
  EXPECT_FALSE(Shown(store->getFreeCoinButton));

  Tap(store->buyButton);
  EXPECT_EQ(store->coin, 300);
  EXPECT_EQ(Prefs::GetInt("Coin"), 300);
  EXPECT_EQ(Prefs::GetInt("Character1"), 1);
  EXPECT_FALSE(Shown(store->buyButton));
  EXPECT_TRUE(Shown(store->useButton));
  EXPECT_EQ(store->storeText->text(), "STORE 2/" + std::to_string(store->fighterCount()));
  ASSERT_NE(rig->Last("fighter_skin"), nullptr);
  const auto& params = rig->Last("fighter_skin")->params;
  ASSERT_FALSE(params.empty());
  EXPECT_EQ(params[0], (std::pair<std::string, std::string>{"skins_count", "2"}));

  Tap(store->useButton);
  EXPECT_EQ(Prefs::GetInt("SelectedCharacter"), 1);
  const engine::Ref<StoreManager> before(store);
  Close();
  rig->Pump(3);
  // The scene was loaded again, with fighter 1 in the ring.
  StoreManager* reloaded = StoreManager::Instance();
  ASSERT_NE(reloaded, nullptr);
  EXPECT_FALSE(before) << "the store of the scene before the reload is gone";
  auto* selection = engine::Objects::FindObjectOfType<PlayerCharacterSelection>();
  ASSERT_TRUE(selection && selection->currentCharacter);
  EXPECT_EQ(selection->currentCharacter.Get(), selection->characters[1].Get());
  EXPECT_TRUE(selection->characters[1]->activeInHierarchy());
  EXPECT_FALSE(selection->characters[0]->activeInHierarchy());
}

TEST_F(StoreTest, TheTwentiethFighterIsAMilestoneAndTheLastOneUnlocksAll) {
  Prefs::SetInt("Coin", 1000000);
  Own(19);
  Load();
  const int n = store->fighterCount();
  // Fighter 19 is bought through the handlers: sliding there would take nineteen slides.
  store->OpenStorePanel();
  store->wiewCharacter = 19;
  ASSERT_EQ(store->unlockItem[19], 0) << "the test wants a fighter for sale at 19";
  store->BuyButton();
  EXPECT_EQ(store->skinCount, 20);
  EXPECT_EQ(rig->Count("Unlock_20_skins"), 1);
  EXPECT_EQ(rig->Count("Unlock_all_skins"), 0);
  store->CloseStore();

  for (int i = 0; i < n; ++i) {
    if (i != n - 1) Prefs::SetInt("Character" + std::to_string(i), 1);
  }
  store->OpenStorePanel();
  EXPECT_FALSE(store->unlockAllSkins);
  store->wiewCharacter = n - 1;
  store->unlockItem[std::size_t(n - 1)] = 0;
  store->BuyButton();
  EXPECT_EQ(store->skinCount, n);
  EXPECT_TRUE(store->unlockAllSkins);
  EXPECT_TRUE(game->unlockAllSkins);
  EXPECT_EQ(rig->Count("Unlock_all_skins"), 1);
}

TEST_F(StoreTest, SlidingFrom16To17SwitchesTheHolderGroupsAndBack) {
  Own(18);
  Prefs::SetInt("SelectedCharacter", 16);
  Load();
  Open();
  engine::GameObject& first = store->characters[0]->transform().parent()->gameObject();
  engine::GameObject& second = store->characters[17]->transform().parent()->gameObject();
  ASSERT_NE(&first, &second);
  EXPECT_EQ(&store->characters[16]->transform().parent()->gameObject(), &first);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
  EXPECT_TRUE(store->characters[16]->activeInHierarchy());

  Slide(1);
  EXPECT_EQ(store->wiewCharacter, 17);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_TRUE(second.activeSelf());
  EXPECT_TRUE(store->characters[17]->activeInHierarchy());
  EXPECT_FALSE(store->characters[16]->activeInHierarchy());
  const float x17 = store->storeCamera->localPosition().x;
  EXPECT_FLOAT_EQ(x17, store->xOffset + store->xStep * 17);
  EXPECT_FLOAT_EQ(store->characterTransform->localPosition().x, x17);

  Slide(-1);
  EXPECT_EQ(store->wiewCharacter, 16);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
  EXPECT_TRUE(store->characters[16]->activeInHierarchy());
  // The model on show was built when it was first shown; one never shown is still a placeholder.
  EXPECT_GT(store->characters[16]->transform().childCount(), 0);
  EXPECT_EQ(store->characters.back()->transform().childCount(), 0);

  // At the last fighter the right arrow is not interactable.
  store->wiewCharacter = store->fighterCount() - 2;
  Slide(1);
  EXPECT_FALSE(store->rightButton->interactable());
  EXPECT_TRUE(store->leftButton->interactable());
}

// The first video fighter of the list, and the fixture's store with it on show.
int FirstVideoFighter(const StoreManager& store) {
  for (int i = 0; i < store.fighterCount(); ++i) {
    if (store.unlockItem[std::size_t(i)] == 1) return i;
  }
  return -1;
}

class StoreVideoTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoreVideoTest, AVideoFighterIsUnlockedByAWatchedVideoOnly) {
  const bool skip = GetParam();
  Prefs::SetInt("Coin", 1000000);
  Load(skip);
  const int v = FirstVideoFighter(*store);
  ASSERT_GT(v, 0);
  WaitForVideo();
  store->OpenStorePanel();
  store->wiewCharacter = v - 1;
  Slide(1);
  // Coins do not buy it: only the unlock button is offered.
  EXPECT_FALSE(Shown(store->buyButton));
  EXPECT_FALSE(Shown(store->useButton));
  EXPECT_FALSE(Shown(store->getFreeCoinButton));
  ASSERT_TRUE(Shown(store->unlockItemButton));
  EXPECT_TRUE(store->unlockItemButton->interactable());
  Tap(store->unlockItemButton);
  for (int i = 0; i < 600 && !StoreManager::Owned(v) && !rig->Count("Unlock_skin_RV"); ++i) rig->Pump(1);
  rig->Pump(2);
  if (skip) {
    EXPECT_EQ(Prefs::GetInt("Character" + std::to_string(v)), 0);
    EXPECT_EQ(rig->Count("Unlock_skin_RV"), 0);
    EXPECT_TRUE(Shown(store->unlockItemButton));
  } else {
    EXPECT_EQ(Prefs::GetInt("Character" + std::to_string(v)), 1);
    EXPECT_EQ(rig->Count("Unlock_skin_RV"), 1);
    EXPECT_FALSE(Shown(store->unlockItemButton));
    EXPECT_TRUE(Shown(store->useButton));
    EXPECT_EQ(store->skinCount, 2);
  }
  EXPECT_EQ(store->coin, 1000000);
}

INSTANTIATE_TEST_SUITE_P(SkippedOrWatched, StoreVideoTest, ::testing::Bool());

TEST(StorePrices, FightersCostsShortOrBrokenFallsBackToTheBuiltInPricePerEntry) {
  struct Case {
    const char* text;
    std::vector<int> prices;
    const char* error;  // a part of the one error line, or null for none
  };
  const Case cases[] = {
      {"10,20,30", {10, 20, 30}, nullptr},
      {"10,20,30,40", {10, 20, 30}, nullptr},  // surplus entries are ignored
      {" 7 ,8,9", {7, 8, 9}, nullptr},
      {"10,20", {10, 20, 1500}, "Fighters_costs holds 2 prices for 3 fighters"},
      {"", {500, 1000, 1500}, "Fighters_costs holds 0 prices for 3 fighters"},
      {"10,,30", {10, 1000, 30}, "entry \"\" is not a price"},
      {"10,lots,30", {10, 1000, 30}, "\"lots\" is not a price"},
      {"10,-5,30", {10, 1000, 30}, "\"-5\" is not a price"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestWorld tw;
    LogCapture log(tw.world());
    EXPECT_EQ(StoreManager::ParsePrices(c.text, 3), c.prices);
    if (c.error) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(c.error), std::string::npos) << log.lines()[0];
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

}  // namespace
