// GameManager: the match controller of the main scene. It owns the match status that gates the
// duel and the fighters, hosts every short delay of the match (WaitRun, on game time, so delays
// stretch in slow motion), raises GameStart / GameSuccess / GameFail, and answers whether the
// pointer is over an interface element. Reached through Singleton<GameManager>::Instance().
#pragma once

#include <functional>

#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"
#include "game/match/game_status.hpp"
#include "game/match/singleton.hpp"

class GameManager : public Singleton<GameManager> {
 public:
  GameStatus status = GameStatus::IDLE;

  // Screens and texts set by the scene builder.
  engine::Ref<engine::GameObject> startPanel;     // shown from the first frame until a result screen
  engine::Ref<engine::GameObject> updateButtons;  // the upgrade buttons, hidden at the first attack
  engine::Ref<engine::Text> levelText;            // "Level " and the level number

  // Raised by the duel at the first attack of a match.
  engine::Event<void()> GameStart;
  // Raised by Success() and Fail().
  engine::Event<void()> GameSuccess;
  engine::Event<void()> GameFail;

  void Awake() override;
  void Start() override;

  // Calls `action` once after `duration` seconds of game time; pending delays end with the scene.
  void WaitRun(float duration, std::function<void()> action);
  // True when an element under the pointer carries a button or a Clicker.
  static bool IsPointerOverUIElement();

 private:
  engine::Routine WaitRunRoutine(float duration, std::function<void()> action);
};
