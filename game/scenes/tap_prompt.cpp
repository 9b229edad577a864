/*
 * Works out afresh each frame, from the duel and the match controller, which of two start-panel
 * objects is active, and moves the hand from a rest position taken once in Start.
 */
#include "game/scenes/tap_prompt.hpp"

#include <cmath>

#include "engine/time.hpp"
#include "game/match/attack_type1.hpp"
#include "game/match/game_manager.hpp"

namespace {
// The hand's bob: canvas units up and down, and cycles per second.
constexpr float kBobHeight = 22.0f;
constexpr float kBobRate = 1.6f;
}  // namespace

void TapPrompt::Start() {
  if (hand) _handRest = hand->anchoredPosition();
  Show(Decide());
}

TapPrompt::Shown TapPrompt::Decide() {
  if (!duel) duel = AttackType1::Existing();
  AttackType1* d = duel.Get();
  GameManager* game = GameManager::Existing();
  if (!d || !game || !d->gameObject().activeInHierarchy()) return Shown::Nothing;
  // Tested before the match status, so an open attack turn shows the prompt even while the status
  // is IDLE.
  if (d->AttackTurnOpen()) return Shown::Prompt;
  const GameStatus status = game->status;
  if (status == GameStatus::SUCCESS || status == GameStatus::FAIL || status == GameStatus::IDLE) return Shown::Nothing;
  return d->punchPlayer ? Shown::Nothing : Shown::BotTurn;
}

void TapPrompt::Show(Shown what) {
  if (what != _shown) _bobTime = 0.0f;
  _shown = what;
  if (prompt) prompt->SetActive(what == Shown::Prompt);
  if (botTurn) botTurn->SetActive(what == Shown::BotTurn);
}

void TapPrompt::LateUpdate() {
  Show(Decide());
  if (_shown != Shown::Prompt || !hand) return;
  // Real time: the prompt waits for the player, whatever the match's clock does.
  _bobTime += engine::Time::unscaledDeltaTime();
  // 1 - cos runs from 0 to 2, so the lift runs from 0 to 22 units, never below the rest position;
  // one bob takes 1 / 1.6 = 0.625 s.
  const float lift = kBobHeight * 0.5f * (1.0f - std::cos(_bobTime * kBobRate * 6.2831853f));
  hand->SetAnchoredPosition(_handRest + glm::vec2(0.0f, lift));
}
