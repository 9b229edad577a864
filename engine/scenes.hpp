// Scenes: the scene list of one World and the loading of scenes. Builders are registered by build
// index and name; loading one destroys the objects of the active scene (those kept with
// DontDestroyOnLoad stay), raises sceneUnloaded, builds the new scene and raises sceneLoaded. Loads
// asked for during a frame happen at the start of the next one. Game code uses the SceneManager
// facade; the World owns this.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/event.hpp"

namespace engine {

class World;

struct Scene {
  int handle = 0;      // unique per load; 0 is no scene
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return handle != 0; }
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

// The progress of LoadSceneAsync. progress runs from 0 to 0.9 while loading and holds there while
// allowSceneActivation is false; the scene is then activated at the start of a frame, progress
// becomes 1 and isDone true.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class Scenes;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
};

class Scenes {
 public:
  using Builder = std::function<void(World&)>;
  // Handle of the scene that objects kept across loads belong to.
  static constexpr int kDontDestroyOnLoad = -1;

  explicit Scenes(World& world);

  // Adds the scene `name` at `buildIndex`; its builder makes the scene's objects.
  void Register(int buildIndex, std::string name, Builder builder);
  // Replaces the active scene at the start of the next frame. An unknown index is an error line.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  const Scene& activeScene() const { return active_; }
  int sceneCountInBuildSettings() const { return int(builders_.size()); }

  // Raised after a scene's objects were destroyed, with that scene.
  Event<void(const Scene&), Scenes> sceneUnloaded;
  // Raised after a scene was built, with the new scene.
  Event<void(const Scene&), Scenes> sceneLoaded;

  // Frame phases, called by the World.
  void ProcessPendingLoad();
  void AdvanceAsync();

 private:
  struct Entry {
    std::string name;
    Builder builder;
  };
  void Load(int buildIndex);

  World& world_;
  std::map<int, Entry> builders_;
  Scene active_;
  int nextHandle_ = 2;
  int pending_ = -1;
  std::shared_ptr<AsyncOperation> async_;
};

// The facade over the current World's scenes, named as game code expects.
class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene GetActiveScene();
  static Sink<void(const Scene&)>& sceneUnloaded();
  static Sink<void(const Scene&)>& sceneLoaded();
};

}  // namespace engine
