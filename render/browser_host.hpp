// BrowserHost: the engine host on a web page — a WebGL 2 context on the page's canvas, kept at the
// phone's portrait aspect inside the browser window and sized in device pixels so a high-DPI
// screen is drawn sharp; the page's clock; the mouse and the first touch as the World's pointer,
// keys and typed characters as its keys and text; the page becoming hidden as the pause event and
// the window's focus as the focus event. The same division of work as the desktop host: the runner
// adds the layers (the scene, then the UI) and the sound, the host brings them up on its context,
// calls them every frame, and the browser presents what was drawn when the frame's callback returns.
//
// The browser calls the runner once per animation frame; the runner steps the World, which calls
// this host. Input arrives between frames and goes into the World's input queue, which the World
// applies at the start of its next frame, as on the desktop. The page hiding or showing, and the
// focus, are told to the World at once, since no frame runs while the page is hidden.
//
// A rewarded video on screen is drawn by this host over everything and takes every press and key
// while it is up, as on the desktop (Escape closes it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/host.hpp"
#include "render/host_layers.hpp"
#include "render/host_presentation.hpp"

namespace render {

class BrowserHost : public engine::Host {
 public:
  using Layer = HostLayer;
  using Sound = HostSound;

  struct Config {
    std::string canvas = "#canvas";  // CSS selector of the page's canvas
    std::string dataPath = "/data";  // the data folder in the page's file system
    double aspect = 9.0 / 16.0;      // width over height of the canvas, the phone's portrait shape
    double fixedStep = 0;            // seconds per frame; 0 runs on the page's clock
    bool playsAdVideo = true;        // play a rewarded video on by the real clock
    bool opensUrls = true;           // hand OpenURL to the browser (a new tab); off, only logged
  };

  enum class OpenResult { Ok, NoWebGL2 };

  explicit BrowserHost(Config config);
  ~BrowserHost() override;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Adds a layer; layers draw in the order they were added. Before or after Open.
  void AddLayer(std::unique_ptr<Layer> layer) { presentation_.AddLayer(std::move(layer)); }
  // Sets the sound output. Before or after Open.
  void SetSound(std::unique_ptr<Sound> sound) { presentation_.SetSound(std::move(sound)); }
  // Sets what plays over the game (the rewarded video); it must outlive the host.
  void SetOverlay(engine::HostOverlay* overlay) { presentation_.SetOverlay(overlay); }
  const std::shared_ptr<UiAtlases>& uiAtlases() const { return presentation_.uiAtlases(); }

  // Makes the WebGL 2 context on the canvas, sizes the canvas and starts listening to the page.
  // NoWebGL2: the browser gives no WebGL 2 context; `error()` says so.
  OpenResult Open();
  const std::string& error() const { return error_; }
  // "renderer (version)" of the context; empty before Open.
  const std::string& glRenderer() const { return glRenderer_; }

  // The World the page's lifecycle events go to between frames; set once it exists.
  void Attach(engine::World* world) { world_ = world; }
  // False once the game quit or the run ended.
  bool running() const { return running_; }
  // True while the page is hidden: the World is not stepped then.
  bool paused() const { return paused_; }
  // Ends the run the way a phone ends an app: focus lost, paused, then OnApplicationQuit. Once.
  void EndRun(engine::World& world);
  // Whether the next Draw calls draw (false: the layers only see the frame, as in a frame stepped
  // on ahead and never shown).
  void SetDrawsNextFrame(bool draws) { drawsNextFrame_ = draws; }
  // Shows `text` in a banner over the game for `seconds` of real time.
  void ShowNotice(std::string text, double seconds = NoticeBanner::kDefaultSeconds);
  // Fits the canvas to the browser window again (the runner calls it when the window resizes).
  void FitCanvas();

  // Presses the World received (mouse and touch), and seconds the last drawn frame took to build.
  int presses() const { return presses_; }
  double lastDrawSeconds() const { return lastDrawSeconds_; }

  double FrameDelta() override;
  engine::ScreenInfo screen() const override { return screen_; }
  void PollInput(engine::World& world) override;
  void Draw(engine::World& world) override;
  void PlaySound(std::string_view clip, float volume) override;
  void ApplyScreenSettings(const engine::ScreenSettings& settings) override { settings_ = settings; }
  std::string deviceModel() const override;
  std::string dataPath() const override { return config_.dataPath; }
  void Quit() override { running_ = false; }

  // Page events, from the browser's callbacks (public for them; not for other callers).
  void OnPointerDown(float clientX, float clientY);
  void OnPointerMove(float clientX, float clientY);
  void OnPointerUp(float clientX, float clientY);
  void OnTouch(int type, const void* touchEvent);
  void OnKey(int type, const void* keyEvent, bool& handled);
  void OnVisibility(bool hidden);
  void OnFocus(bool focused);

 protected:
  void DoOpenURL(std::string_view url) override;

 private:
  // Page CSS pixels (top-left origin, relative to the viewport) as engine pixels of the canvas.
  glm::vec2 ClientToPixels(float clientX, float clientY) const;
  void SetFocus(bool focused, engine::World& world);
  void UpdatePaused(engine::World& world);
  bool AdVideoUp() const { return presentation_.adVideo().Active(); }

  Config config_;
  std::string error_;
  std::string glRenderer_;
  std::string renderer_;  // the device the browser draws with, as it names it (may be empty)
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  engine::World* world_ = nullptr;
  HostPresentation presentation_{"BrowserHost"};

  engine::ScreenInfo screen_{540, 960, 96};
  glm::vec2 cssSize_{540, 960};
  engine::ScreenSettings settings_;

  double lastFrameMs_ = 0;  // 0 before the first frame
  double lastDelta_ = 0;
  double lastDrawSeconds_ = 0;
  bool drawsNextFrame_ = true;
  int presses_ = 0;

  bool running_ = true;
  bool ended_ = false;
  bool paused_ = false;
  bool hidden_ = false;
  bool focused_ = true;
  bool mouseHeld_ = false;
  bool touchActive_ = false;
  long touchId_ = 0;
  glm::vec2 lastPointer_{};
};

}  // namespace render
