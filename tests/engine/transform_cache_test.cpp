// The cached world pose must always agree with one worked out afresh from the local values, after
// every kind of change and wherever in the hierarchy the change was made.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/objects.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"

namespace engine {
namespace {

// Changes transforms in a small hierarchy and compares the world pose they then report with one
// worked out again from the local values. Fresh builds that reference by walking up the parents,
// and ExpectAgreesWithFresh holds the world readers against it. Order matters: poses are read
// first so that something is cached, then a change is made, then they are read again. The later
// tests use hand-worked numbers for a turning arm, world setters, a zero scale and a destroyed
// middle object.
constexpr float kTolerance = 2e-5f;

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

std::string Show(glm::vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

::testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

// The world pose by walking the parent chain, point by point, from the local values alone.
struct Reference {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
  // A function rather than a matching position, rotation and scale, because an uneven scale above
  // a turned child shears space, which those three values cannot express.
  std::function<glm::vec3(glm::vec3)> transformPoint;
};

Reference Fresh(const Transform& t) {
  std::vector<const Transform*> chain;  // t first, root last
  for (const Transform* a = &t; a; a = a->parent()) chain.push_back(a);
  Reference r;
  // Starting from the root's own values keeps the products grouped as ((root * parent) * child).
  // Float multiplication is not associative, so another grouping could differ in the last bits and
  // fail the exact comparisons.
  r.rotation = chain.back()->localRotation();
  r.scale = chain.back()->localScale();
  // The root is already in, hence the + 1; without a parent the loop does not run.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    r.rotation = r.rotation * (*it)->localRotation();
    r.scale = r.scale * (*it)->localScale();
  }
  // The chain is copied because the lambda is called after Fresh has returned. Only pointers are
  // copied and local values are read at each call, so the result must be used while the transforms
  // live and before they change again. Points go from t outwards, and each level scales, then
  // rotates, then moves.
  r.transformPoint = [chain](glm::vec3 p) {
    for (const Transform* a : chain) p = a->localPosition() + a->localRotation() * (a->localScale() * p);
    return p;
  };
  r.position = r.transformPoint(glm::vec3(0));
  return r;
}

// Every world reader of `t` against the fresh computation. Rotation and scale compose in the same
// order as the reference, so they must match to the bit.
void ExpectAgreesWithFresh(const Transform& t) {
  SCOPED_TRACE(t.gameObject().name());
  const Reference r = Fresh(t);
  EXPECT_TRUE(VecNear(t.position(), r.position));
  EXPECT_EQ(t.rotation(), r.rotation);
  EXPECT_EQ(t.lossyScale(), r.scale);
  EXPECT_TRUE(VecNear(t.forward(), r.rotation * glm::vec3(0, 0, 1)));
  const glm::vec3 samples[] = {{1, 0, 0}, {0.5f, -2, 3}};
  for (glm::vec3 p : samples) {
    const glm::vec3 world = r.transformPoint(p);
    EXPECT_TRUE(VecNear(t.TransformPoint(p), world));
    EXPECT_TRUE(VecNear(glm::vec3(t.localToWorldMatrix() * glm::vec4(p, 1)), world));
    // Inverting undoes scales as small as 0.25, which enlarges rounding errors, so the tolerance
    // is five times the default.
    EXPECT_TRUE(VecNear(t.InverseTransformPoint(world), p, 1e-4f));
  }
}

// grandparent > parent > child > grandchild, a sibling of the child, and a separate root.
struct Family {
  testing::TestWorld tw;
  GameObject* grandparent = tw.Create("grandparent");
  GameObject* parent = tw.Create("parent", grandparent);
  GameObject* child = tw.Create("child", parent);
  GameObject* grandchild = tw.Create("grandchild", child);
  GameObject* sibling = tw.Create("sibling", parent);
  GameObject* other = tw.Create("other");

  Family() {
    grandparent->transform().SetLocalPosition({1, 2, 3});
    grandparent->transform().SetLocalEulerAngles({0, 30, 0});
    parent->transform().SetLocalPosition({0, 1, 2});
    parent->transform().SetLocalEulerAngles({10, 0, 20});
    parent->transform().SetLocalScale({2, 1, 0.5f});  // non-uniform, under a turned child
    child->transform().SetLocalPosition({1, -1, 0.5f});
    child->transform().SetLocalEulerAngles({0, 45, 15});
    grandchild->transform().SetLocalPosition({0, 0, 1});
    grandchild->transform().SetLocalScale({1, 3, 1});
    sibling->transform().SetLocalPosition({-1, 0, 0});
    other->transform().SetLocalPosition({-4, 0, 7});
    other->transform().SetLocalEulerAngles({20, 200, 10});
    other->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  }

  std::vector<GameObject*> all() const { return {grandparent, parent, child, grandchild, sibling, other}; }
  // Takes each object from local to world and back, so that a later change meets filled caches for
  // the pose and its inverse. Without this a missing invalidation could pass unnoticed.
  void ReadAll() const {
    for (GameObject* go : all()) (void)go->transform().InverseTransformPoint(go->transform().TransformPoint({}));
  }
};

// Operations are checked for agreement only, not for landing in the right place: a Translate by
// the wrong distance would still pass here.
TEST(TransformCache, AgreesWithAFreshComputationAfterEveryKindOfChange) {
  struct Op {
    const char* name;
    std::function<void(Family&)> apply;
  };
  auto t = [](GameObject* go) -> Transform& { return go->transform(); };
  const Op ops[] = {
      {"child local position", [&](Family& f) { t(f.child).SetLocalPosition({2, 0, -1}); }},
      {"child local rotation", [&](Family& f) { t(f.child).SetLocalRotation(Turn(70, {1, 1, 0})); }},
      {"child local scale", [&](Family& f) { t(f.child).SetLocalScale({1, 2, 0.25f}); }},
      {"child local euler angles", [&](Family& f) { t(f.child).SetLocalEulerAngles({5, 300, 40}); }},
      {"child local position and rotation",
       [&](Family& f) { t(f.child).SetLocalPositionAndRotation({0, 3, 0}, Turn(-20, {0, 0, 1})); }},
      {"parent moved after the child was read", [&](Family& f) { t(f.parent).SetLocalPosition({3, 3, 3}); }},
      {"grandparent rotated", [&](Family& f) { t(f.grandparent).SetLocalRotation(Turn(95, {0, 1, 1})); }},
      {"grandparent scaled unevenly", [&](Family& f) { t(f.grandparent).SetLocalScale({1, 0.5f, 4}); }},
      {"child world position", [&](Family& f) { t(f.child).SetPosition({5, -2, 1}); }},
      {"child world rotation", [&](Family& f) { t(f.child).SetRotation(Turn(33, {1, 0, 2})); }},
      {"parent world euler angles", [&](Family& f) { t(f.parent).SetEulerAngles({0, 180, 10}); }},
      {"child translated along itself", [&](Family& f) { t(f.child).Translate({0, 0, 2}, Space::Self); }},
      {"child translated along the world", [&](Family& f) { t(f.child).Translate({1, 1, 0}, Space::World); }},
      {"child rotated about itself", [&](Family& f) { t(f.child).Rotate({30, 0, 0}, Space::Self); }},
      {"parent rotated about the world", [&](Family& f) { t(f.parent).Rotate({0, 0, 50}, Space::World); }},
      {"child rotated around a point", [&](Family& f) { t(f.child).RotateAround({0, 1, 0}, {0, 1, 0}, 60); }},
      {"child looks at a point", [&](Family& f) { t(f.child).LookAt({10, 4, -3}); }},
      {"child reparented keeping its world pose", [&](Family& f) { t(f.child).SetParent(&t(f.other), true); }},
      {"child reparented keeping its local values", [&](Family& f) { t(f.child).SetParent(&t(f.sibling), false); }},
      {"child moved to the root", [&](Family& f) { t(f.child).SetParent(nullptr, true); }},
      {"read object put under a stale one",
       [&](Family& f) {
         // Nothing is read between these two lines, so grandchild is still out of date when other,
         // whose pose ReadAll has cached, is hung beneath it. Other must drop that pose even
         // though its new parent is stale already.
         t(f.grandparent).SetLocalPosition({0, -5, 0});
         t(f.other).SetParent(&t(f.grandchild), false);
       }},
      {"stale object put under a read one",
       [&](Family& f) {
         // Keeping the world pose here means working it out from the new local position, not from
         // what ReadAll cached.
         t(f.grandchild).SetLocalPosition({1, 1, 1});
         t(f.grandchild).SetParent(&t(f.sibling), true);
       }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    Family f;
    f.ReadAll();
    op.apply(f);
    for (GameObject* go : f.all()) ExpectAgreesWithFresh(go->transform());
    // Once more after everything is cached again, and after a second change on top.
    f.ReadAll();
    // This move has to reach descendants through the links as they are now. A child sent to the
    // root must no longer follow, while other, once under grandchild, must.
    t(f.grandparent).SetLocalPosition(t(f.grandparent).localPosition() + glm::vec3(0.5f, 0, 0));
    for (GameObject* go : f.all()) ExpectAgreesWithFresh(go->transform());
  }
}

TEST(TransformCache, ReadingAChildAfterItsParentMovedGivesTheNewPose) {
  testing::TestWorld tw;
  GameObject* arm = tw.Create("arm");
  GameObject* hand = tw.Create("hand", arm);
  hand->transform().SetLocalPosition({0, 0, 1});
  // As an animator does: every frame a new pose for the upper bone, then the hand is read.
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    const float yaw = 90.0f * float(frame);
    arm->transform().SetLocalRotation(Turn(yaw, {0, 1, 0}));
    // The hand sits one unit along the arm's forward axis and the arm stands at the origin, so
    // position and forward are the same vector: frame 1 gives (1, 0, 0), frame 2 gives (0, 0, -1).
    const glm::vec3 expected{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
    EXPECT_TRUE(VecNear(hand->transform().position(), expected, 1e-5f));
    EXPECT_TRUE(VecNear(hand->transform().forward(), expected, 1e-5f));
  }
}

TEST(TransformCache, WorldSettersLandWhereAskedAfterTheParentChanged) {
  // The parent's inverse is cached by the first SetPosition; the second must not reuse it.
  struct Case {
    const char* name;
    std::function<void(Transform&)> change;
  };
  const Case cases[] = {
      {"moved", [](Transform& p) { p.SetLocalPosition({4, 0, -2}); }},
      {"turned", [](Transform& p) { p.SetLocalEulerAngles({0, 120, 30}); }},
      {"scaled", [](Transform& p) { p.SetLocalScale({3, 0.5f, 1}); }},
      {"grandparent moved", [](Transform& p) { p.parent()->SetLocalPosition({0, 9, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Family f;
    Transform& child = f.child->transform();
    child.SetPosition({1, 1, 1});
    child.SetRotation(Turn(10, {0, 1, 0}));
    c.change(f.parent->transform());
    child.SetPosition({-2, 5, 3});
    child.SetRotation(Turn(80, {1, 0, 0}));
    EXPECT_TRUE(VecNear(child.position(), {-2, 5, 3}, 1e-4f));
    // The absolute value accepts q and -q as one rotation. The dot product is the cosine of half
    // the angle between the two, so 1e-5 allows about half a degree.
    EXPECT_LT(1.0f - std::abs(glm::dot(child.rotation(), Turn(80, {1, 0, 0}))), 1e-5f);
    ExpectAgreesWithFresh(child);
  }
}

TEST(TransformCache, AZeroScaleFlattensInverseTransformsInsteadOfDividingByZero) {
  testing::TestWorld tw;
  GameObject* parent = tw.Create("parent");
  GameObject* child = tw.Create("child", parent);
  parent->transform().SetLocalPosition({1, 2, 3});
  parent->transform().SetLocalScale({2, 0, 1});
  // The offset from the parent is (4, 5, 0). Dividing by the scale gives x = 2 and z = 0, while y
  // has no inverse and becomes 0. Going back, x is 1 + 2 * 2 = 5 but y stays at the parent's 2,
  // not the 7 asked for.
  child->transform().SetPosition({5, 7, 3});
  EXPECT_TRUE(VecNear(child->transform().localPosition(), {2, 0, 0}));
  EXPECT_TRUE(VecNear(child->transform().position(), {5, 2, 3}));
}

// Records where its object is when destroyed.
struct PoseAtDestroy : Component {
  // Has to be set before the object is destroyed, since OnDestroy writes through it without a
  // check.
  std::optional<glm::vec3>* out = nullptr;
  void OnDestroy() override { *out = transform().position(); }
};

TEST(TransformCache, DestroyingAMiddleObjectDetachesItsSubtreeFromTheOldParent) {
  testing::TestWorld tw;
  GameObject* top = tw.Create("top");
  GameObject* middle = tw.Create("middle", top);
  GameObject* leaf = tw.Create("leaf", middle);
  GameObject* stays = tw.Create("stays", top);
  // The quarter turn takes the middle's z offset of 2 onto world x, so the middle stands at (12,
  // 0, 0) and the leaf one above it.
  top->transform().SetLocalPosition({10, 0, 0});
  top->transform().SetLocalEulerAngles({0, 90, 0});
  middle->transform().SetLocalPosition({0, 0, 2});
  leaf->transform().SetLocalPosition({0, 1, 0});
  std::optional<glm::vec3> middleAt, leafAt;
  middle->AddComponent<PoseAtDestroy>()->out = &middleAt;
  leaf->AddComponent<PoseAtDestroy>()->out = &leafAt;
  tw.StepFrames(1);
  ASSERT_TRUE(VecNear(leaf->transform().position(), {12, 1, 0}));  // cached under the old parent

  Objects::DestroyImmediate(middle);
  // Unlinked before OnDestroy: the subtree stands on its own, at its local values.
  ASSERT_TRUE(middleAt && leafAt);
  // A pose still cached from under top would read (12, 0, 0) here and (12, 1, 0) for the leaf.
  EXPECT_TRUE(VecNear(*middleAt, {0, 0, 2}));
  EXPECT_TRUE(VecNear(*leafAt, {0, 1, 2}));
  EXPECT_EQ(top->transform().childCount(), 1);
  ExpectAgreesWithFresh(stays->transform());
}

}  // namespace
}  // namespace engine
