/*
 * Turns scene requests into loads that run when the World calls ProcessPendingLoad. A plain
 * request only records a build index in pending_, where a later one overwrites it; Load then swaps
 * the objects and raises the events. An asynchronous request ends in the same slot, but
 * AdvanceAsync raises its progress first and fills pending_ itself.
 */
#include "engine/scenes.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

Scenes::Scenes(World& world) : world_(world) {
  // Objects made before any scene is loaded (tests, tools) live in an untitled scene.
  active_ = Scene{1, -1, ""};
}

void Scenes::Register(int buildIndex, std::string name, Builder builder) {
  builders_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void Scenes::LoadScene(int buildIndex) {
  if (!builders_.count(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " could not be loaded: it is not registered");
    return;
  }
  pending_ = buildIndex;
}

void Scenes::LoadScene(std::string_view name) {
  // The map runs in ascending index order, so of two scenes sharing a name the lower index is
  // loaded.
  for (const auto& [index, entry] : builders_) {
    if (entry.name == name) {
      pending_ = index;
      return;
    }
  }
  Log::Error("Scene '" + std::string(name) + "' could not be loaded: it is not registered");
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  if (!builders_.count(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " could not be loaded: it is not registered");
    // Done at once, with progress still 0, so a caller waiting on isDone does not wait forever.
    op->done_ = true;
    return op;
  }
  async_ = op;
  return op;
}

void Scenes::ProcessPendingLoad() {
  if (pending_ < 0) return;
  // Cleared before Load runs, so a load requested by a builder or an event handler stays pending
  // for the next call.
  int index = std::exchange(pending_, -1);
  Load(index);
  if (async_ && async_->buildIndex_ == index && async_->progress_ >= 0.9f) {
    async_->progress_ = 1;
    async_->done_ = true;
    async_.reset();
  }
}

void Scenes::AdvanceAsync() {
  if (!async_ || pending_ >= 0) return;
  // Loading takes a couple of frames, as it would reading a real scene from storage.
  async_->progress_ = std::min(0.9f, async_->progress_ + 0.45f);
  // Progress goes 0, 0.45, 0.9 over two calls, then holds until allowSceneActivation is true.
  if (async_->progress_ >= 0.9f && async_->allowSceneActivation) pending_ = async_->buildIndex_;
}

void Scenes::Load(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) return;
  Scene old = active_;
  std::vector<ObjectId> roots;
  for (GameObject* go : world_.gameObjects()) {
    if (!go->transform().parent() && go->scene_ != kDontDestroyOnLoad) roots.push_back(go->id());
  }
  world_.DestroyNow(roots);
  sceneUnloaded.Invoke(old);

  // Set after sceneUnloaded and before the build: unload handlers still see the old scene as
  // active, the builder sees the new one.
  active_ = Scene{nextHandle_++, buildIndex, it->second.name};
  Builder builder = it->second.builder;  // a builder may register scenes
  world_.Build([&] { builder(world_); });
  sceneLoaded.Invoke(active_);
}

void SceneManager::LoadScene(int buildIndex) { World::Require().scenes().LoadScene(buildIndex); }
void SceneManager::LoadScene(std::string_view name) { World::Require().scenes().LoadScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return World::Require().scenes().LoadSceneAsync(buildIndex);
}
Scene SceneManager::GetActiveScene() { return World::Require().scenes().activeScene(); }
Sink<void(const Scene&)>& SceneManager::sceneUnloaded() { return World::Require().scenes().sceneUnloaded; }
Sink<void(const Scene&)>& SceneManager::sceneLoaded() { return World::Require().scenes().sceneLoaded; }

}  // namespace engine
