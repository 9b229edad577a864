// ResultScreens: the result screens of the match controller. It opens the victory or the defeat
// screen over the others, counts the victory screen's multiplier down while a video can pay it
// (SuccessPanelRoutine), offers the defeat screen's revival once per scene load (FailCorutine),
// plays the multiplier button's video, and guards the exits so a level is left only once. It shows
// the widgets the scene builder set (ResultScreenWidgets, which GameManager carries); GameManager
// owns it, runs its routines, and forwards its public operations of the same names here.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/text.hpp"

// The parts of the start and result screens, set by the scene builder.
struct ResultScreenWidgets {
  engine::Ref<engine::GameObject> startPanel;  // shown from the first frame until a result screen
  engine::Ref<engine::GameObject> failPanel;
  engine::Ref<engine::GameObject> successPanel;
  engine::Ref<engine::Image> coinMultiplierImage;  // the multiplier button's face; carries the button
  engine::Ref<engine::Image> adImage;              // the video icon on it
  std::string x2Image = "x2", x3Image = "x3", x4Image = "x4", x5Image = "x5";  // face sprites
  engine::Ref<engine::Text> multiplierText;        // "x5" … "x2"
  engine::Ref<engine::GameObject> noThanksButtonObject;
  engine::Ref<engine::GameObject> oneMoreHitButton;
  engine::Ref<engine::GameObject> retryButton;
  float rvNoThanksDelay = 2;  // seconds before the defeat screen offers its way out
  bool oneMoreHit = false;    // the defeat screen offered the revival in this scene load
};

class ResultScreens {
 public:
  // `host` runs the routines and names the log lines; `nextLevel` leaves for the next level
  // paying the multiplier it is given.
  ResultScreens(engine::Component& host, ResultScreenWidgets& widgets, std::function<void(int)> nextLevel)
      : host_(host), ui_(widgets), nextLevel_(std::move(nextLevel)) {}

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
  // The multiplier button: a watched video pays the shown multiplier, anything else x1. The face
  // stops at the value pressed.
  void MultiplierButtonPressed();

  // Starts leaving the level; false (with a warning naming `exit`) when an exit is under way.
  bool BeginExit(const char* exit);
  // An exit (next level or replay) has begun.
  bool leaving() const { return leaving_; }

 private:
  engine::Component& host_;
  ResultScreenWidgets& ui_;
  std::function<void(int)> nextLevel_;
  // The reload that ends an exit makes a new controller, and with it new screens.
  bool leaving_ = false;
  // A press asked for the video: the countdown keeps its time but no longer changes the face.
  bool multiplierHeld_ = false;
};
