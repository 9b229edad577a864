// Host: what a platform supplies to a World — the real clock, the screen, input, drawing, audio
// output, opening URLs, the device model, the data folder and lifecycle notifications. The headless
// host records what it is asked; the desktop host (render/) puts it on a real window and speakers.
// The World calls it from the main loop only.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class World;

struct ScreenInfo {
  int width = 1080;   // pixels
  int height = 1920;  // pixels
  float dpi = 420;    // dots per inch
};

// The display settings the game asks for; the host applies what it can.
struct ScreenSettings {
  int targetFrameRate = -1;  // frames per second, -1 for the platform default
  int vSyncCount = 1;        // 0 off, 1 every vertical blank
  int sleepTimeout = -2;     // seconds; -1 never sleep, -2 the system setting
};

class Host {
 public:
  virtual ~Host() = default;

  // Real seconds since the previous frame; the World's clocks advance by it.
  virtual double FrameDelta() = 0;
  virtual ScreenInfo screen() const = 0;
  // Feeds this frame's input events into the World (pointer, keys, text).
  virtual void PollInput(World& world) = 0;
  // Draws the World's current state.
  virtual void Draw(World& world) = 0;
  // Plays a one-shot sound by clip name at `volume` (0 to 1).
  virtual void PlaySound(std::string_view clip, float volume) = 0;
  virtual void ApplyScreenSettings(const ScreenSettings& settings) = 0;
  virtual std::string deviceModel() const = 0;
  // The folder the game keeps its files in (preferences, analytics, saves).
  virtual std::string dataPath() const = 0;
  // Asks the platform to end the application after this frame.
  virtual void Quit() = 0;

  // Opens `url` in the platform's browser or store. Only http, https and market URLs are accepted;
  // anything else is refused with an error line. URLs are never passed through a shell.
  bool OpenURL(std::string_view url);
  // True for a URL OpenURL accepts.
  static bool IsOpenableURL(std::string_view url);

 protected:
  virtual void DoOpenURL(std::string_view url) = 0;
};

}  // namespace engine
