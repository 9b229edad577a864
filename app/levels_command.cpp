/*
 * Prints a table of level values by running the game's own LevelManager inside a small headless
 * World. The optional overrides file is read first and served by a parameter provider that falls
 * back to the built-in values; the loaded level table is then applied to the manager, which
 * rebuilds one level slot for each index in the range. Every failure returns 1 before the table's
 * header is printed, so a printed table is a whole one.
 */
#include "app/levels_command.hpp"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/services/base_remote_config_provider.hpp"
#include "framework/services/service_provider.hpp"
#include "game/content/content.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/level_table.hpp"
#include "game/services/game_parameters.hpp"

namespace {

// Answers the overrides first and the built-in table after, as the remote-backed provider does
// with the service's values: an empty override never replaces a default.
class OverrideProvider final : public Pylon::BaseRemoteConfigProvider {
 public:
  // The transparent comparator lets GetParameter look up a string_view without first building a
  // std::string.
  std::map<std::string, std::string, std::less<>> overrides;

  std::optional<std::string> GetParameter(std::string_view key) override {
    auto it = overrides.find(key);
    if (it != overrides.end() && !it->second.empty()) return it->second;
    return BaseRemoteConfigProvider::GetParameter(key);
  }
};

// The overrides in the file at `path`, or nothing after an error line.
std::optional<std::map<std::string, std::string, std::less<>>> ReadOverrides(const std::string& path) {
  // Read from the real disk, because the World's own file system is the in-memory one and does not
  // hold the user's file.
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error("levels: could not read the remote parameters file " + path);
    return std::nullopt;
  }
  std::optional<nlohmann::json> doc = content::Parse(*text, path);
  if (!doc) return std::nullopt;
  if (!doc->is_object()) {
    engine::Log::Error("levels: " + path + " must hold one JSON object of parameter names and values");
    return std::nullopt;
  }
  std::map<std::string, std::string, std::less<>> overrides;
  for (const auto& [key, value] : doc->items()) {
    if (value.is_string()) {
      overrides[key] = value.get<std::string>();
    } else if (value.is_number()) {
      // The service holds text; a number typed without quotes means the same text.
      overrides[key] = value.dump();
    } else {
      // One value of another kind, such as true, null or a nested object, rejects the whole file,
      // so the table is not built from half of the overrides.
      engine::Log::Error("levels: " + path + ": \"" + key + "\" must be a text value");
      return std::nullopt;
    }
    if (!GameParameters::BuiltIn(key)) {
      engine::Log::Warning("levels: \"" + key + "\" is not a parameter the game knows; it changes nothing");
    }
  }
  return overrides;
}

}  // namespace

int RunLevelsCommand(int from, int to, const std::string& remoteConfigFile) {
  if (from < 0 || to < from) {
    engine::Log::Error(fmt::format("levels: the range {} to {} is not a range of level indexes", from, to));
    return 1;
  }

  // Declared before the World, which is given pointers to them, so both the files and the host
  // outlive it.
  engine::MemoryFileSystem files;
  engine::HeadlessHost host;
  engine::World::Settings settings;
  settings.dataPath = "/data";
  settings.fileSystem = &files;
  settings.seed = 1;
  engine::World world(host, settings);
  engine::WorldScope scope(world);

  std::map<std::string, std::string, std::less<>> overrides;
  if (!remoteConfigFile.empty()) {
    auto read = ReadOverrides(remoteConfigFile);
    if (!read) return 1;
    overrides = std::move(*read);
  }
  std::optional<LevelTable> table = LevelTable::Load();
  if (!table) return 1;

  LevelManager* manager = world.Build([&] {
    engine::GameObject* services = world.CreateGameObject("Services");
    auto* root = services->AddComponent<Pylon::ServiceProvider>();
    auto* provider = services->AddComponent<OverrideProvider>();
    provider->overrides = overrides;
    root->_remoteConfig = provider;

    // A stand-in look and ring, so the creation step runs as it does in the main scene.
    engine::GameObject* look = world.CreateGameObject("Bot Look");
    engine::GameObject* ring = world.CreateGameObject("Ring");
    auto* levels = world.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
    table->ApplyTo(*levels);
    levels->characters = {look};
    levels->enemyImages = {""};
    levels->envs = {ring};
    return levels;
  });

  int testLevel = GameParameters::GetInt("test_level");
  if (testLevel != -1) {
    fmt::print("test_level is {}: every match would play level index {}\n", testLevel, testLevel);
  }
  fmt::print("{:>6} {:>6} {:>12} {:>12} {:>6} {:>10}\n", "index", "shown", "health", "power", "speed", "reward");
  // A copy, since the loop overwrites the manager's slot 0; front() needs the table to hold at
  // least one level.
  const Level authored = table->levels.front();
  for (int n = from; n <= to; ++n) {
    // Each index starts from the authored level again, so row 6 does not build on the values row 5
    // left in the slot.
    manager->levels[0] = authored;
    manager->BuildLevel(n);
    const Level& level = manager->levels[0];
    // Widened before adding one: index 2147483647 is shown as 2147483648 instead of overflowing
    // int.
    fmt::print("{:>6} {:>6} {:>12} {:>12} {:>6.3f} {:>10}\n", n, static_cast<int64_t>(n) + 1, level.enemyHealth,
               level.enemyPowerMultiplier, level.speed, level.coin);
    // Leaves before ++n: with `to` at 2147483647 the loop's own test could never fail, and the
    // increment would overflow.
    if (n == to) break;  // `to` may be the largest int
  }
  return 0;
}
