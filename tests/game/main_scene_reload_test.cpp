// The main scene builds only the arena its level shows: a root per environment, the shown one
// built, the others empty until something shows them; a reload for the next level tears the old
// scene down and builds the new level's arena. The store's showroom waits for the store to open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/light.hpp"
#include "engine/prefs.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"
#include "game/arena/fighter_looks.hpp"
#include "game/match/level_manager.hpp"
#include "game/match/store_manager.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using engine::GameObject;
using engine::testing::TestWorld;

// The environments' roots, by their index.
std::vector<GameObject*> EnvironmentRoots(engine::World& world) {
  std::vector<GameObject*> roots;
  for (GameObject* go : world.gameObjects()) {
    if (!go->transform().parent() && go->name().rfind("Environment", 0) == 0) roots.push_back(go);
  }
  std::sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) { return a->name() < b->name(); });
  return roots;
}

// Only the environment `shown` has its arena, and it alone shows; one key light in the scene.
void ExpectOnlyArena(engine::World& world, std::size_t shown) {
  const std::size_t count = FighterLooks::Load().environments.size();
  std::vector<GameObject*> roots = EnvironmentRoots(world);
  ASSERT_EQ(roots.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(roots[i]->name());
    EXPECT_EQ(roots[i]->activeSelf(), i == shown);
    EXPECT_EQ(roots[i]->transform().childCount() > 0, i == shown);
  }
  EXPECT_NE(roots[shown]->transform().Find("KeyLight"), nullptr);
  EXPECT_EQ(engine::Light::instances(world).size(), 1u);
}

void LoadMainAtLevel(TestWorld& tw, int level) {
  MainScene::Register(tw.world());
  engine::Prefs::SetInt("Level", level);
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
}

TEST(MainSceneArenas, ALoadBuildsOnlyTheArenaItsLevelShows) {
  const int count = int(FighterLooks::Load().environments.size());
  ASSERT_GE(count, 2);
  for (int level : {0, 1, count + 1, 2 * count - 1}) {
    SCOPED_TRACE("level index " + std::to_string(level));
    TestWorld tw;
    LoadMainAtLevel(tw, level);
    ExpectOnlyArena(tw.world(), std::size_t(level % count));
  }
}

TEST(MainSceneArenas, AReloadForTheNextLevelShowsOnlyThatLevelsArena) {
  TestWorld tw;
  LoadMainAtLevel(tw, 0);
  ASSERT_NO_FATAL_FAILURE(ExpectOnlyArena(tw.world(), 0));
  LevelManager::Instance()->NextLevel(1);
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);
  ExpectOnlyArena(tw.world(), 1);
  EXPECT_EQ(LevelManager::Instance()->levelIndex, 1);
}

TEST(MainSceneArenas, AnEnvironmentShownLaterIsBuiltWhenItIsShown) {
  TestWorld tw;
  LoadMainAtLevel(tw, 0);
  std::vector<GameObject*> roots = EnvironmentRoots(tw.world());
  ASSERT_GE(roots.size(), 2u);
  GameObject* other = roots.back();
  ASSERT_EQ(other->transform().childCount(), 0);
  other->SetActive(true);
  EXPECT_NE(other->transform().Find("KeyLight"), nullptr);
  EXPECT_NE(other->transform().Find("Spectator0"), nullptr);
  tw.StepFrames(2);
  EXPECT_EQ(engine::Light::instances(tw.world()).size(), 2u);
}

TEST(MainSceneStore, TheShowroomIsBuiltWhenTheStoreFirstOpens) {
  TestWorld tw;
  LoadMainAtLevel(tw, 0);
  StoreManager* store = StoreManager::Instance();
  ASSERT_TRUE(store && store->storeStage);
  engine::Transform& stage = store->storeStage->transform();
  EXPECT_EQ(stage.Find("Floor"), nullptr);
  store->OpenStorePanel();
  ASSERT_TRUE(store->storeStage->activeInHierarchy());
  EXPECT_NE(stage.Find("Floor"), nullptr);
  const std::string lastPanel = "Panel" + std::to_string(store->characters.size() - 1);
  EXPECT_NE(stage.Find(lastPanel), nullptr);
}

}  // namespace
