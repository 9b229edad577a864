// Clicker: a tap counter on an interface object that raises onClicked after a run of quick clicks
// (each less than half a second after the previous one). It marks itself as a press target, so
// the match treats any object carrying one as an interface element and taps on it never start an
// attack.
#pragma once

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/pointer_event_data.hpp"

class Clicker : public engine::Component, public engine::PointerClickHandler {
 public:
  int clickCount = 1;                 // clicks in a quick run that fire the event
  engine::Event<void(), Clicker> onClicked;
  int currenClick = 0;                // clicks in the current run
  float lastClickTime = -1000.0f;     // unscaled seconds of the previous click

  Clicker() { SetPressTarget(true); }

  void OnPointerClick(const engine::PointerEventData& eventData) override;
  // Counts one click at `time` seconds (what a pointer click does).
  void Click(float time);
};
