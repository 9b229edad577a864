#include "game/match/game_manager.hpp"

#include <vector>

#include "engine/application.hpp"
#include "engine/button.hpp"
#include "engine/event_system.hpp"
#include "engine/input.hpp"
#include "game/debug/clicker.hpp"
#include "game/match/level_manager.hpp"

void GameManager::Awake() {
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetVSyncCount(0);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void GameManager::Start() {
  status = GameStatus::WAIT;
  if (startPanel) startPanel->SetActive(true);
  if (updateButtons) updateButtons->SetActive(true);
  if (levelText) {
    // Found, not made: a match screen without a level table shows level 1.
    LevelManager* levels = engine::Objects::FindObjectOfType<LevelManager>();
    levelText->SetText("Level " + std::to_string((levels ? levels->levelIndex : 0) + 1));
  }
}

void GameManager::WaitRun(float duration, std::function<void()> action) {
  StartRoutine(WaitRunRoutine(duration, std::move(action)));
}

engine::Routine GameManager::WaitRunRoutine(float duration, std::function<void()> action) {
  co_await engine::WaitSeconds{duration};
  if (action) action();
}

bool GameManager::IsPointerOverUIElement() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  thread_local std::vector<engine::RaycastResult> hits;
  hits.clear();
  events->RaycastAll(engine::Input::mousePosition(), hits);
  for (const engine::RaycastResult& hit : hits) {
    if (hit.gameObject->GetComponent<engine::Button>() || hit.gameObject->GetComponent<Clicker>()) return true;
  }
  return false;
}

// --- to be filled in ---
void GameManager::OnApplicationQuit() {}
void GameManager::Success() {}
void GameManager::Fail() {}
void GameManager::NextLevel(int) {}
void GameManager::RestartLevel(bool) {}
void GameManager::CloseNewComboPanel() {}
void GameManager::EventControl() {}
void GameManager::CollectCoinEventControl() {}
void GameManager::MultiplierButtonPressed() {}
int GameManager::ShownMultiplier() const { return 2; }
engine::Routine GameManager::SuccessPanelRoutine() { co_return; }
engine::Routine GameManager::FailCorutine() { co_return; }
