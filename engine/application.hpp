// Application and Screen: the facades over the current World's application settings and its host —
// frame rate, vsync, sleep timeout, opening URLs, device model, identifier, debug-build flag, quit,
// and the screen's size and density.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Application {
 public:
  // Frames per second the host aims for; -1 is the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  // 0 presents at once, 1 waits for every vertical blank.
  static int vSyncCount();
  static void SetVSyncCount(int count);
  // Opens an http, https or market URL through the host; anything else is refused with an error line.
  static bool OpenURL(std::string_view url);
  static std::string deviceModel();
  // The application identifier, as the stores know it ("com.ringside.game").
  static std::string identifier();
  static bool isDebugBuild();
  // The folder for the game's own files.
  static std::string persistentDataPath();
  // Ends the application after this frame.
  static void Quit();
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  static int width();   // pixels
  static int height();  // pixels
  static float dpi();
  // Seconds of inactivity before the display dims, or NeverSleep / SystemSetting.
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);
};

}  // namespace engine
