/*
 * Counts a run from the time between clicks; the event fires on the click that reaches clickCount
 * and on each later click of that run.
 */
#include "game/debug/clicker.hpp"

#include <fmt/format.h>

#include "engine/log.hpp"
#include "engine/time.hpp"

void Clicker::OnPointerClick(const engine::PointerEventData& eventData) { Click(float(eventData.clickTime)); }

void Clicker::Click(float time) {
  float interval = time - lastClickTime;
  engine::Log::Info(fmt::format("Clicker interval {:.3f}", interval), this);
  currenClick = interval < 0.5f ? currenClick + 1 : 1;
  lastClickTime = time;
  if (currenClick >= clickCount) onClicked.Invoke();
}
