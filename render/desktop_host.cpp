#include "render/desktop_host.hpp"

#include <GLES3/gl3.h>
#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/application.hpp"
#include "engine/file_system.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "render/gl_util.hpp"
#include "render/screenshot.hpp"

namespace render {

namespace {

constexpr float kFallbackDpi = 160.0f;
constexpr int kDefaultFrameRate = 60;

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Keys an input field acts on once per press: a held key repeats them, as text editing expects.
bool RepeatsWhileHeld(int key) {
  return key == engine::Keys::Backspace || key == engine::Keys::Delete || key == engine::Keys::Left ||
         key == engine::Keys::Right;
}

}  // namespace

DesktopHost::DesktopHost(Config config) : config_(std::move(config)) {
  dataPath_ = config_.dataPath.empty() ? DefaultDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                       : config_.dataPath;
  if (!engine::FileSystem::Disk().CreateDirectories(dataPath_)) {
    engine::Log::Error("DesktopHost: could not create the data folder " + dataPath_);
  }
  windowWidth_ = config_.width > 0 ? config_.width : 540;
  windowHeight_ = config_.height > 0 ? config_.height : 960;
  screen_ = {windowWidth_, windowHeight_, kFallbackDpi};
}

DesktopHost::~DesktopHost() {
  // What holds GL and AL objects goes while the context still exists.
  presentation_.Shutdown();
  FreeMultisample();
  FreeFrameFence();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopHost::Rumble(float low, float high, int milliseconds) {
  if (!controllersStarted_) {
    // Started on the first pulse, so a run that never plays one never looks for controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    controllersStarted_ = true;
  }
  auto* pad = static_cast<SDL_GameController*>(controller_);
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
  }
  controller_ = pad;
  if (!pad) return;
  const auto strength = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  SDL_GameControllerRumble(pad, strength(low), strength(high), Uint32(std::max(0, milliseconds)));
}

std::string DesktopHost::DefaultDataPath(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/ringside";
  if (home && *home) return std::string(home) + "/.local/share/ringside";
  return "ringside-data";
}

DesktopHost::OpenResult DesktopHost::Open() {
  if (window_) return OpenResult::Ok;
  // Touch and mouse each drive the pointer once: SDL must not echo one as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL keeps the screensaver off by default; here it follows the game's sleep timeout instead.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SdlError("SDL video could not start");
    return OpenResult::NoVideo;
  }
  videoStarted_ = true;
  // Without a display SDL falls back to its offscreen driver; a window nobody can see is no
  // window unless a screenshot or a test asked for exactly that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!config_.allowOffscreen && (driver == "offscreen" || driver == "dummy")) {
    error_ = "no display, only SDL's " + driver + " video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    return OpenResult::NoVideo;
  }

  // The shading language of phones and browsers, so what runs here runs there.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The multisampled frame is resolved into the window, which GL ES allows only between equal formats.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth_,
                             windowHeight_, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = SdlError("the window could not be created");
    return OpenResult::NoWindow;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = SdlError("no OpenGL ES 3.0 context");
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return OpenResult::NoWindow;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  SDL_SetWindowMinimumSize(window_, 180, 320);

  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glRenderer_ = std::string(renderer ? renderer : "unknown renderer") + " (" + (version ? version : "unknown") + ")";
  softwareGl_ = SoftwareRasterizer(renderer ? renderer : "");

  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshRate_ = mode.refresh_rate;
  }
  RefreshScreen();
  ApplySwapInterval();
  // Text input is always on so input fields get typed text; a desktop shows no keyboard for it.
  SDL_StartTextInput();
  frequency_ = SDL_GetPerformanceFrequency();

  presentation_.Start();
  return OpenResult::Ok;
}

void DesktopHost::RefreshScreen() {
  if (!window_) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) {
    windowWidth_ = w;
    windowHeight_ = h;
  }
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  screen_.width = dw > 0 ? dw : windowWidth_;
  screen_.height = dh > 0 ? dh : windowHeight_;
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  screen_.dpi = (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) ? ddpi
                                                                                                       : kFallbackDpi;
}

void DesktopHost::ApplySwapInterval() {
  if (!context_) return;
  int wanted = config_.fixedStep > 0 ? 0 : std::max(0, settings_.vSyncCount);
  if (SDL_GL_SetSwapInterval(wanted) == 0) {
    swapInterval_ = wanted;
  } else {
    // Some drivers refuse vsync; the loop then paces itself to the frame rate instead.
    if (wanted > 0) engine::Log::Warning(SdlError("DesktopHost: vsync is not available"));
    swapInterval_ = 0;
  }
}

void DesktopHost::ApplyScreenSettings(const engine::ScreenSettings& settings) {
  bool swapChanged = settings.vSyncCount != settings_.vSyncCount;
  settings_ = settings;
  if (swapChanged) ApplySwapInterval();
  if (!videoStarted_) return;
  if (settings_.sleepTimeout == engine::Screen::NeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void DesktopHost::Pace() {
  double interval = 0;
  if (swapInterval_ == 0) {
    int rate = settings_.targetFrameRate > 0 ? settings_.targetFrameRate : kDefaultFrameRate;
    interval = 1.0 / rate;
  } else {
    // The swap should already wait for the blank; some virtual displays accept vsync and return at
    // once, so a little under the refresh interval keeps such a loop from spinning a core.
    interval = 0.9 * swapInterval_ / refreshRate_;
  }
  const std::uint64_t target = lastFrame_ + static_cast<std::uint64_t>(interval * static_cast<double>(frequency_));
  std::uint64_t now = SDL_GetPerformanceCounter();
  if (now >= target) return;
  const double remaining = static_cast<double>(target - now) / static_cast<double>(frequency_);
  std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

double DesktopHost::FrameDelta() {
  if (config_.fixedStep > 0) return lastDelta_ = config_.fixedStep;
  if (lastFrame_ == 0) {
    // The first frame has no previous one; building the scene is not game time.
    lastFrame_ = SDL_GetPerformanceCounter();
    return lastDelta_ = 1.0 / kDefaultFrameRate;
  }
  Pace();
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double delta = static_cast<double>(now - lastFrame_) / static_cast<double>(frequency_);
  lastFrame_ = now;
  return lastDelta_ = delta;
}

void DesktopHost::PollInput(engine::World& world) {
  presentation_.Advance(lastDelta_, config_.playsAdVideo);
  lastDelta_ = 0;
  PumpEvents(world);
}

void DesktopHost::PumpEvents(engine::World& world) {
  if (!videoStarted_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event, world);
}

void DesktopHost::WaitEvents(engine::World& world, int timeoutMs) {
  if (!videoStarted_) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event, world);
  PumpEvents(world);
}

glm::vec2 DesktopHost::WindowToPixels(float x, float y) const {
  // On HiDPI screens the drawable has more pixels than the window has points.
  const float sx = static_cast<float>(screen_.width) / static_cast<float>(std::max(1, windowWidth_));
  const float sy = static_cast<float>(screen_.height) / static_cast<float>(std::max(1, windowHeight_));
  return {x * sx, static_cast<float>(screen_.height) - y * sy};
}

void DesktopHost::Handle(const SDL_Event& event, engine::World& world) {
  engine::InputState& input = world.input();
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      running_ = false;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      UpdatePaused(world);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePaused(world);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event, world);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || fingerActive_) break;
      // A press on the video is the video's; with no button held for the World, its release
      // is not the World's either.
      if (AdVideoUp()) {
        adVideo().HandlePress(WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                             screen_.width, screen_.height);
        break;
      }
      mouseHeld_ = true;
      lastPointer_ = WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      input.QueuePointerDown(lastPointer_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
      mouseHeld_ = false;
      lastPointer_ = WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      input.QueuePointerUp(lastPointer_);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || fingerActive_) break;
      // The game under the video sees no hovering, except a drag it started before.
      if (AdVideoUp() && !mouseHeld_) break;
      lastPointer_ = WindowToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      input.QueuePointerMove(lastPointer_);
      break;
    case SDL_FINGERDOWN:
      // The first finger down is the pointer until it lifts; later fingers are ignored.
      if (fingerActive_ || mouseHeld_) break;
      if (AdVideoUp()) {
        adVideo().HandlePress({event.tfinger.x * static_cast<float>(screen_.width),
                              (1.0f - event.tfinger.y) * static_cast<float>(screen_.height)},
                             screen_.width, screen_.height);
        break;
      }
      fingerActive_ = true;
      fingerId_ = event.tfinger.fingerId;
      lastPointer_ = {event.tfinger.x * static_cast<float>(screen_.width),
                      (1.0f - event.tfinger.y) * static_cast<float>(screen_.height)};
      input.QueuePointerDown(lastPointer_);
      break;
    case SDL_FINGERMOTION:
      if (!fingerActive_ || event.tfinger.fingerId != fingerId_) break;
      lastPointer_ = {event.tfinger.x * static_cast<float>(screen_.width),
                      (1.0f - event.tfinger.y) * static_cast<float>(screen_.height)};
      input.QueuePointerMove(lastPointer_);
      break;
    case SDL_FINGERUP:
      if (!fingerActive_ || event.tfinger.fingerId != fingerId_) break;
      fingerActive_ = false;
      lastPointer_ = {event.tfinger.x * static_cast<float>(screen_.width),
                      (1.0f - event.tfinger.y) * static_cast<float>(screen_.height)};
      input.QueuePointerUp(lastPointer_);
      break;
    case SDL_TEXTINPUT:
      if (AdVideoUp()) break;
      input.QueueText(event.text.text);
      break;
    case SDL_KEYDOWN: {
      const int key = MapKey(event.key.keysym.sym);
      if (key == 0) break;
      // Keys go to the video while it is up (releases still reach the World, so nothing sticks);
      // Escape closes it, early meaning without the reward.
      if (AdVideoUp()) {
        if (key == engine::Keys::Escape && !event.key.repeat) adVideo().CloseVideo();
        break;
      }
      if (event.key.repeat) {
        // The engine sees a held key as pressed once; a repeat is a fresh press for editing keys.
        if (!RepeatsWhileHeld(key)) break;
        input.QueueKeyUp(key);
      }
      input.QueueKeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      const int key = MapKey(event.key.keysym.sym);
      if (key != 0) input.QueueKeyUp(key);
      break;
    }
    default:
      break;
  }
}

void DesktopHost::HandleWindowEvent(const SDL_Event& event, engine::World& world) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true, world); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false, world); break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      UpdatePaused(world);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      UpdatePaused(world);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      UpdatePaused(world);
      break;
    case SDL_WINDOWEVENT_SHOWN:
      hidden_ = false;
      UpdatePaused(world);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      RefreshScreen();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      running_ = false;
      break;
    default:
      break;
  }
}

void DesktopHost::SetFocus(bool focused, engine::World& world) {
  if (focused == focused_ || (ended_ && focused)) return;
  focused_ = focused;
  // A button held while the focus goes never sees its release; let go of it now.
  if (!focused && (mouseHeld_ || fingerActive_)) {
    mouseHeld_ = false;
    fingerActive_ = false;
    world.input().QueuePointerUp(lastPointer_);
  }
  world.NotifyFocus(focused);
}

void DesktopHost::EndRun(engine::World& world) {
  if (ended_) return;
  ended_ = true;
  running_ = false;
  SetFocus(false, world);
  if (!paused_) {
    paused_ = true;
    presentation_.SetSoundPaused(true);
    world.NotifyPause(true);
  }
  world.NotifyQuit();
}

void DesktopHost::UpdatePaused(engine::World& world) {
  // After the run's end nothing resumes: the World has already been told it quits.
  if (ended_) return;
  const bool paused = minimized_ || hidden_ || background_;
  if (paused == paused_) return;
  paused_ = paused;
  // The time away is not game time: the clock starts over when the game comes back.
  if (!paused) lastFrame_ = 0;
  presentation_.SetSoundPaused(paused);
  world.NotifyPause(paused);
}

void DesktopHost::CaptureNextFrame(std::string path) {
  capturePath_ = std::move(path);
  captureWritten_ = false;
}

void DesktopHost::Draw(engine::World& world) {
  if (!window_) return;
  const std::uint64_t start = SDL_GetPerformanceCounter();
  if (config_.drawsCapturesOnly && capturePath_.empty()) {
    presentation_.Skip(world, screen_.width, screen_.height);
    presentation_.UpdateSound(world);
    lastDrawSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                       static_cast<double>(std::max<std::uint64_t>(1, frequency_));
    return;
  }
  // On a CPU rasteriser only pictures are multisampled; the window's frames go without the buffers.
  const bool wantsMultisample = !softwareGl_ || config_.drawsCapturesOnly || !capturePath_.empty();
  if (!wantsMultisample) FreeMultisample();
  const bool multisampled = wantsMultisample && PrepareMultisample(screen_.width, screen_.height);
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaaFramebuffer_ : 0);
  glViewport(0, 0, screen_.width, screen_.height);
  // A defined picture and depth even before a layer draws anything, or when none started.
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  presentation_.Draw(world, screen_.width, screen_.height);
  if (multisampled) {
    // Resolve into the window: the swap and the screenshot both read the default framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBlitFramebuffer(0, 0, screen_.width, screen_.height, 0, 0, screen_.width, screen_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
      // The window's format does not match; from the next frame on, draw into the window itself.
      engine::Log::Warning("DesktopHost: the multisampled frame cannot be resolved into the window (GL error " +
                           std::to_string(error) + "); edges are drawn without anti-aliasing");
      FreeMultisample();
      msaaFailed_ = true;
    }
  }
  presentation_.UpdateSound(world);
  if (!capturePath_.empty()) {
    captureWritten_ = Screenshot::Capture(capturePath_, screen_.width, screen_.height);
    capturePath_.clear();
  }
  SDL_GL_SwapWindow(window_);
  ThrottleFrames();
  ReturnFreeMemory();
  lastDrawSeconds_ =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(std::max<std::uint64_t>(1, frequency_));
}

bool DesktopHost::PrepareMultisample(int width, int height) {
  if (msaaFailed_ || width <= 0 || height <= 0) return false;
  if (msaaFramebuffer_ && width == msaaWidth_ && height == msaaHeight_) return true;
  FreeMultisample();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const GLsizei samples = std::min<GLint>(4, maxSamples);
  if (samples < 2) {
    engine::Log::Warning("DesktopHost: the GL driver has no multisampling; edges are drawn without anti-aliasing");
    msaaFailed_ = true;
    return false;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenRenderbuffers(1, &msaaColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &msaaDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &msaaFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
    engine::Log::Warning("DesktopHost: no multisampled framebuffer (status " + std::to_string(status) +
                         "); edges are drawn without anti-aliasing");
    FreeMultisample();
    msaaFailed_ = true;
    return false;
  }
  msaaWidth_ = width;
  msaaHeight_ = height;
  return true;
}

bool DesktopHost::SoftwareRasterizer(std::string_view renderer) { return gl::SoftwareRasterizer(renderer); }

void DesktopHost::FreeMultisample() {
  if (!context_) return;
  if (msaaFramebuffer_) glDeleteFramebuffers(1, &msaaFramebuffer_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
  msaaWidth_ = msaaHeight_ = 0;
}

void DesktopHost::ThrottleFrames() {
  // One frame in flight: the CPU builds frame N while the GPU finishes N-1, never further ahead.
  if (frameFence_) {
    GLsync previous = static_cast<GLsync>(frameFence_);
    constexpr GLuint64 kSecond = 1000000000ull;
    if (glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_WAIT_FAILED) glFinish();
    glDeleteSync(previous);
  }
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void DesktopHost::ReturnFreeMemory() {
#if defined(__GLIBC__)
  // Once a second of frames (after every frame of a run that draws only its few pictures), and
  // only when there is something worth giving back: pages handed back fault in again when used.
  constexpr int kFramesBetween = 60;
  constexpr std::size_t kWorthBytes = 2u << 20;
  if (++framesSinceTrim_ < kFramesBetween && !config_.drawsCapturesOnly) return;
  framesSinceTrim_ = 0;
  if (mallinfo2().fordblks >= kWorthBytes) malloc_trim(0);
#endif
}

void DesktopHost::FreeFrameFence() {
  if (context_ && frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
  frameFence_ = nullptr;
}

void DesktopHost::ShowNotice(std::string text, double seconds) { presentation_.ShowNotice(std::move(text), seconds); }

void DesktopHost::PlaySound(std::string_view clip, float volume) {
  presentation_.PlaySound(clip, volume);
}

std::string DesktopHost::deviceModel() const { return std::string("Desktop (") + SDL_GetPlatform() + ")"; }

void DesktopHost::DoOpenURL(std::string_view url) {
  if (!config_.opensUrls) {
    engine::Log::Info("OpenURL: " + std::string(url) + " is not opened in this run");
    return;
  }
  // Straight to the platform's handler: the URL never passes through a shell.
  engine::Log::Info("OpenURL: " + std::string(url) + " is handed to the desktop");
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    engine::Log::Error(SdlError(("OpenURL: could not open " + std::string(url)).c_str()));
  }
}

int DesktopHost::MapKey(std::int32_t sdlKey) {
  switch (sdlKey) {
    case SDLK_BACKSPACE: return engine::Keys::Backspace;
    case SDLK_TAB: return engine::Keys::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::Keys::Return;
    case SDLK_ESCAPE: return engine::Keys::Escape;
    case SDLK_DELETE: return engine::Keys::Delete;
    case SDLK_LEFT: return engine::Keys::Left;
    case SDLK_RIGHT: return engine::Keys::Right;
    case SDLK_UP: return engine::Keys::Up;
    case SDLK_DOWN: return engine::Keys::Down;
    default: break;
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return engine::Keys::F1 + (sdlKey - SDLK_F1);
  // SDL names printable keys by their unshifted character, which is the engine's code too.
  if (sdlKey >= 32 && sdlKey < 127) {
    if (sdlKey >= 'A' && sdlKey <= 'Z') return sdlKey - 'A' + 'a';
    return sdlKey;
  }
  return 0;
}

}  // namespace render
