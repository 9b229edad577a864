// FighterModel: the built humanoid carries every bone the clips key, the look's colours and an
// Animator, and played through the fighter controller it reads as a boxer — the guard stays up,
// each move puts its glove or foot on the target at the impact, a knock-down lands on the back.
#include "game/arena/fighter_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/animation_event.hpp"
#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/transform.hpp"

namespace {

using glm::vec3;
using M = FighterModel;

// Notes the clip events reaching the model root.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(const engine::AnimationEvent& event) override { names.push_back(event.functionName); }
  bool Saw(std::string_view name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
  std::vector<std::string> names;
};

engine::Transform* FindPath(engine::Transform* from, std::string_view path) {
  while (from && !path.empty()) {
    const std::size_t slash = path.find('/');
    from = from->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return from;
}

// The first shape called `name` anywhere under `from`, or null.
engine::MeshRenderer* FindShape(engine::Transform* from, std::string_view name) {
  if (from->gameObject().name() == name) return from->gameObject().GetComponent<engine::MeshRenderer>();
  for (engine::Transform* child : from->children()) {
    if (engine::MeshRenderer* found = FindShape(child, name)) return found;
  }
  return nullptr;
}

class FighterModelTest : public ::testing::Test {
 protected:
  FighterModelTest() : log(tw.world()) {
    look.skin = {0.5f, 0.3f, 0.2f, 1};
    look.hair = {0.1f, 0.1f, 0.1f, 1};
    look.trunks = {0.1f, 0.2f, 0.8f, 1};
    look.trunksTrim = {0.9f, 0.8f, 0.1f, 1};
    look.gloves = {0.8f, 0.1f, 0.1f, 1};
    look.shoes = {0.05f, 0.05f, 0.06f, 1};
    look.shirt = {0.7f, 0.7f, 0.7f, 1};
  }

  // A fighter ready to fight: built, out of its ready pose, one idle bob in.
  engine::GameObject* Fighter() {
    engine::GameObject* model = M::Build(tw.world(), look, nullptr);
    model->AddComponent<EventLog>();
    // Its pose is read every frame here, as a drawn fighter's would be.
    model->GetComponent<engine::Animator>()->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    model->GetComponent<engine::Animator>()->SetBool("StartAnim", true);
    tw.StepSeconds(0.5);
    return model;
  }
  vec3 BoneAt(engine::GameObject* model, int bone) {
    return model->transform().InverseTransformPoint(FindPath(&model->transform(), M::BonePath(bone))->position());
  }
  // Centre of a glove (the sphere hangs 8 cm below the wrist) or of the head, in model space.
  vec3 GloveAt(engine::GameObject* model, int glove) {
    engine::Transform* wrist = FindPath(&model->transform(), M::BonePath(glove));
    return model->transform().InverseTransformPoint(wrist->TransformPoint(vec3(0, -0.08f, 0)));
  }
  vec3 HeadAt(engine::GameObject* model) {
    engine::Transform* head = FindPath(&model->transform(), M::BonePath(M::Head));
    return model->transform().InverseTransformPoint(head->TransformPoint(vec3(0, 0.11f, 0.01f)));
  }
  // Where a striking end is: the glove centre for the arms, the ankle for the legs.
  vec3 EndAt(engine::GameObject* model, int bone) {
    return bone == M::GloveL || bone == M::GloveR ? GloveAt(model, bone) : BoneAt(model, bone);
  }

  engine::testing::TestWorld tw;
  engine::testing::LogCapture log;
  FighterLook look;
};

TEST_F(FighterModelTest, HasEveryBoneItsControllersKeyAndAnAnimatorOnTheRoot) {
  for (std::string_view path : {M::kFighterController, M::kSpectatorController, M::kRefereeController}) {
    SCOPED_TRACE(path);
    auto controller = M::Controller(tw.world(), path);
    ASSERT_NE(controller, nullptr);
    engine::GameObject* model = M::Build(tw.world(), look, nullptr, controller);
    auto* animator = model->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller(), controller);
    for (const std::string& bone : controller->bonePaths()) {
      EXPECT_NE(FindPath(&model->transform(), bone), nullptr) << bone;
    }
  }
  // The fighter code finds the animator from the holder above the model.
  engine::GameObject* holder = tw.Create("Holder");
  M::Build(tw.world(), look, holder);
  EXPECT_NE(holder->GetComponentInChildren<engine::Animator>(), nullptr);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST_F(FighterModelTest, ColoursEachPartFromTheLook) {
  struct Case {
    Outfit outfit;
    const char* shape;
    glm::vec4 FighterLook::*color;  // null: the shape must not exist
  };
  const Case cases[] = {
      {Outfit::Boxer, "Skull", &FighterLook::skin},           {Outfit::Boxer, "Hair", &FighterLook::hair},
      {Outfit::Boxer, "Pelvis", &FighterLook::trunks},        {Outfit::Boxer, "Waistband", &FighterLook::trunksTrim},
      {Outfit::Boxer, "GloveShape", &FighterLook::gloves},    {Outfit::Boxer, "Shoe", &FighterLook::shoes},
      {Outfit::Boxer, "Torso", &FighterLook::skin},           {Outfit::Referee, "Torso", &FighterLook::shirt},
      {Outfit::Referee, "UpperLegShape", &FighterLook::trunks}, {Outfit::Referee, "GloveShape", nullptr},
      {Outfit::Casual, "Fist", &FighterLook::skin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " outfit " + std::to_string(int(c.outfit)));
    look.outfit = c.outfit;
    engine::GameObject* model = M::Build(tw.world(), look, nullptr);
    engine::MeshRenderer* shape = FindShape(&model->transform(), c.shape);
    if (!c.color) {
      EXPECT_EQ(shape, nullptr);
      continue;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->color, look.*c.color);
  }
}

TEST_F(FighterModelTest, StandsAboutOneEightyTallOnTheFloorFacingPlusZ) {
  engine::GameObject* model = Fighter();
  float low = 1e9f, high = -1e9f;
  for (engine::MeshRenderer* shape : engine::MeshRenderer::instances(tw.world())) {
    // Centres plus the half extent along the shape's own y axis are close enough for a height.
    const glm::mat4 m = shape->transform().localToWorldMatrix();
    const float half = shape->primitive == engine::PrimitiveType::Capsule ? 1.0f : 0.5f;
    for (float y : {-half, half}) {
      const float at = (m * glm::vec4(0, y, 0, 1)).y;
      low = std::min(low, at);
      high = std::max(high, at);
    }
  }
  EXPECT_NEAR(low, 0.0f, 0.02f);
  EXPECT_GT(high, 1.72f);
  EXPECT_LT(high, 1.9f);
  const vec3 nose = FindShape(&model->transform(), "Nose")->transform().position();
  EXPECT_GT(nose.z, HeadAt(model).z + 0.05f);
}

TEST_F(FighterModelTest, IdleKeepsBothGlovesUpInFrontOfTheFace) {
  engine::GameObject* model = Fighter();
  for (int frame = 0; frame < 60; ++frame) {
    tw.StepFrames(1);
    const vec3 head = HeadAt(model);
    for (int glove : {M::GloveL, M::GloveR}) {
      SCOPED_TRACE(std::to_string(frame) + " glove " + std::to_string(glove));
      const vec3 at = GloveAt(model, glove);
      EXPECT_LT(glm::distance(at, head), 0.3f);
      EXPECT_GT(at.y, head.y - 0.25f);
      EXPECT_GT(at.z, head.z + 0.1f);
    }
  }
}

TEST_F(FighterModelTest, EachMovePutsItsGloveOrFootOnTheTargetAtTheImpact) {
  // The opponent stands 1.15 to 1.35 m away; its head is at about 1.6 m, its body at 1.1 m, and
  // when it lies on the floor its body is about 0.2 m high.
  struct Case {
    const char* move;
    int end;             // the striking bone
    const char* impact;  // the event at the moment of impact
    float minForward;    // metres the end travels towards the opponent from the guard
    float minHeight, maxHeight;
  };
  const Case cases[] = {
      {"Punch1", M::GloveR, "Check4Hit", 0.5f, 1.4f, 1.75f},    {"Punch2", M::GloveL, "Check4Hit", 0.3f, 1.4f, 1.75f},
      {"Punch3", M::GloveR, "Check4Hit", 0.45f, 1.45f, 1.8f},   {"Kick1", M::FootR, "Check4Hit", 0.8f, 0.85f, 1.3f},
      {"Kick2", M::FootL, "Check4Hit", 0.5f, 1.3f, 1.7f},       {"Kick3", M::FootR, "Check4Hit", 0.8f, 1.3f, 1.7f},
      {"JumpKick", M::FootR, "CamShake", 0.8f, 0.8f, 1.2f},     {"GroundPunch", M::GloveR, "Check4Hit", 0.4f, 0.0f, 0.5f},
      {"GroundKick", M::FootR, "Check4Hit", 0.7f, 0.0f, 0.45f},
  };
  engine::GameObject* model = Fighter();
  auto* animator = model->GetComponent<engine::Animator>();
  auto* events = model->GetComponent<EventLog>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(tw.StepUntil([&] { return animator->GetCurrentAnimatorStateInfo().IsName("Idle") && !animator->IsInTransition(); }, 120));
    const vec3 guard = EndAt(model, c.end);
    events->names.clear();
    animator->SetTrigger(c.move);
    // The frame that raises the impact writes the pose of that moment (at most one frame late).
    ASSERT_TRUE(tw.StepUntil([&] { return events->Saw(c.impact); }, 120));
    const vec3 at = EndAt(model, c.end);
    EXPECT_GE(at.z - guard.z, c.minForward) << "z " << at.z;
    EXPECT_GE(at.y, c.minHeight);
    EXPECT_LE(at.y, c.maxHeight);
    EXPECT_LT(std::abs(at.x), 0.2f) << "strikes at the centre line";
  }
}

TEST_F(FighterModelTest, AKnockDownLandsOnTheBackWithTheHeadAwayFromTheOpponent) {
  engine::GameObject* model = Fighter();
  auto* animator = model->GetComponent<engine::Animator>();
  animator->SetTrigger("KnockDown_Up");
  tw.StepSeconds(0.25);
  // Falling backwards: the head goes back before the body is down.
  EXPECT_LT(HeadAt(model).z, BoneAt(model, M::Hips).z - 0.2f);
  animator->SetTrigger("KnockDown_Down");
  tw.StepSeconds(0.35);
  animator->SetTrigger("KnockDown_End");
  tw.StepSeconds(1.0);
  const vec3 head = HeadAt(model), hips = BoneAt(model, M::Hips);
  EXPECT_LT(head.y, 0.35f);
  EXPECT_LT(hips.y, 0.25f);
  EXPECT_LT(head.z, hips.z - 0.5f);
  EXPECT_GT(BoneAt(model, M::FootL).z, hips.z + 0.5f);
  EXPECT_GT(BoneAt(model, M::FootR).z, hips.z + 0.5f);
}

TEST_F(FighterModelTest, AMissingControllerLeavesAStillModelAndOneErrorLine) {
  auto controller = M::Controller(tw.world(), "animation/no_such_controller.json");
  EXPECT_EQ(controller, nullptr);
  M::Controller(tw.world(), "animation/no_such_controller.json");
  engine::GameObject* model = M::Build(tw.world(), look, nullptr, controller);
  tw.StepFrames(3);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
  EXPECT_NEAR(BoneAt(model, M::Hips).y, M::Skeleton()[M::Hips].localPosition.y, 1e-5f);
}

}  // namespace
