// GameManager: the match controller of the main scene. Every level is one load of that scene: it
// shows the start screen with the level number, owns the match status that gates the fighters and
// the duel, ends the match as a victory or a defeat and, 3 s later, opens the result screen. It
// hosts every short delay of the match (WaitRun, on game time, so delays stretch in slow motion)
// and hands both to the parts below it through the match context. The rest is done by
// collaborators with one job each, behind operations of the old names: the result screens and
// the exits (ResultScreens), the payouts and the reload (MatchPayouts), the milestone analytics
// (MilestoneEvents). Reached through Singleton<GameManager>::Instance().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/image.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"
#include "game/core/game_status.hpp"
#include "game/core/singleton.hpp"
#include "game/match/match_payouts.hpp"
#include "game/match/result_screens.hpp"

// The widgets of the result screens and of the payouts' coin flights are the collaborators' own
// (ResultScreenWidgets, PayoutWidgets); the controller carries them, so the scene builder and the
// rest of the game set and read them here under their old names.
class GameManager : public Singleton<GameManager>, public ResultScreenWidgets, public PayoutWidgets {
 public:
  using Singleton<GameManager>::Singleton;

  GameStatus status = GameStatus::IDLE;

  // Screens set by the scene builder (the start and result panels are ResultScreenWidgets).
  engine::Ref<engine::GameObject> newComboPanel;  // presentation of a newly unlocked move
  engine::Ref<engine::GameObject> newComboCamera;
  engine::Ref<engine::GameObject> newComboCharacter;
  engine::Ref<engine::GameObject> updateButtons;  // the upgrade buttons, hidden at the first attack
  engine::Ref<engine::Text> levelText;            // "Level " and the level number
  engine::Ref<engine::GameObject> quitPanel;      // the "Quit?" question; holds the duel while open
  // The player's panels over the start screen; each holds the duel while open.
  engine::Ref<engine::GameObject> storePanel;
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> ratePanel;
  engine::Ref<engine::GameObject> cheatPanel;
  // The privacy-consent dialog, shown over everything at a first start when it is due.
  engine::Ref<engine::GameObject> consentPanel;
  // True while any panel that holds the duel is open (the quit question and the five above).
  bool AnyPanelOpen() const;

  // Raised by MatchStarted(), which the duel calls at the first attack of a match.
  engine::Event<void(), GameManager> GameStart;
  // Raised by Success() and Fail().
  engine::Event<void(), GameManager> GameSuccess;
  engine::Event<void(), GameManager> GameFail;

  int minCoin = 50, maxCoin = 100;  // bounds of the defeat reward ("lose_score"; failCoin is drawn from them)
  std::vector<int> coinUAIndexs{50000, 100000, 150000, 200000, 250000, 500000,
                                750000, 1000000, 1500000, 2000000, 2500000};
  // The store's "every fighter bought", which the combined milestones need; the store sets it.
  bool unlockAllSkins = false;

  engine::Ref<engine::Text> levelCoinText, failCoinText;  // the result screens' reward figures

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;

  // The first attack of the match: raises GameStart.
  void MatchStarted() { GameStart.Invoke(); }
  // End the match; a repeat of the same call does nothing.
  void Success();
  void Fail();
  // Pays the victory reward × multiplier after its coin flight and goes to the next level.
  void NextLevel(int multiplier);
  // Replays the level: the store's restart at once and unpaid, else the defeat reward (written
  // before its flight).
  void RestartLevel(bool isStoreRestart);
  // Calls `action` once after `duration` seconds of game time; pending delays end with the scene.
  void WaitRun(float duration, std::function<void()> action);
  // True when an element under the pointer is a press target (a button or a Clicker).
  static bool IsPointerOverUIElement();
  // The new-move panel's close button.
  void CloseNewComboPanel();
  // The combined level-and-power milestones, and the coin-total milestones.
  void EventControl();
  void CollectCoinEventControl();
  // The victory screen's multiplier button.
  void MultiplierButtonPressed();
  // The multiplier the victory screen shows now (the second character of multiplierText); 1, with
  // an error line, for a text that is not "x" and a digit.
  int ShownMultiplier() const;

  // The result screens, started 3 s after the end of the match.
  engine::Routine SuccessPanelRoutine();
  engine::Routine FailCorutine();

 private:
  engine::Routine ShowNewCombo(int combo);

  ResultScreens _screens{*this, *this, [this](int multiplier) { NextLevel(multiplier); }};
  MatchPayouts _payouts{*this, *this};
  // Game time of the first attack, taken when the duel raises GameStart.
  float _levelTimeStart = 0;
  engine::ScopedConnection _gameStarted;
};
