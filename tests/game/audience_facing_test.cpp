// A spectator keeps facing the ring: it skips the turn on frames when nothing moved, so each thing
// the turn depends on must bring it back; and its animator culls the pose while undrawn.
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/animator.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/testing/test_world.hpp"
#include "game/arena/audience_controller.hpp"

namespace {

using engine::GameObject;
using engine::testing::TestWorld;

TEST(AudienceFacing, TurnsAgainWhenAnythingItsTurnDependsOnMoves) {
  struct Case {
    const char* what;
    std::function<void(GameObject& stand, GameObject& fan, GameObject& ring)> move;
  };
  // Each case changes one thing, by enough that an old heading fails. Moving the ring from x = 2
  // to x = 3 is the smallest change, and keeping the old heading would give a dot product of about
  // 0.994, well under the tolerance.
  const Case cases[] = {
      {"the ring's centre", [](GameObject&, GameObject&, GameObject& ring) { ring.transform().SetPosition({3, 1, 0}); }},
      {"the spectator", [](GameObject&, GameObject& fan, GameObject&) { fan.transform().SetLocalPosition({2, 0, -8}); }},
      {"the stand it sits on", [](GameObject& stand, GameObject&, GameObject&) { stand.transform().SetEulerAngles({0, 30, 0}); }},
      {"its own rotation, set by someone else",
       [](GameObject&, GameObject& fan, GameObject&) { fan.transform().SetLocalEulerAngles({0, 90, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    GameObject* ring = tw.Create("RingCentre");
    // The target is one unit higher than the spectator, so the turn must tilt as well. Turning
    // about the vertical alone would give only 8.246 / 8.307, about 0.993.
    ring->transform().SetPosition({2, 1, 0});
    GameObject* stand = tw.Create("Stand");
    GameObject* fan = nullptr;
    engine::Animator* anim = nullptr;
    tw.world().Build([&] {
      // As a child of the stand, the spectator moves and turns in the world when the stand
      // rotates, though its local values stay the same.
      fan = tw.Create("Spectator", stand);
      fan->transform().SetLocalPosition({0, 0, -8});
      // Drawn, as in a window: an undrawn spectator skips its turn altogether.
      fan->AddComponent<engine::MeshRenderer>()->SetDrawn(true);
      anim = fan->AddComponent<engine::Animator>();
      anim->SetController(engine::AnimatorController::Load(nlohmann::json::parse(R"({
          "parameters": [{"name": "Number", "type": "int"}],
          "clips": [{"name": "Idle", "length": 1, "loop": true}],
          "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]})"),
                                                           "crowd"));
      auto* audience = fan->AddComponent<AudienceController>();
      audience->animator = anim;
      audience->audienceTarget = &ring->transform();
      return 0;
    });
    tw.StepFrames(2);
    // The test never sets this mode itself; it has to come from the spectator's controller.
    EXPECT_EQ(anim->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
    auto facing = [&] {
      return glm::dot(fan->transform().forward(),
                      glm::normalize(ring->transform().position() - fan->transform().position()));
    };
    // Facing must hold before the change, or the check after it would say nothing about turning
    // again. The tolerance allows about 0.8 degrees.
    ASSERT_NEAR(facing(), 1.0f, 1e-4f);

    c.move(*stand, *fan, *ring);
    // A single frame is given, so the turn must come on the very next one after the change.
    tw.StepFrames(1);
    EXPECT_NEAR(facing(), 1.0f, 1e-4f);
  }
}

}  // namespace
