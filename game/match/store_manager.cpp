/*
 * Runs the fighter shop: a camera slides along evenly spaced stands while one model at a time is
 * shown, and the buttons under it follow from who owns what. Start loads the saved choice and the
 * prices, OpenStorePanel refreshes coins and ownership, and MoveCamera starts Slide, which brings
 * the buttons back when it ends. Ownership and the choice live in the preferences, while coin and
 * skinCount are working copies that each purchase or reward must keep in step with them. Video
 * rewards arrive later through callbacks, so these check again that the store still exists.
 */
#include "game/match/store_manager.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "game/core/match_context.hpp"
#include "game/match/game_manager.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"

namespace {

constexpr glm::vec4 kOpaque{1, 1, 1, 1};
constexpr glm::vec4 kDimmed{1, 1, 1, 0.75f};
// How long the need-more-coins hint stays up, seconds of game time.
constexpr float kHintSeconds = 0.66f;

std::string CharacterKey(int index) { return "Character" + std::to_string(index); }

// Without an ads manager the answer is no, so a true result also means that AdsManager::Instance()
// is not null.
bool VideoAvailable() {
  const AdsManager* ads = AdsManager::Instance();
  return ads && ads->isAvailabilityRV;
}

void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool value) {
  if (button) button->SetInteractable(value);
}

int LevelIndex() { return MatchContext::Current().LevelIndex(); }

void RefreshUpgrades() {
  if (UpgradeManager* upgrades = UpgradeManager::Existing()) upgrades->SetButtonAndCoinUI();
}

// The middle of the widget on screen, with z at 0; a missing widget gives the origin.
glm::vec3 ScreenCentre(const engine::Ref<engine::RectTransform>& rect) {
  if (!rect) return glm::vec3(0.0f);
  glm::vec2 centre = rect->screenRect().center();
  return glm::vec3(centre.x, centre.y, 0.0f);
}

}  // namespace

// Only a stored 1 counts as owned.
bool StoreManager::Owned(int index) { return engine::Prefs::GetInt(CharacterKey(index)) == 1; }

// Splits the text at commas and always returns `count` prices. An entry that is missing,
// unreadable or negative leaves the built-in price in place, and surplus entries are ignored.
// "500,1000" for three fighters gives 500, 1000 and the built-in price of the third.
std::vector<int> StoreManager::ParsePrices(std::string_view text, std::size_t count) {
  std::vector<std::string_view> entries;
  for (std::size_t at = 0; !text.empty() && at <= text.size();) {
    // After the last comma find returns npos, which min turns into the end of the text. `at` then
    // lands one past the end and the loop stops: in "500,1000" the commas are taken at 3 and 8,
    // and `at` becomes 9.
    const std::size_t comma = std::min(text.find(',', at), text.size());
    entries.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  std::vector<int> prices(count);
  std::optional<std::string> bad;
  for (std::size_t i = 0; i < count; ++i) {
    prices[i] = BuiltInPrice(i);
    if (i >= entries.size()) continue;
    std::optional<int> price = GameParameters::ParseInt(entries[i]);
    if (price && *price >= 0) {
      prices[i] = *price;
    } else if (!bad) {
      // Keeps the first bad entry only, cut to 40 characters, so a damaged text gives one short
      // log line.
      bad = std::string(entries[i].substr(0, 40));
    }
  }
  if (entries.size() < count) {
    engine::Log::Error("StoreManager: Fighters_costs holds " + std::to_string(entries.size()) + " prices for " +
                       std::to_string(count) + " fighters; the rest cost 500 × (index + 1)");
  }
  if (bad) {
    engine::Log::Error("StoreManager: Fighters_costs entry \"" + *bad +
                       "\" is not a price; that fighter costs 500 × (index + 1)");
  }
  return prices;
}

void StoreManager::Start() {
  Show(getFreeCoinButton, false);
  if (storePanel) storePanel->SetActive(false);
  if (storeStage) storeStage->SetActive(false);
  isActivePanel = false;

  const int n = fighterCount();
  // No saved choice means a first run: fighter 0 is given and chosen, and the others are marked as
  // not owned.
  if (!engine::Prefs::HasKey("SelectedCharacter")) {
    engine::Prefs::SetInt("SelectedCharacter", 0);
    for (int i = 1; i < n; ++i) engine::Prefs::SetInt(CharacterKey(i), 0);
    engine::Prefs::SetInt(CharacterKey(0), 1);
  }
  selectedCharacter = engine::Prefs::GetInt("SelectedCharacter");
  if (selectedCharacter < 0 || selectedCharacter >= n) {
    engine::Log::Error("StoreManager: SelectedCharacter " + std::to_string(selectedCharacter) +
                       " names no fighter; the store opens on fighter 0", this);
    // Corrects only the copy in memory; the saved value stays as it was.
    selectedCharacter = 0;
  }
  wiewCharacter = selectedCharacter;

  if (storePanel) {
    if (auto* rt = storePanel->GetComponent<engine::RectTransform>()) {
      SetLeft(*rt, 0);
      SetRight(*rt, 0);
      SetTop(*rt, 0);
      SetBottom(*rt, 0);
    }
  }
  getMoreCoinValue = GameParameters::GetInt("GetMoreCoins_shop");
  if (getMoreCoinText) getMoreCoinText->SetText("Get +" + std::to_string(getMoreCoinValue));

  // The scene gives one entry per fighter; a shorter list would leave fighters without a price.
  if (prices.size() != characters.size() || unlockItem.size() != characters.size()) {
    engine::Log::Error("StoreManager: " + std::to_string(prices.size()) + " prices and " +
                       std::to_string(unlockItem.size()) + " unlock marks for " + std::to_string(n) + " fighters",
                       this);
    prices.resize(characters.size());
    unlockItem.resize(characters.size(), 0);
  }
  // Replaces every price the scene gave, so the list from the scene matters here only for its
  // length, which the check above has matched to the fighters.
  prices = ParsePrices(GameParameters::GetText("Fighters_costs"), prices.size());
  if (youNeedMoreCoinObject) youNeedMoreCoinObject->SetActive(false);
  if (GameManager* game = GameManager::Existing()) {
    // Hiding the button also closes the way in, because OpenStorePanel refuses while the button is
    // inactive.
    _matchStarted = game->GameStart.Connect([this] {
      if (storeButton) storeButton->SetActive(false);
    });
  }
}

void StoreManager::OpenStorePanel() {
  // Between the first attack and the result screen the match is on: no shopping.
  if (isActivePanel || fighterCount() == 0 || (storeButton && !storeButton->activeInHierarchy())) return;
  const int n = fighterCount();
  // The check above has ruled out an empty list, so n - 1 is at least 0 and the bounds of the
  // clamp are in order.
  selectedCharacter = std::clamp(engine::Prefs::GetInt("SelectedCharacter"), 0, n - 1);
  // CloseStore compares against oldSelectedCharacter to learn whether the choice changed during
  // this visit.
  wiewCharacter = oldSelectedCharacter = selectedCharacter;
  isActivePanel = true;

  const UpgradeManager* upgrades = UpgradeManager::Existing();
  // The upgrade manager's running count is preferred; the saved one serves when there is no
  // manager.
  coin = upgrades ? upgrades->playerCoin : engine::Prefs::GetInt("Coin");
  if (coinText) coinText->SetText(std::to_string(coin));
  if (storePanel) storePanel->SetActive(true);
  if (storeStage) storeStage->SetActive(true);

  // Stands are xStep apart, starting at xOffset: with an offset of 1 and a step of 3, fighter 2 is
  // viewed from x = 7.
  if (storeCamera) storeCamera->SetLocalPosition({xOffset + xStep * float(selectedCharacter), 0, 0});
  SetBuyAndUseButton();
  SetMoveButtons();
  ShowViewedModel(storeCamera ? storeCamera->localPosition().x : xOffset + xStep * float(wiewCharacter));
  EventManager::ShopButton();
  CountOwned();
  // SetMoveButtons has already written this text, but before CountOwned renewed the number in it.
  SetStoreText();
}

// Does nothing while the store is busy. A changed choice restarts the level instead of hiding the
// panel; without a game manager the panel is simply hidden.
void StoreManager::CloseStore() {
  if (!isActivePanel || busy()) return;
  if (selectedCharacter != oldSelectedCharacter) {
    if (GameManager* game = GameManager::Existing()) {
      game->RestartLevel(true);
      return;
    }
  }
  if (storePanel) storePanel->SetActive(false);
  if (storeStage) storeStage->SetActive(false);
  isActivePanel = false;
}

// Moves one fighter to the right for 1 and one to the left for any other value. The buttons are
// hidden for the length of the slide, and Slide shows again those that suit the new fighter.
void StoreManager::MoveCamera(int direction) {
  if (!isActivePanel || busy() || !storeCamera) return;
  const int next = wiewCharacter + (direction == 1 ? 1 : -1);
  if (next < 0 || next >= fighterCount()) return;  // the arrow at that end is not interactable
  for (const auto* button : {&getFreeCoinButton, &buyButton, &useButton, &rightButton, &leftButton, &unlockItemButton}) {
    Show(*button, false);
  }
  if (youNeedMoreCoinObject) youNeedMoreCoinObject->SetActive(false);
  const glm::vec3 start = storeCamera->localPosition();
  // Built on the camera's present position. This does not drift over many moves, since each slide
  // ends exactly on its target.
  const glm::vec3 target = start + glm::vec3(xStep * float(direction == 1 ? 1 : -1), 0, 0);
  // Set before the slide starts, because ShowViewedModel reads it halfway through to pick the
  // incoming model.
  wiewCharacter = next;
  _sliding = true;
  StartRoutine(Slide(start, target));
}

// Lasts 1 / moveSpeed seconds of game time: a speed of 2 takes half a second.
engine::Routine StoreManager::Slide(glm::vec3 start, glm::vec3 target) {
  float timer = 0;
  bool swapped = false;
  while (timer < 1) {
    timer += engine::Time::deltaTime() * moveSpeed;
    // The timer can pass 1 on the last step; the cap keeps the camera from overshooting the stand.
    if (storeCamera) storeCamera->SetLocalPosition(glm::mix(start, target, std::min(timer, 1.0f)));
    // The swap happens once, past the midpoint. A long frame cannot skip it: if the timer jumps
    // from 0.3 to 1.2, this check still runs before the loop ends.
    if (!swapped && timer > 0.5f) {
      swapped = true;
      ShowViewedModel(target.x);
    }
    co_await engine::NextFrame{};
  }
  // Cleared before the buttons return, so a press on them does not meet a slide that is already
  // over.
  _sliding = false;
  SetMoveButtons();
  SetBuyAndUseButton();
}

// All models share one stand, which is moved to `standX`. Every model is switched off first, so at
// most the viewed one is active afterwards.
void StoreManager::ShowViewedModel(float standX) {
  for (auto& model : characters) {
    if (model) model->SetActive(false);
  }
  if (characterTransform) {
    glm::vec3 at = characterTransform->localPosition();
    at.x = standX;
    characterTransform->SetLocalPosition(at);
  }
  SwitchHolders();
  if (wiewCharacter >= 0 && wiewCharacter < fighterCount() && characters[std::size_t(wiewCharacter)]) {
    characters[std::size_t(wiewCharacter)]->SetActive(true);
  }
  // A negative index turns into a huge unsigned number here and fails the comparison, so it never
  // reads the list.
  if (nameText && std::size_t(wiewCharacter) < characterNames.size()) {
    nameText->SetText(characterNames[std::size_t(wiewCharacter)]);
  }
}

engine::GameObject* StoreManager::HolderOf(int index) const {
  if (index < 0 || index >= fighterCount() || !characters[std::size_t(index)]) return nullptr;
  engine::Transform* parent = characters[std::size_t(index)]->transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

// The models hang under two parents, one for fighters up to kLastOfFirstGroup and one for those
// after it, and only the viewed fighter's parent is to be active. With one shared parent, or no
// second group, there is nothing to switch.
void StoreManager::SwitchHolders() {
  engine::GameObject* first = HolderOf(0);
  engine::GameObject* second = HolderOf(kLastOfFirstGroup + 1);
  if (!first || !second || first == second) return;
  engine::GameObject* lastOfFirst = HolderOf(kLastOfFirstGroup);
  if (wiewCharacter <= kLastOfFirstGroup) {
    if (lastOfFirst && !lastOfFirst->activeSelf()) {
      second->SetActive(false);
      first->SetActive(true);
    }
  } else if (!second->activeSelf()) {
    first->SetActive(false);
    second->SetActive(true);
  }
}

void StoreManager::SetVideoLook(engine::Image* image, bool available) {
  if (image) image->SetColor(available ? kOpaque : kDimmed);
}

// Picks one of three offers for the viewed fighter: already owned, unlocked by a video, or sold
// for coins. Ownership is tested first, so a fighter won by video is not offered for a video
// again.
void StoreManager::SetBuyAndUseButton() {
  const int v = wiewCharacter;
  if (v < 0 || v >= fighterCount()) return;
  Show(buyButton, true);
  Show(useButton, true);
  Show(unlockItemButton, false);
  Show(youNeedMoreCoinButton, false);
  if (selectedBadge) selectedBadge->SetActive(false);
  if (Owned(v)) {
    Show(buyButton, false);
    if (v == selectedCharacter) {
      Show(useButton, false);
      if (selectedBadge) selectedBadge->SetActive(true);
    }
    return;
  }
  if (unlockItem[std::size_t(v)] == 1) {
    Show(buyButton, false);
    Show(useButton, false);
    Show(getFreeCoinButton, false);
    Show(unlockItemButton, true);
    const bool video = VideoAvailable();
    // Without a video this button is both dimmed and disabled, since the video is the only way to
    // get this fighter here.
    SetInteractable(unlockItemButton, video);
    SetVideoLook(unlockItemRewardedImage.Get(), video);
    return;
  }
  Show(useButton, false);
  const int price = prices[std::size_t(v)];
  if (priceText) priceText->SetText(std::to_string(price));
  // With 300 coins and a price of 500 the code below offers the coin video; a reward of 200 makes
  // it 500, and the next call enables the buy button.
  if (coin >= price) {
    SetInteractable(buyButton, true);
    Show(getFreeCoinButton, false);
    Show(youNeedMoreCoinButton, false);
    return;
  }
  SetInteractable(buyButton, false);
  Show(getFreeCoinButton, true);
  Show(youNeedMoreCoinButton, true);
  // Stays pressable without a video; only its animation and colours show that none is ready.
  SetInteractable(getFreeCoinButton, true);
  const bool video = VideoAvailable();
  if (getFreeCoinAnimation) getFreeCoinAnimation->SetEnabled(video);
  SetVideoLook(getFreeCoinImage.Get(), video);
  SetVideoLook(getFreeCoinRewardedImage.Get(), video);
}

void StoreManager::SetMoveButtons() {
  // MoveCamera hides both arrows together, so the state of the left one stands for the pair.
  if (leftButton && !leftButton->gameObject().activeSelf()) {
    Show(leftButton, true);
    Show(rightButton, true);
  }
  // Both arrows are enabled first, then the one at the end of the row is disabled, so that leaving
  // an end brings its arrow back.
  SetInteractable(leftButton, true);
  SetInteractable(rightButton, true);
  if (wiewCharacter == 0) {
    SetInteractable(leftButton, false);
  } else if (wiewCharacter == fighterCount() - 1) {
    SetInteractable(rightButton, false);
  }
  SetStoreText();
}

void StoreManager::SetStoreText() {
  if (storeText) storeText->SetText("STORE " + std::to_string(skinCount) + "/" + std::to_string(fighterCount()));
}

// Recounts from the preferences, which corrects any difference that built up in skinCount, and
// passes the result on to the game manager.
void StoreManager::CountOwned() {
  skinCount = 0;
  for (int i = 0; i < fighterCount(); ++i) {
    if (Owned(i)) ++skinCount;
  }
  unlockAllSkins = skinCount == fighterCount();
  if (GameManager* game = GameManager::Existing()) game->unlockAllSkins = unlockAllSkins;
}

// The caller must have checked that the fighter is not owned yet, or skinCount would count it
// twice.
void StoreManager::OwnViewed() {
  engine::Prefs::SetInt(CharacterKey(wiewCharacter), 1);
  Show(buyButton, false);
  Show(useButton, true);
  ++skinCount;
}

// Call it after skinCount has grown: it compares the new count with the full set and with the
// counts listed in unlockSkinIndexs.
void StoreManager::ReportOwnedCount() {
  if (skinCount == fighterCount()) {
    unlockAllSkins = true;
    if (GameManager* game = GameManager::Existing()) game->unlockAllSkins = true;
    EventManager::UnlockAllSkins();
  }
  if (std::find(unlockSkinIndexs.begin(), unlockSkinIndexs.end(), skinCount) != unlockSkinIndexs.end()) {
    EventManager::UnlockSkinUA(skinCount);
  }
}

void StoreManager::BuyButton() {
  const int v = wiewCharacter;
  // Checks again what the buttons already express, so a press that comes at the wrong moment costs
  // nothing.
  if (!isActivePanel || busy() || v < 0 || v >= fighterCount() || Owned(v)) return;
  const int price = prices[std::size_t(v)];
  if (unlockItem[std::size_t(v)] == 1 || coin < price) return;  // the button is not offered then
  coin -= price;
  if (coinText) coinText->SetText(std::to_string(coin));
  // The working copy and the saved amount are brought level before the upgrade display is
  // refreshed.
  engine::Prefs::SetInt("Coin", coin);
  RefreshUpgrades();
  OwnViewed();
  EventManager::FighterSkin(skinCount, LevelIndex());
  SetStoreText();
  ReportOwnedCount();
}

void StoreManager::UseButton() {
  const int v = wiewCharacter;
  if (!isActivePanel || busy() || v < 0 || v >= fighterCount() || !Owned(v)) return;
  // The level is not touched until CloseStore. Opening with fighter 2, choosing 4 and then 2 again
  // closes without a restart.
  selectedCharacter = v;
  engine::Prefs::SetInt("SelectedCharacter", v);
  Show(useButton, false);
  if (selectedBadge) selectedBadge->SetActive(true);
}

void StoreManager::UnlockItemPressed() {
  if (!isActivePanel || busy() || !VideoAvailable()) return;
  const int v = wiewCharacter;
  if (v < 0 || v >= fighterCount() || Owned(v)) return;
  // The callbacks can run after the store is gone, so they hold a reference they can test instead
  // of `this`.
  engine::Ref<StoreManager> self(this);
  AdsManager::Instance()->ShowRewarded(
      [self, v] {
        StoreManager* store = self.Get();
        // The player may have slid on while the video played; the unlock is for the fighter
        // whose button was pressed.
        if (!store || Owned(v)) return;
        if (store->wiewCharacter != v) {
          // OwnViewed would mark the fighter on view: with the button pressed on 4 and 5 now
          // showing, it would give away 5.
          engine::Prefs::SetInt(CharacterKey(v), 1);
          ++store->skinCount;
        } else {
          store->OwnViewed();
          Show(store->unlockItemButton, false);
        }
        store->ReportOwnedCount();
        EventManager::FighterSkin(store->skinCount, LevelIndex());
        store->SetStoreText();
        EventManager::UnlockSkinRV();
      },
      [self] {
        // No reward came, so the button is redrawn to match whether another video is ready.
        StoreManager* store = self.Get();
        if (!store) return;
        const bool video = VideoAvailable();
        SetInteractable(store->unlockItemButton, video);
        store->SetVideoLook(store->unlockItemRewardedImage.Get(), video);
      });
}

void StoreManager::GetFreeCoinButtonPressed() {
  if (!isActivePanel || busy()) return;
  // Sent on each accepted press, before it is known whether a video can play.
  EventManager::GetMoreCoinsShopRV();
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  engine::Ref<StoreManager> self(this);
  ads->ShowRewarded(
      [self] {
        StoreManager* store = self.Get();
        if (!store) return;
        const int value = GameParameters::GetInt("GetMoreCoins_shop");
        // The amount before the reward, from which the counter in the coin flight starts.
        const int from = store->coin;
        // The panel waits for the coins: closing mid-flight would reload the scene and lose them.
        store->_coinsFlying = true;
        // The payment itself. It is handed to the coin flight, or run at once when there is no
        // CoinMoveManager, and it adds to the coins held at that moment.
        auto done = [self, value] {
          StoreManager* s = self.Get();
          if (!s) return;
          s->_coinsFlying = false;
          s->coin += value;
          // TotalCoin grows with the reward, and BuyButton leaves it alone when it lowers Coin.
          engine::Prefs::SetInt("TotalCoin", engine::Prefs::GetInt("TotalCoin") + value);
          if (s->coinText) s->coinText->SetText(std::to_string(s->coin));
          engine::Prefs::SetInt("Coin", s->coin);
          RefreshUpgrades();
          // The new amount may cover the price of the viewed fighter, so the offer is worked out
          // again.
          s->SetBuyAndUseButton();
        };
        if (CoinMoveManager* coins = CoinMoveManager::Existing()) {
          coins->MoveCoins(ScreenCentre(store->coinStartTransform), ScreenCentre(store->coinImageTransform),
                           store->coinText, from, from + value, std::move(done));
        } else {
          done();
        }
      },
      [] { engine::Log::Info("Başarısız reklam"); });
}

void StoreManager::YouNeedMoreCoinButtonPressed() {
  engine::Log::Info("You need more coin!");
  // A press while the hint is up is ignored, so presses in a row do not pile up timers.
  if (!youNeedMoreCoinObject || youNeedMoreCoinObject->activeSelf()) return;
  youNeedMoreCoinObject->SetActive(true);
  engine::Ref<engine::GameObject> hint = youNeedMoreCoinObject;
  // Holds a reference to the hint and not the store, and tests it, since the hint may be gone when
  // the time is up.
  auto hide = [hint] {
    if (engine::GameObject* h = hint.Get()) h->SetActive(false);
  };
  if (GameManager* game = GameManager::Existing()) {
    game->WaitRun(kHintSeconds, hide);
  } else {
    Delay(kHintSeconds, hide);
  }
}

void StoreManager::UnlockAllSkins() {
  for (int i = 0; i < fighterCount(); ++i) {
    if (!Owned(i)) engine::Prefs::SetInt(CharacterKey(i), 1);
  }
  EventManager::UnlockAllSkins();
}

void StoreManager::SetLeft(engine::RectTransform& rt, float left) {
  glm::vec2 offset = rt.offsetMin();
  rt.SetOffsetMin({left, offset.y});
}

void StoreManager::SetRight(engine::RectTransform& rt, float right) {
  glm::vec2 offset = rt.offsetMax();
  // Sides are given as distances inward, and the upper right corner moves inward by negative
  // offsets: a right inset of 20 is stored as -20. The other axis is written back unchanged.
  rt.SetOffsetMax({-right, offset.y});
}

void StoreManager::SetTop(engine::RectTransform& rt, float top) {
  glm::vec2 offset = rt.offsetMax();
  rt.SetOffsetMax({offset.x, -top});
}

void StoreManager::SetBottom(engine::RectTransform& rt, float bottom) {
  glm::vec2 offset = rt.offsetMin();
  rt.SetOffsetMin({offset.x, bottom});
}
