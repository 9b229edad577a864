// Camera: which camera is the main one, and how world points and screen points map onto each
// other through the perspective.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/camera.hpp"
#include "engine/objects.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::testing::TestWorld;

// Screen points carry pixels in x and y but depth in world units in z, so one tolerance covers
// both kinds of value.
constexpr float kTolerance = 1e-2f;  // pixels / world units

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

class Cameras : public ::testing::Test {
 protected:
  // Sets the tag before adding the component, so the camera already has its tag when it comes into
  // being.
  Camera* MakeCamera(const char* name, const char* tag) {
    GameObject* go = tw.Create(name);
    go->SetTag(tag);
    return go->AddComponent<Camera>();
  }
  TestWorld tw;
};

TEST_F(Cameras, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera("untagged", "Untagged");
  Camera* disabled = MakeCamera("disabled", "MainCamera");
  disabled->SetEnabled(false);
  MakeCamera("inactive", "MainCamera")->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  Camera* main = MakeCamera("main", "MainCamera");
  Camera* second = MakeCamera("second", "MainCamera");
  EXPECT_EQ(Camera::main(), main);
  // `disabled` was made before `main` but is enabled after it, and it still wins, so the latest
  // camera to be enabled does not take over.
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);

  // Uses the immediate form because no frame is stepped before the next query, which must already
  // pass over both objects.
  engine::Objects::DestroyImmediate(&disabled->gameObject());
  engine::Objects::DestroyImmediate(&main->gameObject());
  EXPECT_EQ(Camera::main(), second);
}

// A camera off the origin, turned, so a mix-up of world and camera space shows.
class Projection : public Cameras {
 protected:
  void SetUp() override {
    camera = MakeCamera("cam", "MainCamera");
    camera->transform().SetPosition({1, 2, -3});
    camera->transform().SetEulerAngles({10, 30, 0});
  }
  // Builds a world point from offsets along the camera's own axes, so the expected pixels can be
  // worked out by plain trigonometry, without the matrices under test. Along(0, 0, 10) lies 10
  // units ahead whatever the rotation.
  glm::vec3 Along(float right, float up, float ahead) const {
    const engine::Transform& t = camera->transform();
    return t.position() + t.right() * right + t.up() * up + t.forward() * ahead;
  }
  Camera* camera = nullptr;
};

TEST_F(Projection, MapsWorldPointsToScreenPixels) {
  const float w = 1080, h = 1920, d = 10;
  // The field of view is vertical, so the width follows from the aspect: 10 * tan(30°) is about
  // 5.77 up, and 5.77 * 1080 / 1920 is about 3.25 sideways.
  const float halfHeight = d * std::tan(glm::radians(30.0f));  // default field of view is 60°
  const float halfWidth = halfHeight * w / h;
  struct Case {
    const char* name;
    glm::vec3 point;
    glm::vec3 screen;
  };
  const Case cases[] = {
      {"straight ahead is the centre", Along(0, 0, d), {w / 2, h / 2, d}},
      {"top edge of the view", Along(0, halfHeight, d), {w / 2, h, d}},
      {"bottom-left corner", Along(-halfWidth, -halfHeight, d), {0, 0, d}},
      {"right edge, halfway up", Along(halfWidth, 0, d), {w, h / 2, d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(camera->WorldToScreenPoint(c.point), c.screen);
  }
  EXPECT_LT(camera->WorldToScreenPoint(Along(0, 0, -d)).z, 0) << "a point behind has negative depth";
}

TEST_F(Projection, FollowsTheScreenSizeAndFieldOfView) {
  // The camera already exists from SetUp, so its projection has to pick up the new screen size
  // rather than keep the first one.
  tw.host().SetScreen({1920, 1080, 420});
  camera->fieldOfView = 90;
  const float d = 4;  // tan(45°) = 1: the top edge is `d` up
  ExpectNear(camera->WorldToScreenPoint(Along(d * 1920 / 1080, d, d)), {1920, 1080, d});
}

TEST_F(Projection, CastsRaysThatLandBackOnTheirScreenPoint) {
  const glm::vec2 points[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1500}};
  for (glm::vec2 p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    engine::Ray ray = camera->ScreenPointToRay({p, 0});
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
    // Rays start on the near plane, not at the camera's position, so the origin's depth equals
    // nearClipPlane.
    ExpectNear(camera->WorldToScreenPoint(ray.origin), {p, camera->nearClipPlane});
    // Depth is left unchecked here: off the centre the ray is slanted, so 25 units along it add
    // less than 25 of depth.
    glm::vec3 far = camera->WorldToScreenPoint(ray.GetPoint(25));
    EXPECT_NEAR(far.x, p.x, kTolerance);
    EXPECT_NEAR(far.y, p.y, kTolerance);
  }
  ExpectNear(camera->ScreenPointToRay({540, 960, 0}).direction, camera->transform().forward());
}

TEST_F(Projection, ClipsDepthBetweenTheNearAndFarPlanes) {
  // Does the divide by w by hand to reach normalised depth, which runs from -1 at the near plane
  // to 1 at the far plane.
  auto ndcDepth = [&](float ahead) {
    glm::vec4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * glm::vec4(Along(0, 0, ahead), 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(ndcDepth(camera->nearClipPlane), -1, 1e-4);
  EXPECT_NEAR(ndcDepth(camera->farClipPlane), 1, 1e-3);
}

}  // namespace
