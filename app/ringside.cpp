// ringside: the game's executable. Until the match and the desktop window arrive it runs a short
// headless exhibition on the engine — two fighters trading jabs on routines, a slow-motion finish,
// a scene reload — and prints what happened, so `make play` shows the engine working end to end.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <string>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/ref.hpp"
#include "engine/scenes.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "app/levels_command.hpp"

namespace {

std::string DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ringside";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ringside";
  return "ringside-data";
}

// Steps towards the other fighter and back, jabbing on a timer; a jab may land.
class Sparrer : public engine::Component {
 public:
  std::string displayName;
  engine::Ref<Sparrer> opponent;
  int health = 100;
  int landed = 0;

  void Start() override { StartRoutine(Jab()); }

  void Update() override {
    // A gentle bob so the fighters are never still.
    glm::vec3 p = transform().localPosition();
    p.y = 0.05f * std::sin(engine::Time::time() * 4.0f);
    transform().SetLocalPosition(p);
  }

  engine::Routine Jab() {
    while (health > 0) {
      co_await engine::WaitSeconds{engine::Random::Range(0.4f, 0.9f)};
      Sparrer* other = opponent.Get();
      if (!other || other->health <= 0) co_return;
      if (engine::Random::Range(0, 100) < 45) {
        int damage = engine::Random::Range(8, 19);
        other->health = std::max(0, other->health - damage);
        ++landed;
        if (other->health == 0) {
          engine::Log::Info(fmt::format("{} lands the final blow on {}", displayName, other->displayName));
          co_await SlowMotionFinish();
        }
      }
    }
  }

  engine::Routine SlowMotionFinish() {
    engine::Time::SetTimeScale(0.2f);
    co_await engine::WaitRealSeconds{1.0f};
    engine::Time::SetTimeScale(1.0f);
  }
};

void BuildRing(engine::World& world) {
  auto* red = world.CreateGameObject("Red")->AddComponent<Sparrer>();
  auto* blue = world.CreateGameObject("Blue")->AddComponent<Sparrer>();
  red->displayName = "Red";
  blue->displayName = "Blue";
  red->transform().SetPosition({-0.6f, 0, 0});
  blue->transform().SetPosition({0.6f, 0, 0});
  blue->transform().SetEulerAngles({0, 180, 0});
  red->opponent = blue;
  blue->opponent = red;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Ringside: a turn-by-turn boxing game"};
  int frames = 1800;
  double step = 1.0 / 60.0;
  int seed = 0;
  std::string dataPath = DefaultDataPath();
  app.add_option("--demo-frames", frames, "Frames of the headless exhibition to run")->check(CLI::Range(1, 1000000));
  app.add_option("--step", step, "Seconds per frame of the headless clock")->check(CLI::Range(0.001, 1.0));
  app.add_option("--seed", seed, "Random seed (0 picks one)");
  app.add_option("--data-dir", dataPath, "Folder for preferences and saves");
  int levelsFrom = 0;
  int levelsTo = 40;
  std::string levelsRemote;
  CLI::App* levels = app.add_subcommand("levels", "Print the level curve: bot health and power, needle speed, reward");
  levels->add_option("--from", levelsFrom, "First level index");
  levels->add_option("--to", levelsTo, "Last level index");
  levels->add_option("--remote-config", levelsRemote, "JSON file of parameter overrides");
  CLI11_PARSE(app, argc, argv);
  if (*levels) return RunLevelsCommand(levelsFrom, levelsTo, levelsRemote);

  engine::FileSystem::Disk().CreateDirectories(dataPath);
  engine::HeadlessHost host(step);
  host.SetDataPath(dataPath);
  engine::World::Settings settings;
  settings.seed = seed;
  engine::World world(host, settings);
  world.MakeCurrent();

  int runs = engine::Prefs::GetInt("demo.runs") + 1;
  engine::Prefs::SetInt("demo.runs", runs);
  engine::Log::Info(fmt::format("Ringside exhibition #{} (data in {})", runs, dataPath));

  world.scenes().Register(0, "Ring", BuildRing);
  world.scenes().LoadScene(0);
  int bouts = 0;
  for (int i = 0; i < frames && !world.quitRequested(); ++i) {
    world.Step();
    auto* red = world.gameObjects().empty() ? nullptr : world.gameObjects()[0]->GetComponent<Sparrer>();
    auto* blue = world.gameObjects().size() < 2 ? nullptr : world.gameObjects()[1]->GetComponent<Sparrer>();
    if (red && blue && (red->health == 0 || blue->health == 0) && engine::Time::timeScale() == 1.0f) {
      Sparrer* winner = red->health > 0 ? red : blue;
      engine::Log::Info(fmt::format("Bout {}: {} wins with {} jabs landed at {:.1f} s", ++bouts, winner->displayName,
                                    winner->landed, engine::Time::time()));
      world.scenes().LoadScene(0);  // a fresh ring for the next bout
    }
  }
  world.NotifyQuit();
  engine::Log::Info(fmt::format("{} frames, {} bouts, {:.1f} s of game time", engine::Time::frameCount(), bouts,
                                engine::Time::time()));
  return 0;
}
