/*
 * Holds Transform to values worked out by hand: which way the axes point, how Euler angles convert
 * to rotations and back, how a child's world pose comes from its parent, and what reparenting,
 * moving, turning and looking do to it. Tests that need objects build their own world, change a
 * few transforms and read the result back through other members, so setters are judged by getters.
 * Vector and angle comparisons allow for rounding, and SameRotation ignores the sign of a
 * quaternion, while parent links and child counts must match exactly.
 */
#include "engine/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace engine {
namespace {

// An absolute bound with two meanings: a distance for vectors, and 1 - |dot| for rotations, where
// it lets through about 1.6 degrees.
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
  // NaN fails here: a comparison with NaN is false, so the success return is not taken.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation, so compare what they do rather than their components.
::testing::AssertionResult SameRotation(glm::quat actual, glm::quat expected, float tolerance = kTolerance) {
  float dot = std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
  if (1.0f - dot <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ (|dot| = " << dot << ")";
}

// Distance between two angles in degrees, around the circle: 359.99997 and 0 are neighbours.
float AngleDistance(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  // Takes the shorter way round: -30 against 330 differs by 360, which fmod turns into 0, and 350
  // against 10 differs by 340, which becomes 20.
  return std::min(d, 360.0f - d);
}

::testing::AssertionResult EulerNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-2f) {
  for (int i = 0; i < 3; ++i) {
    if (AngleDistance(actual[i], expected[i]) > tolerance) {
      return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                           << ") is not (" << expected.x << ", " << expected.y << ", "
                                           << expected.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The axis must have unit length, as glm::angleAxis does not normalise it.
glm::quat AngleAxis(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

TEST(Transform, UsesYUpXRightZForwardAndYawTurnsForwardIntoRight) {
  testing::TestWorld tw;
  Transform& t = tw.Create("probe")->transform();
  EXPECT_TRUE(VecNear(t.right(), kRight));
  EXPECT_TRUE(VecNear(t.up(), kUp));
  EXPECT_TRUE(VecNear(t.forward(), kForward));

  // Left-handed: a positive yaw turns to the right, seen from above.
  t.SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(VecNear(t.forward(), kRight));
  EXPECT_TRUE(VecNear(t.right(), -kForward));
  EXPECT_TRUE(VecNear(t.up(), kUp));
}

TEST(Transform, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // In the last case pitch 120 points forward down and back, at about (0, -0.87, -0.5). Pitch 60
  // gives (0, -0.87, 0.5), yaw 180 turns that to the back, and roll 180 brings the up axis into
  // line, so both triples are one rotation.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{0, 360, 0}, {0, 0, 0}},
      {{360, 360, 360}, {0, 0, 0}},
      {{0, 720 + 30, 0}, {0, 30, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{10, 200, 300}, {10, 200, 300}},
      // Pitch past 90 has a twin with pitch below 90; the engine answers the one in [-90, 90].
      {{120, 0, 0}, {60, 180, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("in (" + std::to_string(c.in.x) + ", " + std::to_string(c.in.y) + ", " + std::to_string(c.in.z) +
                 ")");
    // A quaternion keeps no count of full turns, so 750 degrees can only come back as 30.
    glm::vec3 out = Transform::ToEuler(Transform::FromEuler(c.in));
    EXPECT_TRUE(EulerNear(out, c.out));
    for (int i = 0; i < 3; ++i) {
      // EulerNear treats 360 and 0 as equal, so the half-open range needs a check of its own.
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Transform::FromEuler(out), Transform::FromEuler(c.in)));
  }
}

TEST(Transform, EulerAnglesStraightUpOrDownStillDescribeTheSameRotation) {
  // At pitch ±90 yaw and roll turn about the same axis, so only the rotation itself must survive.
  const glm::vec3 cases[] = {{90, 0, 0}, {90, 30, 0}, {90, 30, 40}, {-90, 0, 0}, {270, 10, 20}, {89.9f, 10, 20}};
  for (glm::vec3 in : cases) {
    SCOPED_TRACE("in (" + std::to_string(in.x) + ", " + std::to_string(in.y) + ", " + std::to_string(in.z) + ")");
    glm::vec3 out = Transform::ToEuler(Transform::FromEuler(in));
    for (int i = 0; i < 3; ++i) {
      // Near the pole rounding can carry a sine slightly past 1, and the inverse sine of that is
      // NaN.
      EXPECT_FALSE(std::isnan(out[i]));
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Transform::FromEuler(out), Transform::FromEuler(in)));
  }
}

TEST(Transform, AppliesEulerAnglesRollThenPitchThenYaw) {
  // Each case turns a vector whose result depends on the order the three turns are applied in.
  struct Case {
    const char* name;
    glm::vec3 euler;
    glm::vec3 in;
    glm::vec3 out;
  };
  // With the order swapped each case ends elsewhere. In the first, pitching forward gives down,
  // which yaw leaves alone, whereas yawing first gives right, which pitch leaves alone. The other
  // two would end at -kForward and kUp.
  const Case cases[] = {
      {"pitch before yaw", {90, 90, 0}, kForward, -kUp},
      {"roll before yaw", {0, 90, 90}, kRight, kUp},
      {"roll before pitch", {90, 0, 90}, kRight, kForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(VecNear(Transform::FromEuler(c.euler) * c.in, c.out));
  }
  // The rightmost factor acts first, so this is roll 20, pitch 30, yaw 40, while FromEuler takes
  // the same angles as x, y, z.
  glm::quat composed = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(20, kForward);
  EXPECT_TRUE(SameRotation(Transform::FromEuler({30, 40, 20}), composed));
}

TEST(Transform, ComposesWorldPoseThroughARotatedScaledParent) {
  testing::TestWorld tw;
  GameObject* parent = tw.Create("parent");
  GameObject* child = tw.Create("child", parent);
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 1, 1});
  child->transform().SetLocalEulerAngles({0, 90, 0});
  child->transform().SetLocalScale({1, 3, 1});

  // Local (0,1,1) scaled by 2 is (0,2,2); the parent's yaw takes z onto x.
  EXPECT_TRUE(VecNear(child->transform().position(), {12, 2, 0}));
  EXPECT_TRUE(EulerNear(child->transform().eulerAngles(), {0, 180, 0}));
  EXPECT_TRUE(VecNear(child->transform().forward(), -kForward));
  EXPECT_TRUE(VecNear(child->transform().lossyScale(), {2, 6, 2}));

  // The fourth component of 1 makes the matrix apply its translation; with 0 it would be left out.
  glm::vec4 viaMatrix = child->transform().localToWorldMatrix() * glm::vec4(1, 1, 1, 1);
  EXPECT_TRUE(VecNear(glm::vec3(viaMatrix), child->transform().TransformPoint({1, 1, 1})));

  // Setting world values on the child lands it there, whatever the parent does.
  child->transform().SetPosition({0, 0, 0});
  child->transform().SetEulerAngles({0, 45, 0});
  EXPECT_TRUE(VecNear(child->transform().position(), {0, 0, 0}));
  EXPECT_TRUE(EulerNear(child->transform().eulerAngles(), {0, 45, 0}));
  // World yaw 45 under a parent at 90 needs a local -45, reported as 315.
  EXPECT_TRUE(EulerNear(child->transform().localEulerAngles(), {0, 315, 0}));
  // Seen from the parent the world origin lies at (-10, 0, 0). Undoing the yaw takes x onto z,
  // giving (0, 0, -10), and undoing the scale of 2 leaves -5.
  EXPECT_TRUE(VecNear(child->transform().localPosition(), {0, 0, -5}));
}

struct PoseFixture {
  testing::TestWorld tw;
  GameObject* oldParent = tw.Create("oldParent");
  GameObject* newParent = tw.Create("newParent");
  GameObject* child = tw.Create("child", oldParent);

  // Both parents scale evenly, so the child can pass between them without shear. Its own uneven
  // scale would show up mixed axes: the world scale is (2, 4, 6), which under newParent needs a
  // local (4, 8, 12).
  PoseFixture() {
    oldParent->transform().SetLocalPosition({1, 2, 3});
    oldParent->transform().SetLocalEulerAngles({0, 30, 0});
    oldParent->transform().SetLocalScale({2, 2, 2});
    newParent->transform().SetLocalPosition({-4, 0, 7});
    newParent->transform().SetLocalEulerAngles({20, 200, 10});
    newParent->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    child->transform().SetLocalPosition({1, -1, 2});
    child->transform().SetLocalEulerAngles({10, 20, 30});
    child->transform().SetLocalScale({1, 2, 3});
  }
};

TEST(Transform, KeepsWorldPoseWhenReparentedWithWorldPositionStays) {
  PoseFixture f;
  Transform& child = f.child->transform();
  const glm::vec3 position = child.position();
  const glm::quat rotation = child.rotation();
  const glm::vec3 scale = child.lossyScale();

  struct Case {
    const char* name;
    GameObject* parent;
  };
  // The moves run one after another on the same child, each from where the last left it. The final
  // one returns it to its first parent, which is why the checks after the loop can expect the
  // original local values.
  const Case cases[] = {{"to another parent", f.newParent}, {"to the root", nullptr}, {"back", f.oldParent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child.SetParent(c.parent ? &c.parent->transform() : nullptr, true);
    ASSERT_EQ(child.parent(), c.parent ? &c.parent->transform() : nullptr);
    EXPECT_TRUE(VecNear(child.position(), position));
    EXPECT_TRUE(SameRotation(child.rotation(), rotation));
    EXPECT_TRUE(VecNear(child.lossyScale(), scale));
  }
  EXPECT_TRUE(VecNear(child.localPosition(), {1, -1, 2}));
  EXPECT_TRUE(VecNear(child.localScale(), {1, 2, 3}));
}

TEST(Transform, KeepsLocalValuesWhenReparentedWithoutWorldPositionStays) {
  PoseFixture f;
  Transform& child = f.child->transform();
  const glm::quat localRotation = child.localRotation();

  child.SetParent(&f.newParent->transform(), false);
  ASSERT_EQ(child.parent(), &f.newParent->transform());
  // The link has to change on both sides: gone from the old parent's children as well as present
  // among the new one's.
  EXPECT_EQ(f.oldParent->transform().childCount(), 0);
  EXPECT_EQ(f.newParent->transform().GetChild(0), &child);
  EXPECT_TRUE(VecNear(child.localPosition(), {1, -1, 2}));
  EXPECT_TRUE(SameRotation(child.localRotation(), localRotation));
  EXPECT_TRUE(VecNear(child.localScale(), {1, 2, 3}));
  // The world pose now follows the new parent.
  EXPECT_TRUE(VecNear(child.position(), f.newParent->transform().TransformPoint({1, -1, 2})));
}

TEST(Transform, RefusesToParentUnderItselfOrADescendant) {
  testing::TestWorld tw;
  testing::LogCapture log(tw.world());
  GameObject* root = tw.Create("root");
  GameObject* middle = tw.Create("middle", root);
  GameObject* leaf = tw.Create("leaf", middle);

  struct Case {
    GameObject* parent;
    const char* line;
  };
  // Accepting any of these would close a loop in the parent chain, and a walk up to the root would
  // never end. The message names the refused parent first, then the object being moved.
  const Case cases[] = {
      {leaf, "SetParent refused: 'leaf' is 'root' or one of its children"},
      {middle, "SetParent refused: 'middle' is 'root' or one of its children"},
      {root, "SetParent refused: 'root' is 'root' or one of its children"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    root->transform().SetParent(&c.parent->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << ::testing::PrintToString(log.lines());
    // A refusal must leave the tree whole, so both the upward links and the child counts are
    // checked; an object detached before the refusal would show up here.
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_EQ(middle->transform().parent(), &root->transform());
    EXPECT_EQ(leaf->transform().parent(), &middle->transform());
    EXPECT_EQ(root->transform().childCount(), 1);
    EXPECT_EQ(middle->transform().childCount(), 1);
    EXPECT_EQ(leaf->transform().childCount(), 0);
  }
}

TEST(Transform, TranslatesAlongItsOwnAxesOrTheWorlds) {
  testing::TestWorld tw;
  GameObject* parent = tw.Create("parent");
  GameObject* mover = tw.Create("mover", parent);
  parent->transform().SetLocalPosition({0, 0, 5});
  parent->transform().SetLocalScale({2, 2, 2});
  mover->transform().SetEulerAngles({0, 90, 0});

  // Along its own forward, which the yaw has turned onto world right; scale does not stretch the step.
  mover->transform().Translate({0, 0, 1}, Space::Self);
  EXPECT_TRUE(VecNear(mover->transform().position(), {1, 0, 5}));
  mover->transform().Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(VecNear(mover->transform().position(), {1, 0, 6}));
  // World (1, 0, 6) minus the parent's (0, 0, 5) is (1, 0, 1), halved by the parent's scale.
  EXPECT_TRUE(VecNear(mover->transform().localPosition(), {0.5f, 0, 0.5f}));
}

TEST(Transform, RotatesAboutItsOwnAxesOrTheWorlds) {
  testing::TestWorld tw;
  Transform& self = tw.Create("self")->transform();
  Transform& world = tw.Create("world")->transform();
  for (Transform* t : {&self, &world}) t->SetEulerAngles({0, 90, 0});

  // After the yaw the object's own x axis is the world's -z, so a pitch differs between the two.
  self.Rotate({90, 0, 0}, Space::Self);
  world.Rotate({90, 0, 0}, Space::World);
  // Space::Self applies the pitch before the yaw, so forward goes down and stays there.
  // Space::World applies it after: forward already lies on the pitch axis and does not move, while
  // up tips onto forward.
  EXPECT_TRUE(VecNear(self.forward(), -kUp));
  EXPECT_TRUE(VecNear(self.right(), -kForward));
  EXPECT_TRUE(VecNear(world.forward(), kRight));
  EXPECT_TRUE(VecNear(world.up(), kForward));
}

TEST(Transform, RotatesAroundAPointMovingAndTurning) {
  testing::TestWorld tw;
  GameObject* parent = tw.Create("parent");
  GameObject* orbiter = tw.Create("orbiter", parent);
  parent->transform().SetLocalPosition({0, 3, 0});
  orbiter->transform().SetPosition({2, 3, 0});

  // The offset from the pivot, (1, 0, 0), turns a quarter to (0, 0, -1), which puts the orbiter at
  // (1, 3, -1). The axis has length 2, which must not change the angle.
  orbiter->transform().RotateAround({1, 3, 0}, {0, 2, 0}, 90);
  EXPECT_TRUE(VecNear(orbiter->transform().position(), {1, 3, -1}));
  EXPECT_TRUE(VecNear(orbiter->transform().forward(), kRight));

  // A zero axis names no rotation; the object stays put rather than turning to NaN.
  orbiter->transform().RotateAround({0, 0, 0}, {0, 0, 0}, 45);
  EXPECT_TRUE(VecNear(orbiter->transform().position(), {1, 3, -1}));
  EXPECT_TRUE(VecNear(orbiter->transform().forward(), kRight));
}

TEST(Transform, LooksAtATarget) {
  testing::TestWorld tw;
  GameObject* parent = tw.Create("parent");
  GameObject* eye = tw.Create("eye", parent);
  // The turned parent makes local and world rotation differ, so a LookAt that stored its world
  // result as the local rotation would fail.
  parent->transform().SetLocalEulerAngles({0, 60, 0});
  eye->transform().SetPosition({1, 1, 1});

  struct Case {
    const char* name;
    glm::vec3 target;
  };
  const Case cases[] = {
      {"ahead", {1, 1, 5}}, {"behind", {1, 1, -5}}, {"diagonal", {4, 5, 1}}, {"straight up", {1, 9, 1}},
      {"straight down", {1, -9, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eye->transform().LookAt(c.target);
    // Measured from the eye's place set above, so the two must change together. The diagonal case
    // gives (3, 4, 0) / 5 = (0.6, 0.8, 0).
    glm::vec3 expected = glm::normalize(c.target - glm::vec3(1, 1, 1));
    EXPECT_TRUE(VecNear(eye->transform().forward(), expected));
    // The right axis stays level unless there is no level to keep.
    if (std::abs(expected.y) < 0.99f) {
      EXPECT_NEAR(eye->transform().right().y, 0.0f, kTolerance);
    }
    EXPECT_TRUE(VecNear(eye->transform().position(), {1, 1, 1}));
  }

  // Looking at its own position gives no direction; the rotation is kept.
  glm::quat before = eye->transform().rotation();
  // The rotation to be kept is the one left by the last case, straight down.
  eye->transform().LookAt({1, 1, 1});
  EXPECT_TRUE(SameRotation(eye->transform().rotation(), before));
}

TEST(Transform, InverseTransformPointUndoesTransformPoint) {
  PoseFixture f;
  // Under newParent the child combines turned axes with an uneven scale of (0.5, 1, 1.5), so
  // undoing the steps in the wrong order would show.
  f.child->transform().SetParent(&f.newParent->transform(), false);
  Transform& child = f.child->transform();
  const glm::vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7, 0.5f, 100}};
  for (glm::vec3 p : points) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
    // Looser than the default because coordinates reach 100, where float steps are coarser.
    EXPECT_TRUE(VecNear(child.InverseTransformPoint(child.TransformPoint(p)), p, 1e-3f));
    EXPECT_TRUE(VecNear(child.TransformPoint(child.InverseTransformPoint(p)), p, 1e-3f));
    EXPECT_TRUE(VecNear(child.InverseTransformDirection(child.TransformDirection(p)), p, 1e-3f));
  }
  EXPECT_TRUE(VecNear(child.TransformPoint({0, 0, 0}), child.position()));
}

}  // namespace
}  // namespace engine
