// ResultScreens: the result screens of the match controller. It opens the victory or the defeat
// screen over the others, counts the victory screen's multiplier down while a video can pay it
// (SuccessPanelRoutine), offers the defeat screen's revival once per scene load (FailCorutine),
// plays the multiplier button's video, and guards the exits so a level is left only once. It reads
// and shows the widgets the scene builder set on its GameManager, which owns it and runs its
// routines; GameManager's public operations of the same names forward here.
#pragma once

#include "engine/routine.hpp"

class GameManager;

class ResultScreens {
 public:
  explicit ResultScreens(GameManager& game) : game_(game) {}

  // Hides the start screen and both result screens.
  void HideAllPanel();
  // Shows the victory screen alone and starts its countdown.
  void OpenSuccess();
  // Shows the defeat screen alone and starts its revival offer.
  void OpenFail();

  // The victory screen's multiplier countdown, x5 to x2 a second apart, or x2 at once (its button
  // disabled) without a video; the no-thanks exit shows at the end.
  engine::Routine SuccessPanelRoutine();
  // The defeat screen: the revival offer with its way out after rvNoThanksDelay seconds, or, once
  // the revival was offered, the retry button in its place.
  engine::Routine FailCorutine();

  // The multiplier the victory screen shows now; 1, with an error line, for a text that is not
  // "x" and a digit.
  int ShownMultiplier() const;
  // The multiplier button: a watched video pays the shown multiplier, anything else x1.
  void MultiplierButtonPressed();

  // Starts leaving the level; false (with a warning naming `exit`) when an exit is under way.
  bool BeginExit(const char* exit);
  // An exit (next level or replay) has begun.
  bool leaving() const { return leaving_; }

 private:
  GameManager& game_;
  // The reload that ends an exit makes a new controller, and with it new screens.
  bool leaving_ = false;
};
