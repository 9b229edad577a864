#include "game/match/game_manager.hpp"

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/application.hpp"
#include "engine/button.hpp"
#include "engine/event_system.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/scenes.hpp"
#include "engine/time.hpp"
#include "game/arena/audio_player.hpp"
#include "game/debug/clicker.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/unit_animator.hpp"
#include "game/progression/coin_move_manager.hpp"
#include "game/progression/upgrade_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/event_manager.hpp"
#include "game/services/game_parameters.hpp"

namespace {

// The seconds a coin flight's end waits before the level changes, so the last coin is seen landing.
constexpr float kAfterFlightDelay = 0.35f;
// The result screens open this long after the match ends, while the fighters play it out.
constexpr float kResultScreenDelay = 3.0f;

// Screen-pixel centre of a flight anchor; the origin when the anchor is missing.
glm::vec3 ScreenCentre(const engine::Ref<engine::RectTransform>& rect) {
  if (!rect) return glm::vec3(0.0f);
  glm::vec2 centre = rect->screenRect().center();
  return glm::vec3(centre.x, centre.y, 0.0f);
}

// The reward of the level being played; 0 without a level table.
int CurrentLevelCoin() {
  LevelManager* levels = LevelManager::Existing();
  return levels && levels->current ? levels->current->coin : 0;
}

int CurrentLevelIndex() {
  LevelManager* levels = LevelManager::Existing();
  return levels ? levels->levelIndex : 0;
}

bool RewardedVideoAvailable() {
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->isAvailabilityRV;
}

void PlaySound(std::string_view name) {
  if (AudioPlayer* audio = AudioPlayer::Existing()) audio->playSFX(name);
}

// Plays a coin flight, or, in a scene without the flight (tools, tests), shows the end value and
// goes straight on: the balance and the level change must not depend on the animation.
void FlyCoins(const engine::Ref<engine::RectTransform>& from, const engine::Ref<engine::RectTransform>& to,
              const engine::Ref<engine::Text>& coinText, int startValue, int targetValue,
              std::function<void()> done) {
  if (CoinMoveManager* coins = CoinMoveManager::Existing()) {
    coins->MoveCoins(ScreenCentre(from), ScreenCentre(to), coinText, startValue, targetValue, std::move(done));
    return;
  }
  if (coinText) coinText->SetText(std::to_string(targetValue));
  if (done) done();
}

// Loads the active scene (the main scene) again: every level is one load of it.
void ReloadActiveScene() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex); }

// The level-change hook, then the reload.
void LeaveLevel() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ShowInter([] { ReloadActiveScene(); });
  } else {
    ReloadActiveScene();
  }
}

}  // namespace

void GameManager::Awake() {
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetVSyncCount(0);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);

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

  for (int milestone : coinUAIndexs) {
    const std::string key = "CoinUA" + std::to_string(milestone);
    if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, 0);
  }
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

void GameManager::HideAllPanel() {
  if (startPanel) startPanel->SetActive(false);
  if (failPanel) failPanel->SetActive(false);
  if (successPanel) successPanel->SetActive(false);
}

void GameManager::Success() {
  if (status == GameStatus::SUCCESS) return;
  GameSuccess.Invoke();
  PlaySound("Win");
  PlaySound("Bell");
  status = GameStatus::SUCCESS;
  WaitRun(kResultScreenDelay, [this] {
    HideAllPanel();
    if (successPanel) successPanel->SetActive(true);
    StartRoutine(SuccessPanelRoutine());
  });
  if (levelCoinText) levelCoinText->SetText(std::to_string(CurrentLevelCoin()));
  if (successPlayerCoinText) successPlayerCoinText->SetText(std::to_string(engine::Prefs::GetInt("Coin")));
  // A scene without the duel never started the clock: its start counts as 0.
  AttackType1* duel = AttackType1::Existing();
  const float levelTimeStart = duel ? duel->levelTimeStart : 0.0f;
  EventManager::levelVictory(CurrentLevelIndex(), engine::Time::time() - levelTimeStart);
}

void GameManager::Fail() {
  if (status == GameStatus::FAIL) return;
  GameFail.Invoke();
  PlaySound("Fail");
  PlaySound("Bell");
  status = GameStatus::FAIL;
  if (failCoinText) failCoinText->SetText(std::to_string(failCoin));
  WaitRun(kResultScreenDelay, [this] {
    HideAllPanel();
    if (failPanel) failPanel->SetActive(true);
    StartRoutine(FailCorutine());
  });
  if (failPlayerCoinText) failPlayerCoinText->SetText(std::to_string(engine::Prefs::GetInt("Coin")));
}

bool GameManager::BeginExit(const char* exit) {
  // Both result screens offer two ways out, and the coin flight and the wait after it leave the
  // screen live for a moment: a second press would pay the reward again and skip a level.
  if (_leaving) {
    engine::Log::Warning(std::string("GameManager: ") + exit + " ignored, the level is already being left", this);
    return false;
  }
  _leaving = true;
  return true;
}

void GameManager::NextLevel(int multiplier) {
  if (!BeginExit("NextLevel")) return;
  EventControl();
  const int start = engine::Prefs::GetInt("Coin");
  const int reward = CurrentLevelCoin() * multiplier;
  engine::Ref<GameManager> self(this);
  // The reward is credited only once its flight has landed.
  FlyCoins(successCoinStartTransform, successCoinTargetTransform, successPlayerCoinText, start, start + reward,
           [self, multiplier] {
             if (!self) return;
             self->WaitRun(kAfterFlightDelay, [multiplier] {
               if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
                 upgrades->NextLevel(multiplier);
               }
               if (LevelManager* levels = LevelManager::Existing()) {
                 levels->NextLevel(multiplier);
               }
               LeaveLevel();
             });
           });
}

void GameManager::RestartLevel(bool isStoreRestart) {
  if (!BeginExit("RestartLevel")) return;
  if (isStoreRestart) {
    ReloadScene();
    return;
  }
  // The consolation reward is written before its flight, so leaving during it loses nothing.
  const int start = engine::Prefs::GetInt("Coin");
  const int target = start + failCoin;
  engine::Prefs::SetInt("Coin", target);
  engine::Prefs::SetInt("TotalCoin", engine::Prefs::GetInt("TotalCoin") + failCoin);
  engine::Ref<GameManager> self(this);
  FlyCoins(failCoinStartTransform, failCoinTargetTransform, failPlayerCoinText, start, target, [self] {
    if (!self) return;
    self->WaitRun(kAfterFlightDelay, [] { LeaveLevel(); });
  });
}

void GameManager::ReloadScene() { ReloadActiveScene(); }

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

void GameManager::EventControl() {
  for (const char* key : {"Level_150_Upgrade_500", "Level_250_Upgrade_750", "Level_500_Upgrade_1000"}) {
    if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, 0);
  }
  if (!unlockAllSkins) return;

  const int level = CurrentLevelIndex();
  UpgradeManager* upgrades = UpgradeManager::Existing();
  const int power = upgrades ? upgrades->howManyTimesUpdatedPower : 0;

  struct Bracket {
    int levelFrom, levelTo;  // levelTo excluded; 0 for no upper end
    int power;
    const char* key;
    int flag;
  };
  static constexpr Bracket kBrackets[] = {
      {150, 250, 500, "Level_150_Upgrade_500", 1},
      {250, 500, 750, "Level_250_Upgrade_750", 1},
      {500, 0, 1000, "Level_500_Upgrade_1000", 2},
  };
  for (const Bracket& b : kBrackets) {
    if (level < b.levelFrom || (b.levelTo != 0 && level >= b.levelTo)) continue;
    // Exactly one bracket applies; when its condition fails the others are not tried.
    if (power >= b.power && engine::Prefs::GetInt(b.key) == 0) {
      if (EventManager* events = EventManager::Instance()) {
        events->UnlockAllSkinsCompleteLevelUpgradePower(b.levelFrom, b.power);
      }
      engine::Prefs::SetInt(b.key, b.flag);
    }
    return;
  }
}

void GameManager::CollectCoinEventControl() {
  const int total = engine::Prefs::GetInt("TotalCoin");
  for (int milestone : coinUAIndexs) {
    const std::string key = "CoinUA" + std::to_string(milestone);
    if (total >= milestone && engine::Prefs::GetInt(key) == 0) {
      EventManager::CollectCoin(total / 1000);
      engine::Prefs::SetInt(key, 1);
    } else {
      engine::Log::Info("TotalCoin: " + std::to_string(total) + " CoinUA milestone: " + std::to_string(milestone));
    }
  }
}

int GameManager::ShownMultiplier() const {
  const std::string shown = multiplierText ? multiplierText->text() : std::string();
  // Only "x" and a digit from 1 to 9 pays more than once; anything else pays the plain reward
  // rather than a wrong one (0 or a character code).
  if (shown.size() == 2 && shown[0] == 'x' && shown[1] >= '1' && shown[1] <= '9') return shown[1] - '0';
  engine::Log::Error("GameManager: multiplier text \"" + shown + "\" is not x and a digit; paying x1", this);
  return 1;
}

void GameManager::MultiplierButtonPressed() {
  // Fixed now: the countdown goes on behind the video.
  const int multiplier = ShownMultiplier();
  if (!RewardedVideoAvailable()) return;
  // The no-thanks exit already began: a video now could not be paid.
  if (_leaving) return;
  engine::Ref<GameManager> self(this);
  AdsManager::Instance()->ShowRewarded(
      [self, multiplier] {
        if (!self) return;
        self->NextLevel(multiplier);
        EventManager::DescRV();
      },
      [self] {
        if (self) self->NextLevel(1);
      });
}

engine::Routine GameManager::SuccessPanelRoutine() {
  auto show = [this](const char* text, const std::string& sprite) {
    if (multiplierText) multiplierText->SetText(text);
    if (coinMultiplierImage) coinMultiplierImage->SetSprite(sprite);
  };
  if (RewardedVideoAvailable()) {
    if (adImage) adImage->SetColor(glm::vec4(1.0f));
    show("x5", x5Image);
    co_await engine::WaitSeconds{1.0f};
    show("x4", x4Image);
    co_await engine::WaitSeconds{1.0f};
    show("x3", x3Image);
    co_await engine::WaitSeconds{1.0f};
    show("x2", x2Image);
  } else {
    if (adImage) adImage->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.75f));
    show("x2", x2Image);
    if (coinMultiplierImage) {
      if (engine::Button* button = coinMultiplierImage->gameObject().GetComponent<engine::Button>()) {
        button->SetInteractable(false);
      }
    }
  }
  if (noThanksButtonObject) noThanksButtonObject->SetActive(true);
}

engine::Routine GameManager::FailCorutine() {
  engine::Image* retryBackground = retryButton ? retryButton->GetComponent<engine::Image>() : nullptr;
  engine::Ref<engine::Image> background(retryBackground);
  engine::Ref<engine::Text> retryText(retryButton ? retryButton->GetComponentInChildren<engine::Text>(true) : nullptr);

  if (!oneMoreHit) {
    oneMoreHit = true;
    if (oneMoreHitButton) {
      oneMoreHitButton->SetActive(true);
      if (engine::Button* button = oneMoreHitButton->GetComponent<engine::Button>()) {
        button->SetInteractable(RewardedVideoAvailable());
      }
    }
    if (retryButton) retryButton->SetActive(false);
    co_await engine::WaitSeconds{rvNoThanksDelay};
    if (retryButton) retryButton->SetActive(true);
    if (background) background->SetEnabled(false);
    if (retryText) retryText->SetText("No, Thanks");
  } else {
    if (retryButton) retryButton->SetActive(true);
    if (background) background->SetEnabled(true);
    if (retryButton && oneMoreHitButton) {
      engine::RectTransform* from = oneMoreHitButton->GetComponent<engine::RectTransform>();
      engine::RectTransform* to = retryButton->GetComponent<engine::RectTransform>();
      if (from && to) {
        to->SetAnchorMin(from->anchorMin());
        to->SetAnchorMax(from->anchorMax());
        to->SetAnchoredPosition(from->anchoredPosition());
      }
    }
    if (retryText) retryText->SetText("RETRY");
    if (oneMoreHitButton) oneMoreHitButton->SetActive(false);
  }
}
