// StoreManager: the fighter store. The player browses the fighters on a display stand while the
// store's own camera slides sideways along a row of places, one per fighter; buys one with coins,
// unlocks the video fighters by watching a rewarded video, tops up coins with a video, and chooses
// the fighter that enters the ring. Ownership ("Character" + i) and the choice
// ("SelectedCharacter") live in the preference store; a new choice takes effect by reloading the
// scene, where PlayerCharacterSelection puts it into the ring.
//
// The models sit in two groups under two holder objects (fighters 0 to 16 and 17 onwards); only the
// group of the fighter on show is active, and only that fighter's model. The scene's builder
// (StorePanel) makes the stage and the panel and binds the buttons to the handlers below.
// A Singleton in the main scene, rebuilt with every level. Main loop only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/canvas_group.hpp"
#include "engine/event.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"
#include "engine/transform.hpp"
#include <glm/vec3.hpp>
#include "game/core/singleton.hpp"

class StoreManager : public Singleton<StoreManager> {
 public:
  using Singleton<StoreManager>::Singleton;

  // The last fighter of the first holder group; the second group starts after it.
  static constexpr int kLastOfFirstGroup = 16;

  std::vector<engine::Ref<engine::GameObject>> characters;  // the stand's models, store order
  std::vector<int> prices;      // one per fighter; overwritten from "Fighters_costs" at start
  std::vector<int> unlockItem;  // 1: unlocked by a rewarded video instead of bought

  int selectedCharacter = 0;     // the fighter that enters the ring
  int wiewCharacter = 0;         // the fighter on the stand
  int oldSelectedCharacter = 0;  // the choice when the store was opened
  int coin = 0;                  // working copy of the balance while the store is open
  int skinCount = 0;             // fighters owned
  bool unlockAllSkins = false;   // every fighter owned
  bool isActivePanel = false;    // the panel is open
  int getMoreCoinValue = 500;    // "GetMoreCoins_shop", for the button's caption
  std::vector<int> unlockSkinIndexs{20, 30, 50, 60, 70};  // owned counts reported as milestones

  // The sliding camera: fighter i is seen from x = xOffset + xStep × i; a slide lasts 1 / moveSpeed s.
  engine::Ref<engine::Transform> storeCamera;
  float xOffset = 0;
  float xStep = 3;
  float moveSpeed = 2.5f;
  engine::Ref<engine::Transform> characterTransform;  // the display stand; follows the camera's x
  // Shown with the panel and hidden with it: the stage and its camera (optional).
  engine::Ref<engine::GameObject> storeStage;

  engine::Ref<engine::GameObject> storePanel;
  engine::Ref<engine::Text> coinText, priceText, storeText, getMoreCoinText;
  engine::Ref<engine::Text> nameText;  // the viewed fighter's name (optional)
  std::vector<std::string> characterNames;
  engine::Ref<engine::GameObject> selectedBadge;  // "IN THE RING" under the chosen fighter (optional)
  engine::Ref<engine::Button> buyButton, useButton, unlockItemButton, leftButton, rightButton;
  engine::Ref<engine::Image> unlockItemRewardedImage;
  engine::Ref<engine::Button> getFreeCoinButton, youNeedMoreCoinButton;
  engine::Ref<engine::Image> getFreeCoinImage, getFreeCoinRewardedImage;
  engine::Ref<engine::Animator> getFreeCoinAnimation;  // pulses the offer while a video can be had
  engine::Ref<engine::GameObject> youNeedMoreCoinObject;
  engine::Ref<engine::RectTransform> coinStartTransform, coinImageTransform;
  // The start panel's store button: the store is for the time before a match, so the button
  // goes at the match's first attack, as the upgrade buttons do (optional).
  engine::Ref<engine::GameObject> storeButton;

  // The button handlers.
  void OpenStorePanel();
  void CloseStore();
  void MoveCamera(int direction);
  void BuyButton();
  void UseButton();
  void UnlockItemPressed();
  void GetFreeCoinButtonPressed();
  void YouNeedMoreCoinButtonPressed();

  // Owns every fighter (the cheat panel); the open panel is not refreshed.
  void UnlockAllSkins();

  // One edge inset of a stretched interface rectangle: left and bottom are the lower corner's
  // offsets, right and top the negated upper corner's.
  static void SetLeft(engine::RectTransform& rt, float left);
  static void SetRight(engine::RectTransform& rt, float right);
  static void SetTop(engine::RectTransform& rt, float top);
  static void SetBottom(engine::RectTransform& rt, float bottom);

  // The prices "Fighters_costs" gives `count` fighters: its comma-separated entries in order; an
  // entry that is missing or not a whole number ≥ 0 takes the built-in 500 × (i + 1), with one
  // error line naming the key.
  static std::vector<int> ParsePrices(std::string_view text, std::size_t count);
  static int BuiltInPrice(std::size_t index) { return 500 * int(index + 1); }

  // True while a slide or a free-coin flight is under way (the buttons wait for it).
  bool busy() const { return _sliding || _coinsFlying; }
  int fighterCount() const { return int(characters.size()); }
  static bool Owned(int index);

  void Start() override;

 private:
  void SetBuyAndUseButton();
  void SetMoveButtons();
  void SetStoreText();
  void ShowViewedModel(float standX);
  void SwitchHolders();
  void CountOwned();
  void OwnViewed();
  void ReportOwnedCount();
  void SetVideoLook(engine::Image* image, bool available);
  engine::Routine Slide(glm::vec3 start, glm::vec3 target);
  engine::GameObject* HolderOf(int index) const;

  engine::ScopedConnection _matchStarted;
  bool _sliding = false;
  bool _coinsFlying = false;
};
