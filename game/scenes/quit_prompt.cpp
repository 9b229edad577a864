#include "game/scenes/quit_prompt.hpp"

#include "engine/application.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "game/debug/cheat_manager.hpp"
#include "game/services/rate_me.hpp"
#include "game/match/game_manager.hpp"
#include "game/match/store_manager.hpp"
#include "game/services/setting_manager.hpp"

void QuitPrompt::Update() {
  if (engine::Input::GetKeyDown(engine::Keys::Escape)) Back();
}

void QuitPrompt::Back() {
  // The privacy dialog lies over everything and wants an answer: the way back neither closes it
  // nor asks to quit under it.
  if (GameManager* top = gameManager ? gameManager.Get() : GameManager::Existing();
      top && top->consentPanel && top->consentPanel->activeInHierarchy()) {
    return;
  }
  if (open()) {
    No();
    return;
  }
  // The rating box is answered as its close button answers it: no rating, no store page.
  if (RateMe* rate = engine::Objects::FindObjectOfType<RateMe>(); rate && rate->isOpenPanel) {
    rate->RateGame(false);
    return;
  }
  // The settings lie in front of the question: Escape closes them first.
  if (SettingManager* settings = SettingManager::Existing(); settings && settings->isActiveSettingPanel) {
    settings->SetActiveSettingPanel(false);
    return;
  }
  GameManager* game = gameManager ? gameManager.Get() : GameManager::Existing();
  // The store closes as its close button closes it (a new choice reloads the scene).
  if (StoreManager* store = StoreManager::Existing(); store && store->isActivePanel) {
    store->CloseStore();
    return;
  }
  // The cheat panel lies over everything else, the question too: it closes first.
  if (game && game->cheatPanel && game->cheatPanel->activeSelf()) {
    if (auto* cheats = engine::Objects::FindObjectOfType<CheatManager>(true)) {
      cheats->CloseCheatPanel();
    } else {
      game->cheatPanel->SetActive(false);
    }
    return;
  }
  if (game && game->newComboPanel && game->newComboPanel->activeSelf()) {
    game->CloseNewComboPanel();
    return;
  }
  // A result screen closes through its plain way out, once it shows it: a player without a
  // pointer can still leave it.
  auto shown = [](const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); };
  if (game && shown(game->successPanel) && shown(game->noThanksButtonObject)) {
    game->NextLevel(1);
    return;
  }
  if (game && shown(game->failPanel) && shown(game->retryButton)) {
    game->RestartLevel(false);
    return;
  }
  if (panel) panel->SetActive(true);
}

void QuitPrompt::Yes() {
  engine::Log::Info("QuitPrompt: the player chose to quit", this);
  engine::Application::Quit();
}

void QuitPrompt::No() {
  if (panel) panel->SetActive(false);
}
