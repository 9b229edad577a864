/*
 * Answers each static call from the World that is current at that moment and caches nothing here.
 * Setters write one field of that World's screen settings and then pass them to its host; the
 * matching getters read the stored field back, not the host.
 */
#include "engine/application.hpp"

#include "engine/world.hpp"

namespace engine {

namespace {
World& W() { return World::Require(); }
// Application and Screen share one settings object, so the host gets frame rate, vsync and sleep
// timeout together; a setter must store its value before calling this.
void Apply() { W().host().ApplyScreenSettings(W().screenSettings()); }
}  // namespace

int Application::targetFrameRate() { return W().screenSettings().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
  W().screenSettings().targetFrameRate = framesPerSecond;
  Apply();
}
int Application::vSyncCount() { return W().screenSettings().vSyncCount; }
void Application::SetVSyncCount(int count) {
  W().screenSettings().vSyncCount = count;
  Apply();
}
bool Application::OpenURL(std::string_view url) { return W().host().OpenURL(url); }
std::string Application::deviceModel() { return W().host().deviceModel(); }
std::string Application::identifier() { return W().settings().applicationId; }
bool Application::isDebugBuild() { return W().settings().debugBuild; }
std::string Application::persistentDataPath() { return W().dataPath(); }
void Application::Quit() { W().RequestQuit(); }

int Screen::width() { return W().host().screen().width; }
int Screen::height() { return W().host().screen().height; }
float Screen::dpi() { return W().host().screen().dpi; }
int Screen::sleepTimeout() { return W().screenSettings().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) {
  W().screenSettings().sleepTimeout = timeout;
  Apply();
}

}  // namespace engine
