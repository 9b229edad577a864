// CheatManager: the testers' hidden cheat panel. A quick run of taps on a hidden area of the start
// screen (more than tapCount taps, each within maxTime seconds of game time of the one before)
// opens the panel, when the remote parameter "cheat_button" is 1. The panel adds coins to the
// balance ("Coin" and "TotalCoin"), plays any level of the table (stores "Level" and reloads the
// scene) and unlocks every fighter of the store.
//
// The debug tools sit below the services, the progression and the match, so what the cheats reach
// up there comes in through the hooks below, which the panel's builder (CheatPanel) fills. A hook
// left empty does nothing, so the component runs and is tested on its own. A field whose text is
// not a decimal whole number, or names a level the table does not have, writes an error line and
// changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/input_field.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"

class CheatManager : public engine::Component {
 public:
  using Component::Component;

  int tapCount = 4;            // taps to exceed before the panel opens
  float maxTime = 1.0f;        // seconds of game time within which each next tap must follow
  int currentTapCount = 0;     // taps in the current run
  float timer = 0;             // seconds left for the next tap of the run
  bool isCheatEnabled = false;       // "cheat_button" read 1 at the first frame
  bool isCheatPanelEnabled = false;  // the panel is open
  engine::Ref<engine::GameObject> cheatPanel;
  engine::Ref<engine::InputField> moneyInputField;  // coins to add
  engine::Ref<engine::InputField> levelInputField;  // level number to play, counting from 1
  // The panel's one line of news: what the last control did, or why it did nothing. Optional.
  engine::Ref<engine::Text> statusText;

  // Levels the table can build; a level number above it is refused.
  int levelCount = 1;
  // Fighters of the store ("Character" + 0 to fighterCount - 1), for unlocking without a store.
  int fighterCount = 0;

  // Hooks into the parts above the debug tools.
  std::function<int()> cheatButton;          // "cheat_button" as a whole number; empty reads 0
  std::function<void()> coinsChanged;        // refresh the balance and run the coin milestones
  std::function<void()> storeUnlockAllSkins;  // the store's own unlock-all, when there is a store
  std::function<void()> reloadScene;         // plays the stored level; empty: nothing

  void Start() override;
  void Update() override;

  // The hidden tap area.
  void Tap();
  // The panel's controls.
  void OpenCheatPanel();
  void CloseCheatPanel();
  void AddMoney();
  void PlayLevel();
  void UnlockAllSkins();

  // A field's text as a decimal whole number (blanks around it and a sign allowed); nothing for
  // any other text.
  static std::optional<int64_t> ParseWhole(std::string_view text);

 private:
  void Tell(const std::string& line, bool isError);
};
