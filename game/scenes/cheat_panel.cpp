/*
 * Lays out the cheat card, fills in CheatManager's fields and joins its handlers to the buttons.
 * The manager is made first, on the hidden tap area, then the card's parts are created and handed
 * to it, and the clicks are connected once everything exists. What the manager needs from the rest
 * of the game reaches it as callbacks. Those that use scene objects hold an engine::Ref and test
 * it on each call, because they can run long after this build has returned.
 */
#include "game/scenes/cheat_panel.hpp"

#include <string>

#include "engine/button.hpp"
#include "engine/image.hpp"
#include "engine/input_field.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"
#include "game/debug/cheat_manager.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/store_manager.hpp"
#include "game/match/match_payouts.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/game_parameters.hpp"
#include "game/scenes/ui_builder.hpp"

namespace CheatPanel {

namespace {

using ui::Layout;
using ui::kWhite;

// Lower than the privacy dialog's 90, so that dialog covers this panel if both are up.
constexpr int kSortingOrder = 60;
const glm::vec4 kCardBack{0.08f, 0.08f, 0.13f, 0.96f};
const glm::vec4 kFieldBack{0.16f, 0.17f, 0.25f, 1};
const glm::vec4 kGreen{0.2f, 0.72f, 0.3f, 1};
const glm::vec4 kBlue{0.22f, 0.5f, 0.95f, 1};
const glm::vec4 kOrange{0.98f, 0.58f, 0.12f, 1};

// A button of the card: its background catches the taps, its label is in the display face.
engine::Button* MakeButton(engine::GameObject& card, const std::string& name, const Layout& place,
                           const std::string& label, int fontSize, glm::vec4 color) {
  engine::Image* back = ui::MakeImage(card, name, place, "button", color, true);
  engine::Text* text = ui::MakeText(back->gameObject(), "Label", Layout::Fill(), label, fontSize, kWhite);
  ui::DisplayFace(*text);
  return back->gameObject().AddComponent<engine::Button>();
}

// One row of the card: a caption, a number field and its button, `fromTop` canvas units down.
engine::InputField* MakeRow(engine::GameObject& card, const std::string& name, float fromTop,
                            const std::string& caption, const std::string& hint, const std::string& action,
                            glm::vec4 color, engine::Button** button) {
  // Horizontally the three parts sit side by side: the caption spans -390 to -190 from the card's
  // middle, the field -150 to 210 and the button 220 to 410, inside the card's half width of 440.
  // Widening one means moving its neighbour.
  constexpr float kHeight = 120;
  engine::Text* label = ui::MakeText(card, name + "Caption", Layout::At({0.5f, 1}, {-290, -fromTop}, {200, kHeight}),
                                     caption, 54, {0.85f, 0.86f, 0.95f, 1}, engine::TextAnchor::MiddleLeft);
  ui::DisplayFace(*label);
  // The field's background takes the click that focuses it.
  engine::Image* back =
      ui::MakeImage(card, name + "Field", Layout::At({0.5f, 1}, {30, -fromTop}, {360, kHeight}), "bar", kFieldBack,
                    true);
  engine::GameObject& f = back->gameObject();
  engine::Text* text = ui::MakeText(f, "Text", Layout::Fill(16), "", 60, kWhite);
  engine::Text* placeholder = ui::MakeText(f, "Placeholder", Layout::Fill(16), hint, 48, {0.5f, 0.52f, 0.62f, 1});
  placeholder->SetFontStyle(engine::FontStyle::Italic);
  auto* field = f.AddComponent<engine::InputField>();
  field->SetContentType(engine::InputField::ContentType::IntegerNumber);
  // Ten characters are enough for 2147483647, but also admit 9999999999, so the limit alone does
  // not keep the number within a 32-bit int.
  field->SetCharacterLimit(10);
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  *button = MakeButton(card, name + "Button", Layout::At({0.5f, 1}, {315, -fromTop}, {190, kHeight}), action, 56,
                       color);
  return field;
}

}  // namespace

// Each of the three pointers may be null: a missing object only drops the wiring that needs it.
// GameManager's startPanel has to be set before this call, since it is read here once; without it
// the tap area goes on the cheat canvas itself.
CheatManager* Build(engine::World& world, GameManager* gameManager, UpgradeManager* upgrades, StoreManager* store,
                    int fighterCount) {
  // A canvas of its own, over the match's screens and the new-move presentation.
  engine::Canvas* canvas = ui::MakeCanvas(world, "CheatCanvas", kSortingOrder);
  engine::GameObject& screen = canvas->gameObject();
  // The hidden area: invisible, over the level number, on the start panel so it only answers
  // while the start screen is up.
  engine::GameObject* startPanel = gameManager && gameManager->startPanel ? gameManager->startPanel.Get() : &screen;
  // Zero alpha draws nothing, while the last argument still lets the image take taps.
  engine::Image* area = ui::MakeImage(*startPanel, "CheatButton", Layout::At({0.5f, 1}, {0, -240}, {600, 90}), "",
                                      {0, 0, 0, 0}, true);
  engine::Button* tapArea = area->gameObject().AddComponent<engine::Button>();
  // No tint or other change on a press, which would give the hidden area away.
  tapArea->SetTransition(engine::Button::Transition::None);
  // The manager lives on the tap area and not on the panel, because the panel is switched off
  // until it is opened.
  auto* cheats = area->gameObject().AddComponent<CheatManager>();

  // The panel: a sheet over the whole screen that keeps taps off the ring, and the card.
  engine::RectTransform* panel = ui::MakeRect(screen, "CheatPanel", Layout::Fill());
  engine::GameObject& p = panel->gameObject();
  // Made before the card, so the card is drawn over it and gets its own taps first.
  ui::MakeImage(p, "Backdrop", Layout::Fill(), "", {0, 0, 0, 0.62f}, true);
  engine::RectTransform* cardRect = ui::MakeRect(p, "Card", Layout::At({0.5f, 0.5f}, {0, 60}, {880, 900}));
  engine::GameObject& card = cardRect->gameObject();
  ui::MakeImage(card, "Back", Layout::Fill(), "panel", kCardBack);
  engine::Text* title =
      ui::MakeText(card, "Title", Layout::At({0.5f, 1}, {0, -50}, {700, 130}), "CHEATS", 110, ui::kGold);
  ui::DisplayFace(*title);
  engine::Button* close = MakeButton(card, "CloseButton", Layout::At({1, 1}, {-36, -36}, {96, 96}), "X", 64,
                                     {0.86f, 0.24f, 0.3f, 1});

  engine::Button* add = nullptr;
  engine::Button* play = nullptr;
  // Rows are 120 high and start 170 apart (240, then 410), which leaves 50 units between them.
  cheats->moneyInputField = MakeRow(card, "Money", 240, "COINS", "amount", "ADD", kGreen, &add);
  cheats->levelInputField = MakeRow(card, "Level", 410, "LEVEL", "number", "PLAY", kBlue, &play);
  engine::Button* unlock = MakeButton(card, "UnlockAllButton", Layout::At({0.5f, 1}, {0, -590}, {760, 140}),
                                      "UNLOCK ALL FIGHTERS", 62, kOrange);
  engine::Text* status = ui::MakeText(card, "Status", Layout::At({0.5f, 1}, {0, -770}, {800, 80}), "", 40, kWhite);
  // Long messages shrink from 40 down to 24 to stay inside the 800 by 80 line.
  status->SetResizeTextForBestFit(true);
  status->SetResizeTextMinSize(24);
  status->SetResizeTextMaxSize(40);
  cheats->statusText = status;
  // The panel starts closed; the manager gets the same object to open and close.
  p.SetActive(false);
  cheats->cheatPanel = &p;

  // Level indices start at 0, so the count is one more than the highest index: an index of 9 would
  // mean 10 levels.
  cheats->levelCount = GameParameters::kMaxLevelIndex + 1;
  cheats->fighterCount = fighterCount;
  // Read at each call instead of copied here, so a parameter value that arrives after the build
  // still counts.
  cheats->cheatButton = [] { return GameParameters::GetInt("cheat_button"); };
  // The two steps are guarded separately: with the game manager gone, the balance on screen is
  // still refreshed.
  cheats->coinsChanged = [upgrades = engine::Ref<UpgradeManager>(upgrades),
                          game = engine::Ref<GameManager>(gameManager)] {
    if (upgrades) upgrades->SetButtonAndCoinUI();
    if (game) game->CollectCoinEventControl();
  };
  cheats->reloadScene = [] { MatchPayouts::ReloadActiveScene(); };
  // With no store the callback stays empty, so it has to be tested before it is called.
  if (store) {
    cheats->storeUnlockAllSkins = [store = engine::Ref<StoreManager>(store)] {
      if (store) store->UnlockAllSkins();
    };
  }

  // Each click handler copies this reference and the member pointer by value, since both locals
  // are gone by the time a button is pressed. A click after the manager's destruction does
  // nothing.
  engine::Ref<CheatManager> self(cheats);
  auto on = [self](engine::Button* button, void (CheatManager::*handler)()) {
    button->onClick.Add([self, handler] {
      if (self) (self.Get()->*handler)();
    });
  };
  on(tapArea, &CheatManager::Tap);
  on(close, &CheatManager::CloseCheatPanel);
  on(add, &CheatManager::AddMoney);
  on(play, &CheatManager::PlayLevel);
  on(unlock, &CheatManager::UnlockAllSkins);
  if (gameManager) gameManager->cheatPanel = &p;
  return cheats;
}

}  // namespace CheatPanel
