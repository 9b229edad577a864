#include "game/match/game_manager.hpp"

#include <string>
#include <utility>

#include "engine/event_system.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "game/arena/audio_player.hpp"
#include "game/core/match_context.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/unit_animator.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"
#include "game/services/milestone_events.hpp"

namespace {

// The result screens open this long after the match ends, while the fighters play it out.
constexpr float kResultScreenDelay = 3.0f;

int CurrentLevelIndex() {
  LevelManager* levels = LevelManager::Existing();
  return levels ? levels->levelIndex : 0;
}

void PlaySound(std::string_view name) {
  if (AudioPlayer* audio = AudioPlayer::Existing()) audio->playSFX(name);
}

}  // namespace

void GameManager::Awake() {
  // The fighters, the coin flight and the upgrades sit below the match: they read the status and
  // host their delays here through the context.
  MatchContext& context = MatchContext::Current();
  engine::Ref<GameManager> self(this);
  context.status = [self] { return self ? self->status : GameStatus::IDLE; };
  context.delayHost = this;
  _gameStarted = GameStart.Connect([this] { _levelTimeStart = engine::Time::time(); });

  if (engine::Prefs::GetInt("SessionStart") == 0) {
    engine::Prefs::SetInt("SessionStart", 1);
    EventManager::SessionStart();
  }
  if (engine::Prefs::GetInt("FirstTime") == 0) {
    engine::Prefs::SetInt("FirstTime", 1);
    EventManager::FirstOpen();
  }

  // A console entry that does not parse is logged by the reader, which answers the built-in
  // default, so the milestone keys and the coin check below still run for this scene load.
  rvNoThanksDelay = GameParameters::GetFloat("rv_no_thanks_delay");
  auto [low, high] = GameParameters::GetIntPair("lose_score", ',');
  minCoin = low;
  maxCoin = high;
  // The engine's integer range answers minCoin when the bounds are empty or reversed.
  failCoin = engine::Random::Range(minCoin, maxCoin);

  MilestoneEvents::CreateCoinKeys(coinUAIndexs);
  CollectCoinEventControl();
}

void GameManager::Start() {
  status = GameStatus::WAIT;

  const int newCombo = engine::Prefs::GetInt("NewCombo");
  if (newCombo > 0 && engine::Prefs::GetInt("NewComboDisplay") < newCombo) {
    status = GameStatus::IDLE;
    engine::Prefs::SetInt("NewComboDisplay", newCombo);
    if (newComboPanel) newComboPanel->SetActive(true);
    if (newComboCamera) newComboCamera->SetActive(true);
    if (newComboCharacter) newComboCharacter->SetActive(true);
    StartRoutine(ShowNewCombo(newCombo));
  }

  if (startPanel) startPanel->SetActive(true);
  if (updateButtons) updateButtons->SetActive(true);
  if (levelText) {
    // Found, not made: a match screen without a level table shows level 1.
    levelText->SetText("Level " + std::to_string(CurrentLevelIndex() + 1));
  }
  oneMoreHit = false;
}

void GameManager::OnApplicationQuit() {
  // Replaces Singleton's handler on purpose: the quitting flag of GameManager is never set.
  engine::Prefs::SetInt("SessionStart", 0);
}

engine::Routine GameManager::ShowNewCombo(int combo) {
  co_await engine::WaitSeconds{1.0f};
  while (status == GameStatus::IDLE) {
    // Looked up at every turn: the character may have been closed or destroyed during the wait.
    UnitAnimator* animator = newComboCharacter ? newComboCharacter->GetComponentInChildren<UnitAnimator>() : nullptr;
    const char* trigger = nullptr;
    switch (combo) {
      case 1: trigger = "Kick1"; break;
      case 2: trigger = "Punch3"; break;
      case 3: trigger = "Kick2"; break;
      case 5: trigger = "GroundPunch"; break;
      case 6: trigger = "GroundKick"; break;
      default: break;
    }
    if (combo >= 1 && combo <= 6) {
      if (animator) {
        if (combo == 4) {
          animator->Jump(true, {});
        } else {
          animator->SetTrigger(trigger);
        }
      }
      co_await engine::WaitSeconds{1.5f};
    } else {
      co_await engine::WaitSeconds{1.0f};
    }
  }
}

void GameManager::CloseNewComboPanel() {
  status = GameStatus::WAIT;
  if (newComboPanel) newComboPanel->SetActive(false);
  if (newComboCamera) newComboCamera->SetActive(false);
  if (newComboCharacter) newComboCharacter->SetActive(false);
}

void GameManager::Success() {
  if (status == GameStatus::SUCCESS) return;
  GameSuccess.Invoke();
  PlaySound("Win");
  PlaySound("Bell");
  status = GameStatus::SUCCESS;
  WaitRun(kResultScreenDelay, [this] { _screens.OpenSuccess(); });
  if (levelCoinText) levelCoinText->SetText(std::to_string(MatchPayouts::LevelReward()));
  if (successPlayerCoinText) successPlayerCoinText->SetText(std::to_string(engine::Prefs::GetInt("Coin")));
  // A match won without an attack never started the clock: its start counts as 0.
  EventManager::levelVictory(CurrentLevelIndex(), engine::Time::time() - _levelTimeStart);
}

void GameManager::Fail() {
  if (status == GameStatus::FAIL) return;
  GameFail.Invoke();
  PlaySound("Fail");
  PlaySound("Bell");
  status = GameStatus::FAIL;
  if (failCoinText) failCoinText->SetText(std::to_string(failCoin));
  WaitRun(kResultScreenDelay, [this] { _screens.OpenFail(); });
  if (failPlayerCoinText) failPlayerCoinText->SetText(std::to_string(engine::Prefs::GetInt("Coin")));
}

void GameManager::NextLevel(int multiplier) {
  if (!_screens.BeginExit("NextLevel")) return;
  EventControl();
  _payouts.PayVictory(multiplier);
}

void GameManager::RestartLevel(bool isStoreRestart) {
  if (!_screens.BeginExit("RestartLevel")) return;
  if (isStoreRestart) {
    MatchPayouts::ReloadActiveScene();
    return;
  }
  _payouts.PayDefeat();
}

void GameManager::WaitRun(float duration, std::function<void()> action) { Delay(duration, std::move(action)); }

bool GameManager::IsPointerOverUIElement() {
  engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPressTargetAt(engine::Input::mousePosition());
}

void GameManager::EventControl() {
  UpgradeManager* upgrades = UpgradeManager::Existing();
  MilestoneEvents::EventControl(CurrentLevelIndex(), upgrades ? upgrades->howManyTimesUpdatedPower : 0, unlockAllSkins);
}

void GameManager::CollectCoinEventControl() { MilestoneEvents::CollectCoinEventControl(coinUAIndexs); }

int GameManager::ShownMultiplier() const { return _screens.ShownMultiplier(); }

void GameManager::MultiplierButtonPressed() { _screens.MultiplierButtonPressed(); }

engine::Routine GameManager::SuccessPanelRoutine() { return _screens.SuccessPanelRoutine(); }

engine::Routine GameManager::FailCorutine() { return _screens.FailCorutine(); }

bool GameManager::AnyPanelOpen() const {
  for (const engine::Ref<engine::GameObject>* panel : {&quitPanel, &storePanel, &settingsPanel, &ratePanel, &cheatPanel, &consentPanel}) {
    if (*panel && (*panel)->activeInHierarchy()) return true;
  }
  return false;
}
