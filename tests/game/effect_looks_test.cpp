// The particle effects of the main scene carry their looks: the pooled hit, block and dust effects
// and the victory confetti are described by name in content, and each gets the look of its name,
// which is all the renderer draws from.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects.hpp"
#include "engine/particle_system.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"
#include "game/scenes/effect_looks.hpp"
#include "game/scenes/main_scene.hpp"

namespace {

using Motion = engine::ParticleLook::Motion;

TEST(EffectLooks, EveryEffectOfTheMainSceneLooksAsItsNameSays) {
  engine::testing::TestWorld tw;
  MainScene::Register(tw.world());
  tw.world().scenes().LoadScene(MainScene::kMainIndex);
  tw.StepFrames(2);

  struct Case {
    const char* preset;
    Motion motion;
    bool burst;
  };
  for (const Case& c : {Case{"HitFx", Motion::Spray, true}, Case{"BigHitFx", Motion::Spray, true},
                        Case{"DefendFx", Motion::Spray, true}, Case{"DustFx", Motion::Dust, false}}) {
    SCOPED_TRACE(c.preset);
    engine::GameObject* go = engine::Objects::Instantiate(c.preset);
    ASSERT_NE(go, nullptr);
    const auto* fx = go->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->look.motion, c.motion);
    EXPECT_EQ(fx->look.burst, c.burst);
    EXPECT_GT(fx->look.count, 0);
  }
  // The big hit throws more and faster sparks than the plain one; a block's are cold, not hot.
  const engine::ParticleLook hit = EffectLooks::For("HitFx"), big = EffectLooks::For("BigHitFx");
  EXPECT_GT(big.count, hit.count);
  EXPECT_GT(big.speed, hit.speed);
  EXPECT_GT(EffectLooks::For("DefendFx").color.z, EffectLooks::For("DefendFx").color.x);

  // The confetti of the victory and of the upgrade bursts falls in several colours.
  int confetti = 0;
  for (engine::ParticleSystem* fx : engine::ParticleSystem::instances(tw.world())) {
    if (fx->preset != "confetti") continue;
    ++confetti;
    EXPECT_EQ(fx->look.motion, Motion::Confetti) << fx->gameObject().name();
    EXPECT_GT(fx->look.palette.size(), 1u) << fx->gameObject().name();
  }
  EXPECT_GT(confetti, 0);

  EXPECT_EQ(EffectLooks::For("SomethingElse").motion, Motion::Glow) << "an unknown name glows";
}

}  // namespace
