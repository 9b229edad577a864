// The desktop host on SDL's offscreen driver: SDL events become the World's pointer, keys and text
// the way a player's hands would produce them, and window and app lifecycle events become pause,
// focus and quit.
#include "render/desktop_host.hpp"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/file_system.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/host_overlay.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "png_picture.hpp"
#include "render/notice_banner.hpp"
#include "render/scene_renderer.hpp"
#include "engine/camera.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/transform.hpp"

namespace {

using render::DesktopHost;

// Logs each lifecycle callback as a word, in arrival order. Tests compare the whole list, so a
// repeated, missing or misplaced notification fails them just as a wrong one does.
class LifecycleRecorder : public engine::Component {
 public:
  std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
};

// Gives each test an open host with a World built on it, and a recorder inside that World. Input
// tests go through Feed; lifecycle tests read the recorder's list afterwards.
class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment, so a developer can run these
    // tests on another one. It has to be set before Open brings up SDL video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/ringside-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    DesktopHost::Config config;
    config.dataPath = dir;
    config.allowOffscreen = true;
    host = std::make_unique<DesktopHost>(config);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use host and world
    // without checking them.
    ASSERT_EQ(host->Open(), DesktopHost::OpenResult::Ok) << host->error();
    engine::World::Settings settings;
    settings.fileSystem = &files;
    // This path lives inside the in-memory file system, unlike config.dataPath, which is a real
    // directory on disk.
    settings.dataPath = "/data";
    settings.consoleLog = false;
    world = std::make_unique<engine::World>(*host, settings);
    world->MakeCurrent();
    recorder = world->CreateGameObject("Recorder")->AddComponent<LifecycleRecorder>();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
  }
  void TearDown() override {
    // Teardown runs opposite to SetUp: the World was built on a reference to the host, so it goes
    // first, and the directory is deleted once the host using it is gone.
    world.reset();
    engine::World::ClearCurrent();
    host.reset();
    std::filesystem::remove_all(dir);
  }

  // Pushes `event`, lets the host handle it and starts a frame of input.
  engine::InputState& Feed(SDL_Event event) {
    // SDL copies the event into its queue, so passing the address of this by-value parameter is
    // fine.
    SDL_PushEvent(&event);
    host->PumpEvents(*world);
    // Presses, releases and typed text are read per frame, so the pumped event shows up in those
    // queries after this call.
    world->input().BeginFrame();
    // The same InputState comes back from each call. A reference kept from an earlier Feed shows
    // the newest frame, so a test must check it before feeding the next event.
    return world->input();
  }
  // Builds a left-button event at window coordinates, with y counted down from the top. `which`
  // names the source mouse; passing SDL_TOUCH_MOUSEID imitates the mouse event SDL derives from a
  // touch.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Finger positions are fractions of the window from 0 to 1, not pixels, with y counted down from
  // the top.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Fills in the key symbol and leaves the scancode zero, so a host that looked at scancodes would
  // need more set here.
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // The window ID stays zero, as it does in the mouse and key events, so these tests depend on the
  // host accepting events without matching that ID.
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  static SDL_Event App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }

  // Real temporary directory, used as the host's data path and for screenshots; TearDown deletes
  // it with its contents.
  std::string dir;
  // The World holds a pointer to this. It is declared before `world`, so it also outlives it when
  // members are destroyed in reverse order.
  engine::MemoryFileSystem files;
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<engine::World> world;
  // Borrowed pointer to a component in the World; it must not be used after world.reset().
  LifecycleRecorder* recorder = nullptr;
};

TEST_F(DesktopHostTest, ReportsTheDrawableInThePortraitShape) {
  EXPECT_EQ(host->screen().width, 540);
  EXPECT_EQ(host->screen().height, 960);
  EXPECT_GT(host->screen().dpi, 0);
  EXPECT_FALSE(host->glRenderer().empty());
  // rfind with position 0 can match only at the start, so this checks that the model name begins
  // with "Desktop".
  EXPECT_EQ(host->deviceModel().rfind("Desktop", 0), 0u) << host->deviceModel();
}

// The vertical flip is height minus y: 960 - 200 = 760. The top row, y 0, therefore gives 960, and
// the bottom row, y 959, gives 1 and not 0.
TEST_F(DesktopHostTest, MouseDrivesThePointerInPixelsFromTheBottomLeft) {
  engine::InputState& down = Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_TRUE(down.pointerPressed());
  EXPECT_EQ(down.pointerPosition(), glm::vec2(100, 760));

  // Motion has its own member in the SDL_Event union and carries no pressed button, so it is built
  // by hand instead of with Mouse. The pointer is still held because of the earlier press.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 120;
  move.motion.y = 0;
  engine::InputState& moved = Feed(move);
  EXPECT_TRUE(moved.pointerHeld());
  EXPECT_EQ(moved.pointerPosition(), glm::vec2(120, 960));

  engine::InputState& up = Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 959));
  EXPECT_TRUE(up.pointerReleased());
  EXPECT_FALSE(up.pointerHeld());
  EXPECT_EQ(up.pointerPosition(), glm::vec2(120, 1));
}

TEST_F(DesktopHostTest, MouseEventsSynthesisedFromTouchAreNotCountedTwice) {
  EXPECT_FALSE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)).pointerPressed());
  // The ignored touch copy leaves the pointer up, so a right click that was wrongly accepted would
  // show here as a fresh press.
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(Feed(right).pointerPressed());
}

TEST_F(DesktopHostTest, TheFirstFingerIsThePointerUntilItLifts) {
  // On the 540 by 960 window, x is 0.25 * 540 = 135 and y is (1 - 0.75) * 960 = 240.
  engine::InputState& down = Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  EXPECT_TRUE(down.pointerPressed());
  EXPECT_EQ(down.pointerPosition(), glm::vec2(135, 240));

  // A second finger neither moves nor releases the pointer.
  Feed(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
  // Finger 8 lifts while 7 is still down, so the host has to compare finger IDs; acting on any
  // lift would release the pointer here.
  engine::InputState& other = Feed(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  EXPECT_TRUE(other.pointerHeld());
  EXPECT_EQ(other.pointerPosition(), glm::vec2(135, 240));

  engine::InputState& moved = Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_EQ(moved.pointerPosition(), glm::vec2(270, 480));
  engine::InputState& up = Feed(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_TRUE(up.pointerReleased());
}

TEST_F(DesktopHostTest, KeysAndTextReachInput) {
  engine::InputState& down = Feed(Key(SDL_KEYDOWN, SDLK_a));
  EXPECT_TRUE(down.keyDown('a'));

  // A held letter is one press; a held Backspace repeats so an input field keeps deleting.
  EXPECT_FALSE(Feed(Key(SDL_KEYDOWN, SDLK_a, true)).keyDown('a'));
  Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
  // The repeat flag alone separates this from the letter case above: both keys are already down,
  // yet Backspace counts as pressed again.
  EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true)).keyDown(engine::Keys::Backspace));

  // The letter has been down since the first event of this test, so its release is still reported
  // after the Backspace events in between.
  EXPECT_TRUE(Feed(Key(SDL_KEYUP, SDLK_a)).keyUp('a'));

  // Typed text comes as its own event, separate from key presses. The non-ASCII letter checks that
  // a multi-byte character arrives whole, and SDL_strlcpy keeps the fixed buffer terminated.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "Ö!", sizeof(text.text.text));
  EXPECT_EQ(Feed(text).text(), "Ö!");
}

// A video that stays up until it is closed, counting what the host asks of it.
class FakeVideo final : public engine::HostOverlay {
 public:
  // An empty result means nothing is showing, which is how the host can tell that input belongs to
  // the game again.
  std::optional<Video> Showing() const override {
    if (!up) return std::nullopt;
    return Video{30, 20, false};
  }
  // Time has no effect on this fake, so it comes down only through Close, and `closes` counts
  // requests rather than a video running out.
  void Advance(double) override {}
  void Close() override {
    up = false;
    ++closes;
  }
  bool up = true;
  int closes = 0;
};

TEST_F(DesktopHostTest, AnOverlayThatIsUpTakesPressesAndKeysBeforeTheGame) {
  FakeVideo video;
  // The host is handed a plain pointer to a local object, so the overlay is unset at the end of
  // the test, before the object dies.
  host->SetOverlay(&video);
  EXPECT_FALSE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480)).pointerPressed()) << "the video takes the press";
  // Each press is paired with a release, so a later press starts from a button that is up.
  Feed(Mouse(SDL_MOUSEBUTTONUP, 270, 480));
  EXPECT_FALSE(Feed(Key(SDL_KEYDOWN, SDLK_a)).keyDown('a'));
  EXPECT_EQ(video.closes, 0);

  // The close link in the top-right corner (window points, top-left origin) closes it.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 535, 5));
  // The click at (535, 5) lies five points from the right edge of the 540-wide window and five
  // from its top. The earlier press in the middle left the count at zero.
  EXPECT_EQ(video.closes, 1);
  Feed(Mouse(SDL_MOUSEBUTTONUP, 535, 5));
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480)).pointerPressed()) << "closed: the game has the screen";
  Feed(Mouse(SDL_MOUSEBUTTONUP, 270, 480));

  // The same object is shown again, so the count carries on from 1 and Escape brings it to 2. The
  // game must not see that Escape, even though the overlay closes in the same step.
  video.up = true;
  EXPECT_FALSE(Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE)).keyDown(engine::Keys::Escape));
  EXPECT_EQ(video.closes, 2) << "Escape closes it";
  host->SetOverlay(nullptr);
}

TEST(DesktopHostKeys, MapsSdlKeysToEngineCodes) {
  struct Case {
    SDL_Keycode sdl;
    int engine;
  };
  // Zero means the engine has no code for the key. The function keys run in sequence, so F12 is F1
  // + 11 and F13 falls off the end. Keypad Enter shares Return's code, while keypad digits have
  // none.
  const Case cases[] = {
      {SDLK_a, 'a'},
      {SDLK_z, 'z'},
      {'A', 'a'},  // upper case never reaches the engine as a key code
      {SDLK_0, '0'},
      {SDLK_SPACE, engine::Keys::Space},
      {SDLK_SLASH, '/'},
      {SDLK_BACKSPACE, engine::Keys::Backspace},
      {SDLK_TAB, engine::Keys::Tab},
      {SDLK_RETURN, engine::Keys::Return},
      {SDLK_KP_ENTER, engine::Keys::Return},
      {SDLK_ESCAPE, engine::Keys::Escape},
      {SDLK_DELETE, engine::Keys::Delete},
      {SDLK_LEFT, engine::Keys::Left},
      {SDLK_RIGHT, engine::Keys::Right},
      {SDLK_UP, engine::Keys::Up},
      {SDLK_DOWN, engine::Keys::Down},
      {SDLK_F1, engine::Keys::F1},
      {SDLK_F12, engine::Keys::F1 + 11},
      {SDLK_F13, 0},
      {SDLK_LSHIFT, 0},
      {SDLK_KP_5, 0},
  };
  for (const Case& c : cases) {
    // Puts the key's name in a failure message, which would otherwise show two bare numbers.
    SCOPED_TRACE(SDL_GetKeyName(c.sdl));
    EXPECT_EQ(DesktopHost::MapKey(c.sdl), c.engine);
  }
}

// Both directories are passed as arguments, so the fallbacks can be tested without touching the
// environment. An empty first value counts as unset and falls through to the home directory; with
// neither, the result is a relative path.
TEST(DesktopHostDataPath, PrefersXdgThenHome) {
  EXPECT_EQ(DesktopHost::DefaultDataPath("/x", "/home/u"), "/x/ringside");
  EXPECT_EQ(DesktopHost::DefaultDataPath("", "/home/u"), "/home/u/.local/share/ringside");
  EXPECT_EQ(DesktopHost::DefaultDataPath(nullptr, nullptr), "ringside-data");
}

// Minimised and in the background are separate reasons to pause. The first brings "pause", the
// second adds no call, restoring removes one reason, and coming to the foreground removes the last
// and brings "resume".
TEST_F(DesktopHostTest, MinimisingAndBackgroundingPauseUntilBothAreOver) {
  Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(host->paused());
  Feed(App(SDL_APP_WILLENTERBACKGROUND));
  Feed(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(host->paused()) << "still in the background";
  Feed(App(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(host->paused());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(DesktopHostTest, FocusChangesAreNotifiedOnceAndReleaseAHeldPointer) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  // The button never comes up in this test, so the release reported here comes from the focus loss
  // itself. Without it, a drag would stay held if the button were let go outside the window.
  engine::InputState& lost = Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(lost.pointerReleased());
  // Repeats a state the host is already in, so it must add no second "blur".
  Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"blur", "focus"}));
}

TEST_F(DesktopHostTest, ClosingOrTerminatingStopsTheHost) {
  const SDL_Event cases[] = {App(SDL_QUIT), App(SDL_APP_TERMINATING), Window(SDL_WINDOWEVENT_CLOSE)};
  // Copies each event because SDL_PushEvent takes a non-const pointer. Each case also gets its own
  // host, since the one before it has stopped.
  for (SDL_Event e : cases) {
    SCOPED_TRACE(e.type);
    DesktopHost::Config config;
    config.dataPath = dir;
    config.allowOffscreen = true;
    DesktopHost other(config);
    ASSERT_EQ(other.Open(), DesktopHost::OpenResult::Ok) << other.error();
    // SDL has one event queue for the process, shared with the fixture's host. Flushing drops what
    // opening this window queued, so the pushed event alone can stop the host.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(other.running());
    SDL_PushEvent(&e);
    other.PumpEvents(*world);
    EXPECT_FALSE(other.running());
  }
}

// However the run ends, the World hears the focus go and a pause before the quit, as a phone's app
// does, and each only once: a window already minimised or unfocused is not told again.
TEST_F(DesktopHostTest, TheEndOfARunPausesBeforeItQuitsAndOnlyOnce) {
  // `before` holds the events pumped ahead of EndRun, and `calls` is the full list expected by the
  // end, including what those events caused.
  struct Case {
    const char* name;
    std::vector<SDL_Event> before;
    std::vector<std::string> calls;
  };
  // Minimising brings "pause" at once, so "blur" and "quit" follow it. Losing focus brings "blur"
  // first, so that list matches a plain close. The last case pumps nothing and leaves the whole
  // sequence to EndRun.
  const Case cases[] = {
      {"window closed", {Window(SDL_WINDOWEVENT_CLOSE)}, {"blur", "pause", "quit"}},
      {"terminated", {App(SDL_APP_TERMINATING)}, {"blur", "pause", "quit"}},
      {"minimised, then closed", {Window(SDL_WINDOWEVENT_MINIMIZED), App(SDL_QUIT)}, {"pause", "blur", "quit"}},
      {"unfocused, then closed", {Window(SDL_WINDOWEVENT_FOCUS_LOST), App(SDL_QUIT)}, {"blur", "pause", "quit"}},
      {"the game quit itself", {}, {"blur", "pause", "quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopHost::Config config;
    config.dataPath = dir;
    config.allowOffscreen = true;
    DesktopHost other(config);
    ASSERT_EQ(other.Open(), DesktopHost::OpenResult::Ok) << other.error();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The recorder belongs to the fixture's World and is shared by the cases, so the previous
    // case's calls are dropped first.
    recorder->calls.clear();
    for (SDL_Event e : c.before) {
      SDL_PushEvent(&e);
      other.PumpEvents(*world);
    }
    other.EndRun(*world);
    // The second call must change nothing; a repeated "quit" would show in the list compared
    // below.
    other.EndRun(*world);
    // A late event from the dying window resumes nothing.
    SDL_Event restored = Window(SDL_WINDOWEVENT_RESTORED);
    // In a live run this event would end a pause caused by minimising. Here the host must stay
    // paused and the list must gain no "resume".
    SDL_PushEvent(&restored);
    other.PumpEvents(*world);
    EXPECT_EQ(recorder->calls, c.calls);
    EXPECT_FALSE(other.running());
    EXPECT_TRUE(other.paused());
  }
}

TEST_F(DesktopHostTest, WritesAScreenshotOfTheNextFrameOnly) {
  const std::string path = dir + "/frame.png";
  host->CaptureNextFrame(path);
  world->Step(1.0 / 60);
  EXPECT_TRUE(host->captureWritten());
  EXPECT_TRUE(std::filesystem::exists(path));
  // With the first picture deleted, a file at this path after the next step could only be a second
  // capture.
  std::filesystem::remove(path);
  world->Step(1.0 / 60);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A notice is drawn over the game as a dark red strip with light text, where the frame without
// the notice shows only the clear colour.
TEST_F(DesktopHostTest, DrawsANoticeOverEverythingWhileItIsUp) {
  const std::string path = dir + "/notice.png";
  const engine::ScreenInfo screen = host->screen();
  const engine::Rect strip = render::LayOutNotice(screen.width, screen.height).panel;
  // The panel is measured from the bottom of the screen and picture rows from the top. On a
  // 960-high screen, a panel at y 800 with height 100 would have its middle at row 960 - 850 =
  // 110.
  const int row = screen.height - int(strip.y + strip.height * 0.5f);
  // Captures one frame and reads it back. Both calls write to the same path, so each picture is
  // loaded before the next capture replaces it.
  auto frame = [&] {
    host->CaptureNextFrame(path);
    world->Step(1.0 / 60);
    return testing_png::Load(path);
  };
  const testing_png::Picture before = frame();
  // The sample points are computed from the screen size, so a picture of another size would make
  // the checks below meaningless.
  ASSERT_EQ(before.width, screen.width);
  EXPECT_LT(before.At(int(strip.x + 4), row).x, 0.05f);

  host->ShowNotice("Progress cannot be saved: writing the temp file failed");
  EXPECT_TRUE(host->notice().Visible());
  const testing_png::Picture after = frame();
  ASSERT_EQ(after.width, screen.width);
  // Samples four pixels in from the panel's left edge at mid-height, to hit plain background. High
  // red with low green tells the dark red strip from light text.
  const glm::vec3 edge = after.At(int(strip.x + 4), row);
  EXPECT_GT(edge.x, 0.25f);
  EXPECT_LT(edge.y, 0.15f);
  // Light pixels are counted by their green value, which is low in the red panel and high in the
  // text.
  int light = 0;
  // The panel's upper edge as a picture row: with the same y 800 and height 100, 960 - 900 = 60,
  // and the loop runs down to row 159.
  const int top = screen.height - int(strip.y + strip.height);
  for (int y = top; y < top + int(strip.height); ++y) {
    for (int x = int(strip.x); x < int(strip.x + strip.width); ++x) light += after.At(x, y).y > 0.6f ? 1 : 0;
  }
  EXPECT_GT(light, 100) << "no text in the strip";
}

// The frame is multisampled and resolved before it is read: the slanted edge of a flat red card
// on a dark background leaves a band of in-between colours in the screenshot, where a frame drawn
// without anti-aliasing has only the two colours and a staircase.
TEST(DesktopHostMultisample, ScreenshotsHaveSmoothEdges) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char pattern[] = "/tmp/ringside-msaa-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Passes the host's layer calls on to the real scene renderer. The fixture opens its host with
  // no layers, so this test builds its own and adds the layer before Open.
  class SceneLayer final : public DesktopHost::Layer {
   public:
    bool Init() override { return renderer.Init(); }
    void Draw(engine::World& world, int width, int height) override { renderer.Draw(world, width, height); }
    render::SceneRenderer renderer;
  };
  DesktopHost::Config config;
  config.dataPath = dir;
  config.allowOffscreen = true;
  auto host = std::make_unique<DesktopHost>(config);
  host->AddLayer(std::make_unique<SceneLayer>());
  ASSERT_EQ(host->Open(), DesktopHost::OpenResult::Ok) << host->error();
  engine::MemoryFileSystem files;
  engine::World::Settings settings;
  settings.fileSystem = &files;
  settings.dataPath = "/data";
  settings.consoleLog = false;
  auto world = std::make_unique<engine::World>(*host, settings);
  world->MakeCurrent();
  engine::GameObject* eye = world->CreateGameObject("Main Camera");
  eye->SetTag("MainCamera");
  // A black background keeps red at zero outside the card, so the red value alone shows how much
  // of a pixel the card covers.
  eye->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
  engine::GameObject* card = world->CreateGameObject("Card");
  card->transform().SetPosition({0, 0, 3});
  // The tilt makes the edges cross pixels at an angle. An upright card's edges could line up with
  // the pixel grid and leave nothing to blend.
  card->transform().SetLocalEulerAngles({0, 0, 30});
  card->transform().SetLocalScale({1.2f, 1.2f, 0.02f});
  auto* mesh = card->AddComponent<engine::MeshRenderer>();
  mesh->color = {0.9f, 0.0f, 0.0f, 1};

  const std::string path = dir + "/edge.png";
  host->CaptureNextFrame(path);
  world->Step(1.0 / 60);
  const testing_png::Picture picture = testing_png::Load(path);
  ASSERT_GT(picture.width, 0);
  int red = 0, between = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const glm::vec3 c = picture.At(x, y);
      // The two counts overlap: a red value of 0.55 adds to both. They answer separate questions,
      // whether the card was drawn at all and whether its edges are soft, so they need not add up.
      if (c.x > 0.5f) ++red;
      // Darker than the card's face (about 0.7) but clearly not the background: part of a pixel.
      if (c.x > 0.05f && c.x < 0.6f) ++between;
    }
  }
  EXPECT_GT(red, 10000) << "the card is there";
  EXPECT_GT(between, 300) << "its edges are blended";

  // Same order as the fixture's TearDown, done by hand because this test has no fixture.
  world.reset();
  engine::World::ClearCurrent();
  host.reset();
  std::filesystem::remove_all(dir);
}

// Mesa's CPU rasterisers are told from GPU drivers by their renderer strings.
TEST(DesktopHostMultisample, KnowsTheSoftwareRasterizers) {
  // The radeonsi row mentions LLVM and is still a GPU, so that word cannot decide the answer. In
  // the ANGLE row the telling name sits deep inside the string, and an empty string counts as not
  // software.
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopHost::SoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

// A run that only wants pictures draws only the frames it captures; the layers are still told of
// every other frame (without drawing it), and the captured one is whole.
TEST(DesktopHostCapturesOnly, DrawsOnlyTheCapturedFramesAndLetsTheLayersSeeTheRest) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char pattern[] = "/tmp/ringside-captures-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Kept outside the layer because the host takes ownership of the layer. Declared before the
  // host, so the layer's reference stays valid for the host's whole life.
  struct Counts {
    int drawn = 0, skipped = 0;
  } counts;
  class CountingLayer final : public DesktopHost::Layer {
   public:
    explicit CountingLayer(Counts& counts) : counts_(counts) {}
    bool Init() override { return true; }
    void Draw(engine::World&, int, int) override {
      ++counts_.drawn;
      // Paints the whole frame blue, a mark the test can look for in the saved picture.
      glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    void Skip(engine::World&, int, int) override { ++counts_.skipped; }

   private:
    Counts& counts_;
  };
  DesktopHost::Config config;
  config.dataPath = dir;
  config.allowOffscreen = true;
  config.drawsCapturesOnly = true;
  auto host = std::make_unique<DesktopHost>(config);
  host->AddLayer(std::make_unique<CountingLayer>(counts));
  ASSERT_EQ(host->Open(), DesktopHost::OpenResult::Ok) << host->error();
  engine::MemoryFileSystem files;
  engine::World::Settings settings;
  settings.fileSystem = &files;
  settings.dataPath = "/data";
  settings.consoleLog = false;
  auto world = std::make_unique<engine::World>(*host, settings);
  world->MakeCurrent();

  const std::string path = dir + "/third.png";
  world->Step(1.0 / 60);
  world->Step(1.0 / 60);
  host->CaptureNextFrame(path);
  world->Step(1.0 / 60);
  world->Step(1.0 / 60);
  // Of four steps, the capture is requested before the third, so steps one, two and four are
  // skipped and one frame is drawn.
  EXPECT_EQ(counts.drawn, 1);
  EXPECT_EQ(counts.skipped, 3);
  // Asked after the uncaptured fourth step, so the result of the third must still be reported.
  ASSERT_TRUE(host->captureWritten());
  const testing_png::Picture picture = testing_png::Load(path);
  ASSERT_GT(picture.width, 0);
  EXPECT_GT(picture.At(picture.width / 2, picture.height / 2).z, 0.9f) << "the layer drew the captured frame";

  world.reset();
  engine::World::ClearCurrent();
  host.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A run that must not leave the game (a screenshot, a test) logs the URL the game asked for.
TEST(DesktopHostUrls, ARunThatOpensNoUrlsLogsTheUrlInstead) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char pattern[] = "/tmp/ringside-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  DesktopHost::Config config;
  config.dataPath = pattern;
  config.allowOffscreen = true;
  config.opensUrls = false;
  // This host is not opened: asking for a URL needs the host object and a current World, but no
  // window.
  DesktopHost host(config);
  engine::MemoryFileSystem files;
  engine::World::Settings settings;
  settings.fileSystem = &files;
  settings.dataPath = "/data";
  settings.consoleLog = false;
  {
    // The inner scope ends the log capture first and then the World, both before ClearCurrent and
    // while the host still exists.
    engine::World world(host, settings);
    world.MakeCurrent();
    engine::testing::LogCapture log(world);
    // The call still returns true, so game code takes the same path as when a URL really opens,
    // and the log is the only trace. OpenURL is static, which is why the World is made current
    // first.
    EXPECT_TRUE(engine::Application::OpenURL("market://details?id=com.ringside.game"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "OpenURL: market://details?id=com.ringside.game is not opened in this run"));
  }
  engine::World::ClearCurrent();
  std::filesystem::remove_all(pattern);
}

}  // namespace
