#include "render/browser_host.hpp"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "render/browser_input.hpp"
#include "render/gl_util.hpp"

namespace {

// The canvas's place on the page (CSS pixels, relative to the viewport): left, top, width, height.
EM_JS(void, ringside_canvas_rect, (const char* selector, double* out), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var r = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
  var at = out >> 3;
  HEAPF64[at] = r.left;
  HEAPF64[at + 1] = r.top;
  HEAPF64[at + 2] = r.width;
  HEAPF64[at + 3] = r.height;
});

// The browser window's inner size, CSS pixels.
EM_JS(void, ringside_window_size, (double* out), {
  var at = out >> 3;
  HEAPF64[at] = window.innerWidth;
  HEAPF64[at + 1] = window.innerHeight;
});

// The renderer the browser's WebGL 2 runs on (the unmasked name where the browser tells it), from a
// throwaway context: a canvas's own context cannot be made again with other attributes.
EM_JS(char*, ringside_probe_renderer, (), {
  var name = "";
  try {
    var gl = document.createElement("canvas").getContext("webgl2");
    if (gl) {
      var info = gl.getExtension("WEBGL_debug_renderer_info");
      name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
    }
  } catch (e) {
    name = "";
  }
  return stringToNewUTF8(name);
});

// A new tab, which gets no handle on this page.
EM_JS(void, ringside_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

constexpr double kCssDpi = 96.0;  // a CSS pixel is 1/96 inch

// Keys an input field acts on once per press: a held key repeats them, as text editing expects.
bool RepeatsWhileHeld(int key) {
  return key == engine::Keys::Backspace || key == engine::Keys::Delete || key == engine::Keys::Left ||
         key == engine::Keys::Right;
}

// The number of code points in `utf8`.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

render::BrowserHost& HostOf(void* userData) { return *static_cast<render::BrowserHost*>(userData); }

EM_BOOL MouseDown(int, const EmscriptenMouseEvent* e, void* host) {
  if (e->button != 0) return EM_FALSE;
  HostOf(host).OnPointerDown(float(e->clientX), float(e->clientY));
  return EM_TRUE;
}
EM_BOOL MouseMove(int, const EmscriptenMouseEvent* e, void* host) {
  HostOf(host).OnPointerMove(float(e->clientX), float(e->clientY));
  return EM_FALSE;
}
EM_BOOL MouseUp(int, const EmscriptenMouseEvent* e, void* host) {
  if (e->button != 0) return EM_FALSE;
  HostOf(host).OnPointerUp(float(e->clientX), float(e->clientY));
  return EM_FALSE;
}
EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* host) {
  HostOf(host).OnTouch(type, e);
  return EM_TRUE;  // no page scrolling, and no mouse events made up from the touch
}
EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* host) {
  bool handled = false;
  HostOf(host).OnKey(type, e, handled);
  return handled ? EM_TRUE : EM_FALSE;
}
EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* host) {
  HostOf(host).OnVisibility(e->hidden != 0);
  return EM_FALSE;
}
EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void* host) {
  HostOf(host).OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}
EM_BOOL Resize(int, const EmscriptenUiEvent*, void* host) {
  HostOf(host).FitCanvas();
  return EM_FALSE;
}
EM_BOOL ContextLost(int, const void*, void*) {
  engine::Log::Error("BrowserHost: the browser took the WebGL 2 context away; reload the page to draw again");
  return EM_TRUE;
}

// Starts (host) or stops (null) listening to the page: the canvas for presses and touches, the
// window for moves and releases (a drag that leaves the canvas still ends), keys, focus and size,
// and the document for its visibility.
void Listen(const char* canvas, render::BrowserHost* host) {
  const EM_BOOL capture = host ? EM_TRUE : EM_FALSE;
  const auto on = [host](auto callback) { return host ? callback : nullptr; };
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_mousedown_callback(canvas, host, capture, on(MouseDown));
  emscripten_set_mousemove_callback(window, host, capture, on(MouseMove));
  emscripten_set_mouseup_callback(window, host, capture, on(MouseUp));
  emscripten_set_touchstart_callback(canvas, host, capture, on(Touch));
  emscripten_set_touchmove_callback(canvas, host, capture, on(Touch));
  emscripten_set_touchend_callback(canvas, host, capture, on(Touch));
  emscripten_set_touchcancel_callback(canvas, host, capture, on(Touch));
  emscripten_set_keydown_callback(window, host, capture, on(Key));
  emscripten_set_keyup_callback(window, host, capture, on(Key));
  emscripten_set_visibilitychange_callback(host, capture, on(Visibility));
  emscripten_set_focus_callback(window, host, capture, on(Focus));
  emscripten_set_blur_callback(window, host, capture, on(Focus));
  emscripten_set_resize_callback(window, host, capture, on(Resize));
  emscripten_set_webglcontextlost_callback(canvas, host, capture, on(ContextLost));
}

}  // namespace

namespace render {

BrowserHost::BrowserHost(Config config) : config_(std::move(config)) {}

BrowserHost::~BrowserHost() {
  if (context_ <= 0) return;
  Listen(config_.canvas.c_str(), nullptr);
  // What holds GL and AL objects goes while the context still exists.
  presentation_.Shutdown();
  emscripten_webgl_destroy_context(context_);
}

BrowserHost::OpenResult BrowserHost::Open() {
  if (context_ > 0) return OpenResult::Ok;
  char* probed = ringside_probe_renderer();
  renderer_ = probed ? probed : "";
  std::free(probed);
  // The browser's own multisampling, resolved as it presents; on a CPU rasteriser it would cost
  // more than the rest of the frame, so there edges go without, as in the desktop's window.
  const bool software = gl::SoftwareRasterizer(renderer_);
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;  // WebGL 2 is GL ES 3.0, which the renderers are written for
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // the frame is opaque: nothing of the page shows through
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = software ? EM_FALSE : EM_TRUE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(config_.canvas.c_str(), &attributes);
  if (context <= 0) {
    error_ = "this browser gives the page no WebGL 2 context";
    return OpenResult::NoWebGL2;
  }
  context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glRenderer_ = std::string(renderer ? renderer : "unknown renderer") + " (" + (version ? version : "unknown") + ")";
  if (!renderer_.empty()) glRenderer_ += " on " + renderer_;

  Listen(config_.canvas.c_str(), this);
  FitCanvas();

  presentation_.Start();
  return OpenResult::Ok;
}

void BrowserHost::FitCanvas() {
  double window[2] = {0, 0};
  ringside_window_size(window);
  glm::vec2 css = browser::FitAspect(window[0], window[1], config_.aspect);
  if (css.x < 1 || css.y < 1) css = {static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
  cssSize_ = css;
  emscripten_set_element_css_size(config_.canvas.c_str(), css.x, css.y);
  // The canvas holds a pixel for every device pixel it covers, so text and edges stay sharp.
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  const int width = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
  emscripten_set_canvas_element_size(config_.canvas.c_str(), width, height);
  screen_ = {width, height, static_cast<float>(kCssDpi * ratio)};
}

glm::vec2 BrowserHost::ClientToPixels(float clientX, float clientY) const {
  double rect[4] = {0, 0, 0, 0};
  ringside_canvas_rect(config_.canvas.c_str(), rect);
  const double sx = rect[2] > 0 ? screen_.width / rect[2] : 1.0;
  const double sy = rect[3] > 0 ? screen_.height / rect[3] : 1.0;
  const double x = (clientX - rect[0]) * sx;
  const double y = (clientY - rect[1]) * sy;
  return {static_cast<float>(x), static_cast<float>(screen_.height - y)};
}

void BrowserHost::OnPointerDown(float clientX, float clientY) {
  if (!world_ || touchActive_ || mouseHeld_) return;
  const glm::vec2 at = ClientToPixels(clientX, clientY);
  // A press on the video is the video's; its release is not the World's either.
  if (AdVideoUp()) {
    presentation_.adVideo().HandlePress(at, screen_.width, screen_.height);
    return;
  }
  mouseHeld_ = true;
  lastPointer_ = at;
  ++presses_;
  world_->input().QueuePointerDown(at);
}

void BrowserHost::OnPointerMove(float clientX, float clientY) {
  if (!world_ || touchActive_) return;
  // The game under the video sees no hovering, except a drag it started before.
  if (AdVideoUp() && !mouseHeld_) return;
  lastPointer_ = ClientToPixels(clientX, clientY);
  world_->input().QueuePointerMove(lastPointer_);
}

void BrowserHost::OnPointerUp(float clientX, float clientY) {
  if (!world_ || !mouseHeld_) return;
  mouseHeld_ = false;
  lastPointer_ = ClientToPixels(clientX, clientY);
  world_->input().QueuePointerUp(lastPointer_);
}

void BrowserHost::OnTouch(int type, const void* touchEvent) {
  if (!world_) return;
  const auto& e = *static_cast<const EmscriptenTouchEvent*>(touchEvent);
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 at = ClientToPixels(float(t.clientX), float(t.clientY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        // The first finger down is the pointer until it lifts; later fingers are ignored.
        if (touchActive_ || mouseHeld_) break;
        if (AdVideoUp()) {
          presentation_.adVideo().HandlePress(at, screen_.width, screen_.height);
          break;
        }
        touchActive_ = true;
        touchId_ = t.identifier;
        lastPointer_ = at;
        ++presses_;
        world_->input().QueuePointerDown(at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        if (!touchActive_ || t.identifier != touchId_) break;
        lastPointer_ = at;
        world_->input().QueuePointerMove(at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL:
        if (!touchActive_ || t.identifier != touchId_) break;
        touchActive_ = false;
        lastPointer_ = at;
        world_->input().QueuePointerUp(at);
        break;
      default:
        break;
    }
  }
}

void BrowserHost::OnKey(int type, const void* keyEvent, bool& handled) {
  if (!world_) return;
  const auto& e = *static_cast<const EmscriptenKeyboardEvent*>(keyEvent);
  // The browser's own shortcuts (reload, developer tools, copy) stay the browser's.
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  const std::string_view domKey(e.key);
  const int key = browser::MapKey(domKey);
  if (key == 0 || (key >= engine::Keys::F1 && key < engine::Keys::F1 + 12)) return;
  handled = true;
  engine::InputState& input = world_->input();
  if (type == EMSCRIPTEN_EVENT_KEYUP) {
    input.QueueKeyUp(key);
    return;
  }
  // Keys go to the video while it is up (releases still reach the World, so nothing sticks);
  // Escape closes it, early meaning without the reward.
  if (AdVideoUp()) {
    if (key == engine::Keys::Escape && !e.repeat) presentation_.adVideo().CloseVideo();
    return;
  }
  if (e.repeat) {
    // The engine sees a held key as pressed once; a repeat is a fresh press for editing keys.
    if (!RepeatsWhileHeld(key)) return;
    input.QueueKeyUp(key);
  }
  input.QueueKeyDown(key);
  // A printable key is typed text too, for the input fields.
  if (CodePoints(domKey) == 1 && static_cast<unsigned char>(domKey[0]) >= 0x20) input.QueueText(domKey);
}

void BrowserHost::OnVisibility(bool hidden) {
  hidden_ = hidden;
  if (world_) UpdatePaused(*world_);
}

void BrowserHost::OnFocus(bool focused) {
  if (world_) SetFocus(focused, *world_);
}

void BrowserHost::SetFocus(bool focused, engine::World& world) {
  if (focused == focused_ || (ended_ && focused)) return;
  focused_ = focused;
  // A button held while the focus goes never sees its release; let go of it now.
  if (!focused && (mouseHeld_ || touchActive_)) {
    mouseHeld_ = false;
    touchActive_ = false;
    world.input().QueuePointerUp(lastPointer_);
  }
  world.NotifyFocus(focused);
}

void BrowserHost::UpdatePaused(engine::World& world) {
  if (ended_) return;
  const bool paused = hidden_;
  if (paused == paused_) return;
  paused_ = paused;
  // The time away is not game time: the clock starts over when the page shows again.
  if (!paused) lastFrameMs_ = 0;
  presentation_.SetSoundPaused(paused);
  world.NotifyPause(paused);
}

void BrowserHost::EndRun(engine::World& world) {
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

double BrowserHost::FrameDelta() {
  if (config_.fixedStep > 0) return lastDelta_ = config_.fixedStep;
  const double now = emscripten_get_now();
  if (lastFrameMs_ == 0) {
    // The first frame has no previous one; building the scene is not game time.
    lastFrameMs_ = now;
    return lastDelta_ = 1.0 / 60.0;
  }
  const double delta = (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  return lastDelta_ = delta;
}

void BrowserHost::PollInput(engine::World&) {
  presentation_.Advance(lastDelta_, config_.playsAdVideo);
  lastDelta_ = 0;
}

void BrowserHost::Draw(engine::World& world) {
  if (context_ <= 0) return;
  const double start = emscripten_get_now();
  if (!drawsNextFrame_) {
    presentation_.Skip(world, screen_.width, screen_.height);
    presentation_.UpdateSound(world);
    drawsNextFrame_ = true;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen_.width, screen_.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  presentation_.Draw(world, screen_.width, screen_.height);
  presentation_.UpdateSound(world);
  // The browser presents the canvas when the animation frame's callback returns.
  lastDrawSeconds_ = (emscripten_get_now() - start) / 1000.0;
}

void BrowserHost::ShowNotice(std::string text, double seconds) { presentation_.ShowNotice(std::move(text), seconds); }

void BrowserHost::PlaySound(std::string_view clip, float volume) {
  presentation_.PlaySound(clip, volume);
}

std::string BrowserHost::deviceModel() const { return "Browser (WebGL 2)"; }

void BrowserHost::DoOpenURL(std::string_view url) {
  if (!config_.opensUrls) {
    engine::Log::Info("OpenURL: " + std::string(url) + " is not opened in this run");
    return;
  }
  engine::Log::Info("OpenURL: " + std::string(url) + " opens in a new tab");
  ringside_open_url(std::string(url).c_str());
}

}  // namespace render
