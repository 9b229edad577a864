// OverlayWorld: a small World of its own for a screen the host draws over the game (the ad video,
// the save notice), built of a canvas of images and texts the UI renderer draws. It lives on a
// memory file system and a headless host, so it reads and writes nothing, and it is current only
// while it is changed or drawn: the game's World stays the current one otherwise. The overlays'
// scenes derive from it.
#pragma once

#include <memory>
#include <string>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/headless_host.hpp"
#include "engine/rect_transform.hpp"
#include "engine/world.hpp"

namespace render {

struct OverlayWorld {
  engine::MemoryFileSystem files;
  engine::HeadlessHost host;
  std::unique_ptr<engine::World> world;

  // `dataPath` only names the World's (memory) data folder.
  explicit OverlayWorld(const std::string& dataPath) {
    engine::World::Settings settings;
    settings.fileSystem = &files;
    settings.dataPath = dataPath;
    settings.consoleLog = false;
    settings.seed = 1;
    world = std::make_unique<engine::World>(host, settings);
  }
  OverlayWorld(const OverlayWorld&) = delete;
  OverlayWorld& operator=(const OverlayWorld&) = delete;

  ~OverlayWorld() {
    // The World's objects go with it current, as its destructor expects; then the previous one
    // is current again.
    engine::WorldScope scope(*world);
    world.reset();
  }

  // A child of `parent` laid out from its bottom-left corner, in pixels.
  engine::GameObject& Child(engine::GameObject& parent, const char* name) {
    engine::GameObject* go = world->CreateGameObject(name, &parent);
    auto& rect = engine::RectTransform::Require(*go);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    return *go;
  }
};

}  // namespace render
