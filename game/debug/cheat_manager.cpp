/*
 * Counts taps against a countdown to open the hidden panel, then turns the panel's field texts
 * into changes of the stored preferences. Start reads the enabling hook and hides the panel; Tap
 * and Update share the tap count and the timer. The coin and level controls read their field
 * through Read, check the number before writing anything, and report through Tell, which logs the
 * line and shows it on the panel.
 */
#include "game/debug/cheat_manager.hpp"

#include <limits>

#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "game/debug/zorv_debugger.hpp"

namespace {

constexpr int64_t kMaxInt = std::numeric_limits<int>::max();

// What a field holds: nothing (empty), a number, or text that is not one.
struct FieldText {
  bool empty = true;
  std::optional<int64_t> number;
  std::string text;
};

FieldText Read(const engine::Ref<engine::InputField>& field) {
  FieldText read;
  // A missing field reads as empty, which the controls take as nothing to do.
  if (!field) return read;
  read.text = field->text();
  read.empty = read.text.empty();
  if (!read.empty) read.number = CheatManager::ParseWhole(read.text);
  return read;
}

}  // namespace

std::optional<int64_t> CheatManager::ParseWhole(std::string_view text) {
  int64_t value = 0;
  if (!ZorvDebugger::ParseInt(text, value)) return std::nullopt;
  return value;
}

void CheatManager::Start() {
  isCheatEnabled = (cheatButton ? cheatButton() : 0) == 1;
  if (cheatPanel) cheatPanel->SetActive(false);
  isCheatPanelEnabled = false;
}

void CheatManager::Update() {
  if (timer > 0) {
    timer -= engine::Time::deltaTime();
  } else {
    // The run is cleared one update after the timer has run down to zero or below, not in the
    // update that crosses it.
    currentTapCount = 0;
    timer = 0;
  }
}

void CheatManager::Tap() {
  if (!isCheatEnabled || isCheatPanelEnabled) return;
  ++currentTapCount;
  // Each tap restarts the full window, so only the gap between taps is limited, not the length of
  // the run.
  timer = maxTime;
  // With tapCount at 4, counts 1 to 4 do not pass and the fifth tap opens the panel.
  if (currentTapCount > tapCount) {
    OpenCheatPanel();
    currentTapCount = 0;
    timer = 0;
    isCheatPanelEnabled = true;
  }
}

void CheatManager::OpenCheatPanel() {
  if (statusText) statusText->SetText("");
  if (cheatPanel) cheatPanel->SetActive(true);
}

void CheatManager::CloseCheatPanel() {
  isCheatPanelEnabled = false;
  if (cheatPanel) cheatPanel->SetActive(false);
}

void CheatManager::AddMoney() {
  FieldText field = Read(moneyInputField);
  if (field.empty) return;
  if (!field.number) {
    Tell("CheatManager: coins \"" + field.text + "\" are not a whole number; nothing added", true);
    return;
  }
  const int64_t n = *field.number;
  // A negative number takes coins away: 100 coins and -150 typed give -50, which the check below
  // refuses.
  const int64_t coin = int64_t(engine::Prefs::GetInt("Coin")) + n;
  const int64_t total = int64_t(engine::Prefs::GetInt("TotalCoin")) + n;
  // Neither balance may turn negative or outgrow what the store keeps.
  if (coin < 0 || total < 0 || coin > kMaxInt || total > kMaxInt) {
    Tell("CheatManager: adding " + std::to_string(n) + " coins would take the balance out of 0 to " +
             std::to_string(kMaxInt) + "; nothing added",
         true);
    return;
  }
  // Both balances are written only after both have passed, so a refusal leaves neither changed.
  engine::Prefs::SetInt("Coin", int(coin));
  engine::Prefs::SetInt("TotalCoin", int(total));
  if (coinsChanged) coinsChanged();
  Tell("CheatManager: added " + std::to_string(n) + " coins", false);
}

void CheatManager::PlayLevel() {
  FieldText field = Read(levelInputField);
  if (field.empty) return;
  // The test for a missing number comes first because the two after it read the number.
  if (!field.number || *field.number < 1 || *field.number > levelCount) {
    Tell("CheatManager: level \"" + field.text + "\" is not a level from 1 to " + std::to_string(levelCount) +
             "; nothing changed",
         true);
    return;
  }
  // The typed number counts from 1, the stored index from 0.
  engine::Prefs::SetInt("Level", int(*field.number - 1));
  Tell("CheatManager: playing level " + std::to_string(*field.number), false);
  // Comes after the index is stored, since the reload plays the stored level.
  if (reloadScene) reloadScene();
}

void CheatManager::UnlockAllSkins() {
  if (storeUnlockAllSkins) {
    storeUnlockAllSkins();
  } else {
    // No store in this scene: mark the fighters owned as the store keeps them, for it to find.
    for (int i = 0; i < fighterCount; ++i) engine::Prefs::SetInt("Character" + std::to_string(i), 1);
  }
  Tell("CheatManager: every fighter unlocked", false);
}

void CheatManager::Tell(const std::string& line, bool isError) {
  if (isError) {
    engine::Log::Error(line, this);
  } else {
    engine::Log::Info(line, this);
  }
  if (!statusText) return;
  // The panel shows the line without the component's name, in red when it is a refusal.
  constexpr std::string_view prefix = "CheatManager: ";
  // rfind from position 0 can match only at the very start, so "CheatManager: added 5 coins" shows
  // as "added 5 coins" and a line without the prefix is shown whole.
  statusText->SetText(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
  statusText->SetColor(isError ? glm::vec4{1.0f, 0.42f, 0.38f, 1} : glm::vec4{0.55f, 0.95f, 0.6f, 1});
}
