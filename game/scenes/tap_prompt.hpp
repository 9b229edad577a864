// TapPrompt: the start panel's call to act. "TAP TO FIGHT" and its hand show exactly while a tap
// would start the player's attack (the duel's AttackTurnOpen); through the bot's turn a small
// "BOT'S TURN" shows instead, and nothing at all while the player's combo plays or the match is
// over. The hand bobs so the prompt reads as an invitation, not a label. Built by the main scene
// on the start panel; it reads the duel and the match controller each frame and owns no rule.
#pragma once

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"
#include "engine/rect_transform.hpp"

class AttackType1;

class TapPrompt : public engine::Component {
 public:
  using Component::Component;

  engine::Ref<engine::GameObject> prompt;   // "TAP TO FIGHT", its backdrop and the hand
  engine::Ref<engine::RectTransform> hand;  // bobs while the prompt shows
  engine::Ref<engine::GameObject> botTurn;  // "BOT'S TURN"
  engine::Ref<AttackType1> duel;            // found when not set

  // What the panel shows now.
  enum class Shown { Nothing, Prompt, BotTurn };
  Shown shown() const { return _shown; }

  void Start() override;
  // After the duel's Update, so a tap that just started an attack hides the prompt at once.
  void LateUpdate() override;

 private:
  Shown Decide();
  void Show(Shown what);

  Shown _shown = Shown::Nothing;
  glm::vec2 _handRest{0.0f};
  float _bobTime = 0.0f;
};
