// The gauge keeps its place and size on screen while the ring camera zooms.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/testing/test_world.hpp"
#include "game/scenes/view_anchor.hpp"

TEST(ViewAnchor, KeepsTheObjectsShareOfTheViewAtEveryFieldOfView) {
  engine::testing::TestWorld tw;
  engine::Camera* camera = nullptr;
  engine::GameObject* gauge = nullptr;
  tw.world().Build([&] {
    engine::GameObject* eye = tw.Create("Camera");
    camera = eye->AddComponent<engine::Camera>();
    gauge = tw.world().CreateGameObject("Gauge", eye);
    gauge->transform().SetLocalPosition({0.3f, -0.85f, 2.0f});
    gauge->AddComponent<ViewAnchor>();
  });
  // Where the object sits as a share of the view's half height, and how big it looks.
  auto share = [&] {
    const glm::vec3 p = gauge->transform().localPosition();
    return p.y / (p.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
  };
  camera->fieldOfView = 50;
  tw.StepFrames(1);
  const float atReference = share();
  EXPECT_NEAR(gauge->transform().localPosition().z, 2.0f, 1e-5f);
  for (float fov : {36.0f, 44.0f, 72.0f}) {
    SCOPED_TRACE(fov);
    camera->fieldOfView = fov;
    tw.StepFrames(1);
    EXPECT_NEAR(share(), atReference, 1e-4f);
    EXPECT_FLOAT_EQ(gauge->transform().localPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(gauge->transform().localScale().x, 1.0f);
  }
  camera->fieldOfView = 0;  // no sensible view: the layout's own distance
  tw.StepFrames(1);
  EXPECT_NEAR(gauge->transform().localPosition().z, 2.0f, 1e-5f);
}

// What the anchor remembers between frames never keeps it from following: a moved object goes
// back, a changed reference applies, and a new parent's camera takes over.
TEST(ViewAnchor, FollowsChangesWhateverItRemembers) {
  engine::testing::TestWorld tw;
  engine::Camera* wide = nullptr;
  engine::Camera* narrow = nullptr;
  engine::GameObject* gauge = nullptr;
  ViewAnchor* anchor = nullptr;
  tw.world().Build([&] {
    wide = tw.Create("Wide")->AddComponent<engine::Camera>();
    narrow = tw.Create("Narrow")->AddComponent<engine::Camera>();
    gauge = tw.world().CreateGameObject("Gauge", &wide->gameObject());
    anchor = gauge->AddComponent<ViewAnchor>();
  });
  wide->fieldOfView = 70;
  narrow->fieldOfView = 40;
  tw.StepFrames(1);
  const float atWide = anchor->DistanceFor(70);
  EXPECT_FLOAT_EQ(gauge->transform().localPosition().z, atWide);

  gauge->transform().SetLocalPosition({0, 0, 9});
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(gauge->transform().localPosition().z, atWide);

  anchor->referenceDistance = 3;
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(gauge->transform().localPosition().z, anchor->DistanceFor(70));

  gauge->transform().SetParent(&narrow->transform(), false);
  tw.StepFrames(1);
  EXPECT_FLOAT_EQ(gauge->transform().localPosition().z, anchor->DistanceFor(40));
}
