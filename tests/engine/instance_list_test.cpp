// The per-World lists of every renderer (MeshRenderer here; Light, Camera, ParticleSystem and
// TextMesh keep theirs the same way): a destroyed one leaves at once, the rest stay in creation
// order through any pattern of removals, and a long teardown leaves nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/objects.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::testing::TestWorld;

std::vector<MeshRenderer*> MakeRenderers(engine::World& world, int count) {
  std::vector<MeshRenderer*> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(world.CreateGameObject("Shape" + std::to_string(i))->AddComponent<MeshRenderer>());
  }
  return made;
}

TEST(InstanceList, SurvivorsKeepCreationOrderThroughEveryPatternOfRemovals) {
  // Each pattern destroys the renderers whose index passes `gone`, in the order given, so the
  // holes are closed (half the list gone) at different points of the removals.
  struct Case {
    const char* name;
    int count;
    bool (*gone)(int);
    bool backwards;
  };
  const Case cases[] = {
      {"every other", 9, [](int i) { return i % 2 == 1; }, false},
      {"the first half", 10, [](int i) { return i < 5; }, false},
      {"all but the last", 7, [](int i) { return i < 6; }, true},
      {"two in three", 30, [](int i) { return i % 3 != 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld tw;
    std::vector<MeshRenderer*> made = MakeRenderers(tw.world(), c.count);
    std::vector<MeshRenderer*> kept;
    for (int k = 0; k < c.count; ++k) {
      const int i = c.backwards ? c.count - 1 - k : k;
      if (c.gone(i)) engine::Objects::DestroyImmediate(&made[std::size_t(i)]->gameObject());
    }
    for (int i = 0; i < c.count; ++i) {
      if (!c.gone(i)) kept.push_back(made[std::size_t(i)]);
    }
    EXPECT_EQ(MeshRenderer::instances(tw.world()), kept);

    // One made afterwards comes last, and the survivors still leave cleanly.
    MeshRenderer* late = tw.world().CreateGameObject("Late")->AddComponent<MeshRenderer>();
    kept.push_back(late);
    EXPECT_EQ(MeshRenderer::instances(tw.world()), kept);
    for (MeshRenderer* r : kept) engine::Objects::DestroyImmediate(&r->gameObject());
    EXPECT_TRUE(MeshRenderer::instances(tw.world()).empty());
  }
}

TEST(InstanceList, ADeepHierarchyTornDownAtTheEndOfAFrameLeavesNoRenderer) {
  TestWorld tw;
  GameObject* root = tw.world().CreateGameObject("Root");
  for (int i = 0; i < 200; ++i) {
    GameObject* child = tw.world().CreateGameObject("Child" + std::to_string(i), root);
    child->AddComponent<MeshRenderer>();
    tw.world().CreateGameObject("Grandchild", child)->AddComponent<MeshRenderer>();
  }
  MeshRenderer* other = tw.world().CreateGameObject("Other")->AddComponent<MeshRenderer>();
  ASSERT_EQ(MeshRenderer::instances(tw.world()).size(), 401u);
  engine::Objects::Destroy(root);
  tw.StepFrames(1);
  EXPECT_EQ(MeshRenderer::instances(tw.world()), std::vector<MeshRenderer*>{other});
}

}  // namespace
