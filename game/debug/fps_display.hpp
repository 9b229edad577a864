// FPSDisplay: the testers' frame-rate readout, "60 fps (16.7 ms)" in black in the top-left corner,
// drawn as an immediate-mode label every frame. The frame time is smoothed (a tenth of the way to
// each new unscaled frame time, from 0 at every scene load), so the figures are readable.
//
// The main scene's builder adds one on an object of its own, last, so the match's components keep
// their order of updates; it draws nothing unless the tuning value "Show FPS" reads 1 at its first
// frame.
#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/gui.hpp"
#include "engine/rect.hpp"

class FPSDisplay : public engine::Component {
 public:
  using Component::Component;

  float deltaTime = 0;  // smoothed frame time, seconds
  engine::GUIStyle style;
  engine::Rect rect;    // GUI space: pixels from the top left
  bool shown = false;   // "Show FPS" read 1

  // Lays the readout out for the screen: 2 % of its height (whole pixels) is the line's height
  // and the font size.
  void Awake() override;
  // Reads "Show FPS".
  void Start() override;
  void Update() override;
  void OnGUI() override;

  // The readout for a smoothed frame time: "{fps, no decimals} fps ({ms, one decimal} ms)".
  static std::string Label(float deltaTime);
  // The layout on a screen of width × height pixels.
  static engine::Rect RectFor(int width, int height);
};
