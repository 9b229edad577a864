// TestWorld: a World on a headless host with an in-memory file system, current on this thread for
// the fixture's lifetime. Tests step it frame by frame and drive the pointer like a player would.
#pragma once

#include <functional>
#include <glm/vec2.hpp>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/headless_host.hpp"
#include "engine/world.hpp"

namespace engine::testing {

class TestWorld {
 public:
  // settings.fileSystem and dataPath default to the fixture's memory files and "/data".
  explicit TestWorld(World::Settings settings = DefaultSettings());
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  static World::Settings DefaultSettings();

  World& world() { return *world_; }
  HeadlessHost& host() { return host_; }
  MemoryFileSystem& files() { return files_; }

  // Runs `frames` frames of the host's fixed step.
  void StepFrames(int frames = 1);
  // Runs frames until at least `seconds` of real time have passed.
  void StepSeconds(double seconds);
  // Runs frames until `predicate` holds (checked before each frame); false if `maxFrames` ran out.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 10000);

  GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr) {
    return world_->CreateGameObject(std::move(name), parent);
  }

  // Pointer helpers; positions in screen pixels from the bottom left. Each queues events for the
  // next frame; Tap presses, runs a frame, releases and runs another.
  void PointerDown(glm::vec2 position);
  void PointerMove(glm::vec2 position);
  void PointerUp(glm::vec2 position);
  void Tap(glm::vec2 position);
  // Presses, holds for `seconds` of frames, releases and runs the release frame.
  void Hold(glm::vec2 position, double seconds);

 private:
  MemoryFileSystem files_;
  HeadlessHost host_;
  std::unique_ptr<World> world_;
  World* previous_;
};

}  // namespace engine::testing
