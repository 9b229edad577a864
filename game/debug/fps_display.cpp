/*
 * Smooths the unscaled frame time and draws it as a rate, in a label placed once from the screen
 * size in Awake.
 */
#include "game/debug/fps_display.hpp"

#include <fmt/format.h>

#include "engine/application.hpp"
#include "engine/time.hpp"
#include "game/debug/zorv_debugger.hpp"

engine::Rect FPSDisplay::RectFor(int width, int height) {
  // Whole-number division: a height of 1080 gives 2160 / 100 = 21.
  const int h = height * 2 / 100;
  return engine::Rect{30, 10, float(width), float(h)};
}

void FPSDisplay::Awake() {
  rect = RectFor(engine::Screen::width(), engine::Screen::height());
  style.alignment = engine::TextAnchor::UpperLeft;
  style.color = {0, 0, 0, 1};
  style.fontSize = int(rect.height);
}

void FPSDisplay::Start() { shown = ZorvDebugger::Value<int>("Show FPS") == 1; }

// Moves the average a tenth of the way to the new frame time: from 0.020, a 0.030 second frame
// gives 0.021.
void FPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGUI() {
  if (shown) engine::GUI::Label(rect, Label(deltaTime), style);
}

std::string FPSDisplay::Label(float deltaTime) {
  // Before the first frame has been measured there is no rate to show.
  const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
  return fmt::format("{:.0f} fps ({:.1f} ms)", fps, deltaTime * 1000.0f);
}
