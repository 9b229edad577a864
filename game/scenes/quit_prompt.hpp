// QuitPrompt: the keyboard's way back. Escape (also the phone's back button, which the hosts
// report as Escape) closes the panel that is open — this question itself, the rating box, the settings, the cheat
// panel, the new-move presentation, or a result screen through its plain way out ("No, Thanks",
// "RETRY") once that
// shows — and with none open asks "Quit?" with a yes and a no, so a player without a pointer is
// never stuck. While the question is up the duel holds the press (GameManager's
// quitPanel). Built by the match screens on the match canvas, last, so the question is over
// everything else there.
#pragma once

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ref.hpp"

class GameManager;

class QuitPrompt : public engine::Component {
 public:
  using Component::Component;

  engine::Ref<engine::GameObject> panel;  // the "Quit?" question, hidden at rest
  engine::Ref<GameManager> gameManager;   // found when not set

  bool open() const { return panel && panel->activeSelf(); }
  // What Escape does.
  void Back();
  // The question's buttons.
  void Yes();
  void No();

  void Update() override;
};
