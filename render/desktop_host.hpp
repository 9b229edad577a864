// DesktopHost: the engine host on a desktop — an SDL2 window in the phone's portrait shape with an
// OpenGL ES 3.0 context, the real clock, mouse, touch, keys and text as the World's input, and the
// application lifecycle (focus, minimise and background, close) as World notifications. Drawing
// and sound are done by layers the runner adds (the scene, then the UI; one sound output); the host
// sets them up once the context exists, calls them every frame and presents the result.
//
// A rewarded video the host overlay reports on screen is the host's to show: it draws it over
// every layer (AdVideoOverlay), plays it on by the real clock, and sends every press and key to it
// while it is up, so the game never sees a tap through the ad; Escape closes it.
//
// The layers draw the interface from one set of UI atlases the host keeps (uiAtlases()), which
// the rewarded video and the notice banner draw from too, so the sprites and glyphs are in GL once.
//
// A frame never runs ahead of the GPU by more than one: each waits for the one before it to be
// finished, so a driver that does not pace the swap (an offscreen one, a software rasteriser)
// cannot pile up frames in memory. A run that only wants pictures (drawsCapturesOnly) draws just
// the frames it captures; the others only let the layers see the frame (Layer::Skip).
//
// Every frame is drawn into a 4× multisampled framebuffer of the host's own and resolved into the
// window before it is presented or read back for a screenshot, so edges are smooth in both; where
// the driver has no multisampling the frame goes straight into the window, as before.
//
// A notice (ShowNotice) is a short banner over everything for a few seconds, for what the player
// must know that the game's screens do not say (progress that cannot be saved).
//
// The app's desktop runner creates it, opens it, steps the World with it and stops when `running()` turns false.
// SDL's mobile lifecycle events are handled the same way as the desktop ones, so the mapping holds
// on a phone too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/host.hpp"
#include "render/ad_video_overlay.hpp"
#include "render/host_layers.hpp"
#include "render/host_presentation.hpp"
#include "render/notice_banner.hpp"
#include "render/ui_atlases.hpp"

struct SDL_Window;
union SDL_Event;

namespace render {

class DesktopHost : public engine::Host {
 public:
  using Layer = HostLayer;
  using Sound = HostSound;

  struct Config {
    int width = 540;             // window size in screen points
    int height = 960;
    std::string title = "Ringside";
    std::string dataPath;        // empty: $XDG_DATA_HOME/ringside or ~/.local/share/ringside
    double fixedStep = 0;        // seconds per frame, no pacing and no vsync; 0 runs on the real clock
    bool allowOffscreen = false; // accept SDL's invisible drivers (offscreen, dummy) as a display
    bool playsAdVideo = true;    // play a rewarded video on by the frame's delta; off when the
                                 // runner drives it (it is drawn and closable either way)
    bool opensUrls = true;       // hand OpenURL to the platform; off, a URL is only logged (a
                                 // screenshot or test run never starts a browser)
    bool drawsCapturesOnly = false;  // draw only the frames CaptureNextFrame asked for (a
                                     // screenshot run); the others are skipped, not presented
  };

  enum class OpenResult { Ok, NoVideo, NoWindow };

  explicit DesktopHost(Config config);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Adds a layer; layers draw in the order they were added. Before or after Open.
  void AddLayer(std::unique_ptr<Layer> layer) { presentation_.AddLayer(std::move(layer)); }
  // Sets the sound output. Before or after Open.
  void SetSound(std::unique_ptr<Sound> sound) { presentation_.SetSound(std::move(sound)); }
  // Sets what plays over the game (the rewarded video); null: nothing ever does. It must outlive
  // the host or be replaced first. Before or after Open.
  void SetOverlay(engine::HostOverlay* overlay) { presentation_.SetOverlay(overlay); }

  // Starts SDL video, opens the window and the GL ES 3.0 context and brings up the layers and the
  // sound. NoVideo: SDL has no video device here (an invisible driver counts as none unless the
  // config allows it); NoWindow: no window or context. `error()` says why.
  OpenResult Open();
  const std::string& error() const { return error_; }
  // "renderer (version)" of the GL context; empty before Open.
  const std::string& glRenderer() const { return glRenderer_; }
  // Whether a GL_RENDERER string names a driver that rasterises on the CPU (gl::SoftwareRasterizer).
  // There the window is drawn without multisampling: its buffers would be the process's own
  // memory (16 MB at the phone's size); captured pictures keep it.
  static bool SoftwareRasterizer(std::string_view renderer);

  // False once the window was closed, the platform is terminating the app or Quit was asked.
  bool running() const { return running_; }
  // True while minimised, hidden or in the background: the World is not stepped then.
  bool paused() const { return paused_; }
  // Handles every pending SDL event (PollInput does the same inside a frame).
  void PumpEvents(engine::World& world);
  // Ends the run the way a phone ends an app: the focus goes and the game pauses first (each only
  // when it has not already), then OnApplicationQuit; the session tracker and the store rely on
  // that order. Once per host: a second call does nothing. The runner calls it when the loop ends,
  // whether the window closed, the platform terminated the app or the game quit itself.
  void EndRun(engine::World& world);
  // True once EndRun has run.
  bool ended() const { return ended_; }
  // Waits up to `timeoutMs` milliseconds for an event, then handles all pending ones; for the
  // paused loop, which has no frames to wait on.
  void WaitEvents(engine::World& world, int timeoutMs);
  // Writes a PNG of the next drawn frame to `path`.
  void CaptureNextFrame(std::string path);
  // True once a requested capture was written; false while pending or after a failure.
  bool captureWritten() const { return captureWritten_; }
  // Seconds the last Draw took, layers and swap included.
  double lastDrawSeconds() const { return lastDrawSeconds_; }
  // Whether the swap waits for the vertical blank (the platform may refuse vsync).
  bool vsyncActive() const { return swapInterval_ > 0; }
  // The rewarded video's overlay.
  AdVideoOverlay& adVideo() { return presentation_.adVideo(); }
  // The UI atlases of this window: the runner's UI layer shares them (and sets their sprite source
  // before Open); the video overlay and the notice banner draw from them too.
  const std::shared_ptr<UiAtlases>& uiAtlases() const { return presentation_.uiAtlases(); }
  // Rumbles the first connected game controller: motor strengths 0 to 1 for `milliseconds`. The
  // haptics stand-in calls it through the hook the runner sets. Without a controller, nothing.
  void Rumble(float low, float high, int milliseconds);
  // Shows `text` in a banner over the game for `seconds` of real time.
  void ShowNotice(std::string text, double seconds = NoticeBanner::kDefaultSeconds);
  // The notice banner.
  const NoticeBanner& notice() const { return presentation_.notice(); }

  double FrameDelta() override;
  engine::ScreenInfo screen() const override { return screen_; }
  void PollInput(engine::World& world) override;
  void Draw(engine::World& world) override;
  void PlaySound(std::string_view clip, float volume) override;
  void ApplyScreenSettings(const engine::ScreenSettings& settings) override;
  std::string deviceModel() const override;
  std::string dataPath() const override { return dataPath_; }
  void Quit() override { running_ = false; }

  // The engine key code of an SDL key (SDL_Keycode), or 0 for keys the engine has no code for.
  static int MapKey(std::int32_t sdlKey);
  // The data folder for `xdgDataHome` and `home` (either may be null or empty).
  static std::string DefaultDataPath(const char* xdgDataHome, const char* home);

 protected:
  void DoOpenURL(std::string_view url) override;

 private:
  void Handle(const SDL_Event& event, engine::World& world);
  void HandleWindowEvent(const SDL_Event& event, engine::World& world);
  void UpdatePaused(engine::World& world);
  void SetFocus(bool focused, engine::World& world);
  void RefreshScreen();
  void ApplySwapInterval();
  // Window coordinates (points, top-left origin) as engine pointer pixels (bottom-left origin).
  glm::vec2 WindowToPixels(float x, float y) const;
  // Sleeps what is left of this frame's interval when the swap does not pace the loop.
  void Pace();
  // Makes (or remakes, after a resize) the multisampled framebuffer for `width` × `height`; false
  // when the driver cannot, and then it logs once and the frame is drawn into the window directly.
  bool PrepareMultisample(int width, int height);
  void FreeMultisample();
  // Waits until the GPU has finished the frame before the one just sent, then marks this one.
  void ThrottleFrames();
  // Now and then hands the heap's free pages back to the system: the GL driver compiles shaders
  // and bins triangles in tens of megabytes it frees again, which would otherwise stay resident.
  void ReturnFreeMemory();
  void FreeFrameFence();
  // True when a rewarded video is up and takes the input instead of the World.
  bool AdVideoUp() const { return presentation_.adVideo().Active(); }

  Config config_;
  std::string dataPath_;
  std::string error_;
  std::string glRenderer_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
  bool controllersStarted_ = false;
  void* controller_ = nullptr;  // SDL_GameController, opened on the first rumble
  HostPresentation presentation_{"DesktopHost"};

  engine::ScreenInfo screen_{540, 960, 160};
  int windowWidth_ = 540;   // points
  int windowHeight_ = 960;
  engine::ScreenSettings settings_;
  int swapInterval_ = 0;
  int refreshRate_ = 60;

  std::uint64_t frequency_ = 1;
  std::uint64_t lastFrame_ = 0;  // 0 before the first frame
  double lastDelta_ = 0;         // real seconds of the frame being stepped, unscaled

  void* frameFence_ = nullptr;  // GLsync of the last frame sent
  int framesSinceTrim_ = 0;

  bool running_ = true;
  bool ended_ = false;
  bool paused_ = false;
  bool minimized_ = false;
  bool hidden_ = false;
  bool background_ = false;
  bool focused_ = true;
  bool mouseHeld_ = false;
  bool fingerActive_ = false;
  std::int64_t fingerId_ = 0;
  glm::vec2 lastPointer_{};

  // The multisampled framebuffer and its colour and depth-stencil storage; 0 while there is none.
  unsigned msaaFramebuffer_ = 0;
  unsigned msaaColor_ = 0;
  unsigned msaaDepth_ = 0;
  int msaaWidth_ = 0, msaaHeight_ = 0;
  bool msaaFailed_ = false;
  bool softwareGl_ = false;  // SoftwareRasterizer(the context's renderer)

  std::string capturePath_;
  bool captureWritten_ = false;
  double lastDrawSeconds_ = 0;
};

}  // namespace render
