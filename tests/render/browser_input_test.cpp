#include "render/browser_input.hpp"

#include <gtest/gtest.h>

#include "engine/input.hpp"

namespace {

using render::browser::FitAspect;
using render::browser::MapKey;

// DOM key names as the engine's keys: named keys, letters in either case as the unshifted one,
// the function keys, and nothing for keys the engine has no code for.
TEST(BrowserInput, MapsDomKeyNames) {
  const struct {
    const char* key;
    int code;
  } cases[] = {
      {"Enter", engine::Keys::Return},   {"Escape", engine::Keys::Escape},  {"Backspace", engine::Keys::Backspace},
      {"Delete", engine::Keys::Delete},  {"Tab", engine::Keys::Tab},        {"ArrowLeft", engine::Keys::Left},
      {"ArrowRight", engine::Keys::Right}, {"ArrowUp", engine::Keys::Up},   {"ArrowDown", engine::Keys::Down},
      {" ", engine::Keys::Space},        {"a", 'a'},                        {"A", 'a'},
      {"7", '7'},                        {"F1", engine::Keys::F1},          {"F12", engine::Keys::F1 + 11},
      {"F13", 0},                        {"F", 'f'},                        {"Fx", 0},
      {"Shift", 0},                      {"Dead", 0},                       {"é", 0},
      {"", 0},                           {"Unidentified", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MapKey(c.key), c.code) << '"' << c.key << '"';
}

// The canvas keeps the phone's portrait shape inside any window, in whole CSS pixels.
TEST(BrowserInput, FitsThePortraitAspectInsideTheWindow) {
  const double portrait = 9.0 / 16.0;
  const struct {
    double width, height;
    float fitWidth, fitHeight;
  } cases[] = {
      {540, 960, 540, 960},     // exactly the phone's shape
      {1000, 600, 337, 600},    // landscape: as tall as the window
      {400, 1000, 400, 711},    // taller than the phone: as wide as the window
      {0, 600, 0, 0},           // a window with no room
      {800, -1, 0, 0},
  };
  for (const auto& c : cases) {
    const glm::vec2 fit = FitAspect(c.width, c.height, portrait);
    EXPECT_EQ(fit.x, c.fitWidth) << c.width << "x" << c.height;
    EXPECT_EQ(fit.y, c.fitHeight) << c.width << "x" << c.height;
  }
  EXPECT_EQ(FitAspect(800, 600, 0).x, 0);
}

}  // namespace
