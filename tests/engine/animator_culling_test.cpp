// Animator: the culling mode (an undrawn model plays on but leaves its bones alone) and the
// shortcuts of the frame (transitions checked in full only after a change), each against a twin
// that does the full work every frame.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/animation_event.hpp"
#include "engine/animator.hpp"
#include "engine/animator_controller.hpp"
#include "engine/game_object.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/time.hpp"
#include "engine/transform.hpp"

namespace engine {
namespace {

// Every transition kind the state machine has: a trigger from any state, a bool in and out, a
// float compared each frame, integers, exit times below 1 on loops (once per pass), at 1 on a
// one-shot and above 1 on a loop, a speed parameter that can run a state backwards, clip events
// on every clip and root motion on the one-shot.
constexpr const char* kMachine = R"({
  "parameters": [
    {"name": "Jab", "type": "trigger"}, {"name": "Guard", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 1}, {"name": "Power", "type": "float"},
    {"name": "Mode", "type": "int"}, {"name": "Noise", "type": "float"}],
  "clips": [
    {"name": "Idle", "length": 0.8, "loop": true,
     "bones": [{"path": "Arm", "position": {"x": [[0, 0], [0.3, 1], [0.5, 0.5], [0.8, 0]]},
                "quaternion": {"x": [[0, 0], [0.4, 0.3], [0.8, 0]], "y": 0, "z": 0,
                               "w": [[0, 1], [0.4, 0.95], [0.8, 1]]}}],
     "events": [{"time": 0, "functionName": "Step"}, {"time": 0.4, "functionName": "Breath"}]},
    {"name": "Jab", "length": 0.5,
     "bones": [{"path": "Arm", "position": {"x": [[0, 0], [0.25, 2], [0.5, 0]], "y": [[0, 0], [0.1, 1], [0.5, 0]]}}],
     "rootMotion": {"z": [[0, 0], [0.5, 0.4]]},
     "events": [{"time": 0.25, "functionName": "Hit"}]},
    {"name": "Block", "length": 0.6, "loop": true,
     "bones": [{"path": "Arm", "rotation": {"z": [[0, 0], [0.3, 40], [0.6, 0]]}}],
     "events": [{"time": 0.3, "functionName": "Brace"}]},
    {"name": "Wind", "length": 1.0, "loop": true,
     "bones": [{"path": "Arm", "position": {"z": [[0, 0], [0.5, -1], [1, 0]]}}],
     "events": [{"time": 0.9, "functionName": "Wound"}]}],
  "states": [
    {"name": "Idle", "clip": "Idle", "speedParameter": "Speed"},
    {"name": "Jab", "clip": "Jab"},
    {"name": "Block", "clip": "Block", "speedParameter": "Speed"},
    {"name": "Wind", "clip": "Wind"}],
  "transitions": [
    {"from": "any state", "to": "Jab", "duration": 0.1, "conditions": [{"mode": "if", "parameter": "Jab"}]},
    {"from": "any state", "to": "Idle", "conditions": [{"mode": "equals", "parameter": "Mode", "threshold": 3}]},
    {"from": "Idle", "to": "Block", "duration": 0.15, "conditions": [{"mode": "if", "parameter": "Guard"}]},
    {"from": "Idle", "to": "Wind", "hasExitTime": true, "exitTime": 0.75,
     "conditions": [{"mode": "greater", "parameter": "Power", "threshold": 0.5}]},
    {"from": "Block", "to": "Idle", "hasExitTime": true, "exitTime": 0.5, "duration": 0.1,
     "conditions": [{"mode": "ifNot", "parameter": "Guard"}]},
    {"from": "Jab", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
    {"from": "Wind", "to": "Block", "hasExitTime": true, "exitTime": 1.5,
     "conditions": [{"mode": "equals", "parameter": "Mode", "threshold": 2}]},
    {"from": "Wind", "to": "Idle", "conditions": [{"mode": "less", "parameter": "Power", "threshold": 0.5}]}
  ]})";

class Recorder : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& event) override { calls.push_back(event.functionName); }
  std::vector<std::string> calls;
};

// One model: "Fighter" with an "Arm" bone and a "Body" child carrying the MeshRenderer.
struct Model {
  GameObject* root;
  Transform* arm;
  MeshRenderer* body;
  Animator* animator;
  Recorder* recorder;
};

Model MakeModel(testing::TestWorld& tw, const std::shared_ptr<const AnimatorController>& controller,
                AnimatorCullingMode mode) {
  Model m;
  m.root = tw.Create("Fighter");
  m.arm = &tw.Create("Arm", m.root)->transform();
  m.arm->SetLocalPosition({5, 5, 5});  // a bind pose no clip reaches
  m.body = tw.Create("Body", m.root)->AddComponent<MeshRenderer>();
  m.body->SetDrawn(false);  // as a renderer that looked and found it out of view
  m.recorder = m.root->AddComponent<Recorder>();
  m.animator = m.root->AddComponent<Animator>();
  m.animator->SetController(controller);
  m.animator->applyRootMotion = true;
  m.animator->cullingMode = mode;
  return m;
}

// What the state machine shows after a frame; equal frame for frame between twins.
std::string Snapshot(const Model& m) {
  Animator& a = *m.animator;
  const AnimatorStateInfo now = a.GetCurrentAnimatorStateInfo();
  const AnimatorStateInfo next = a.GetNextAnimatorStateInfo();
  const glm::vec3 p = m.root->transform().position();
  std::string s = fmt::format("{}@{}", now.name, now.normalizedTime);
  if (a.IsInTransition()) s += fmt::format("->{}@{}", next.name, next.normalizedTime);
  s += fmt::format(" root {} events", p.z);
  for (const std::string& call : m.recorder->calls) s += " " + call;
  m.recorder->calls.clear();
  return s;
}

// The parameters game code would set on frame `f`: triggers now and then (one reset before it is
// used), a guard held and let go, a float set every frame to long runs of the same value, a spell
// of playing backwards, integers, and a jump by hand.
void Script(Animator& a, int f) {
  if (f % 97 == 10) a.SetTrigger("Jab");
  if (f == 420) a.ResetTrigger("Jab");
  if (f % 150 == 40) a.SetBool("Guard", true);
  if (f % 150 == 90) a.SetBool("Guard", false);
  a.SetFloat("Power", (f / 120) % 2 ? 0.8f : 0.2f);
  a.SetFloat("Speed", f >= 300 && f < 360 ? -0.5f : 1.0f);
  if (f == 200) a.SetInteger("Mode", 2);
  if (f == 262) a.SetInteger("Mode", 3);
  if (f == 264) a.SetInteger("Mode", 0);
  if (f == 500) a.Play("Wind", 0, 0.3f);
}

class AnimatorTwinTest : public ::testing::Test {
 protected:
  AnimatorTwinTest() {
    Time::SetTimeScale(1.0f);
    tw.host().SetStep(1.0 / 60.0);
    controller = AnimatorController::Load(nlohmann::json::parse(kMachine), "machine.json");
  }
  testing::TestWorld tw;
  std::shared_ptr<const AnimatorController> controller;
};

TEST_F(AnimatorTwinTest, SkippingUnchangedTransitionChecksPlaysTheSameAsCheckingEveryFrame) {
  ASSERT_TRUE(controller);
  Model plain = MakeModel(tw, controller, AnimatorCullingMode::AlwaysAnimate);
  Model checked = MakeModel(tw, controller, AnimatorCullingMode::AlwaysAnimate);
  std::set<std::string> seen;
  for (int f = 0; f < 720; ++f) {
    Script(*plain.animator, f);
    Script(*checked.animator, f);
    // A parameter no condition reads, changed every frame: the twin checks everything each frame.
    checked.animator->SetFloat("Noise", float(f));
    tw.StepFrames(1);
    ASSERT_EQ(Snapshot(plain), Snapshot(checked)) << "frame " << f;
    seen.insert(std::string(plain.animator->GetCurrentAnimatorStateInfo().name));
    ASSERT_EQ(plain.arm->localPosition(), checked.arm->localPosition()) << "frame " << f;
    ASSERT_EQ(plain.arm->localRotation(), checked.arm->localRotation()) << "frame " << f;
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Idle", "Jab", "Block", "Wind"}));  // the script reaches them all
}

TEST_F(AnimatorTwinTest, AnUndrawnModelPlaysOnWithoutPosingAndPosesTheFrameItIsDrawn) {
  ASSERT_TRUE(controller);
  Model drawn = MakeModel(tw, controller, AnimatorCullingMode::AlwaysAnimate);
  Model culled = MakeModel(tw, controller, AnimatorCullingMode::CullUpdateTransforms);
  auto frame = [&](int f) {
    Script(*drawn.animator, f);
    Script(*culled.animator, f);
    tw.StepFrames(1);
    ASSERT_EQ(Snapshot(drawn), Snapshot(culled)) << "frame " << f;
  };
  // Neither renderer is drawn on a headless host; only the culling mode tells them apart.
  EXPECT_FALSE(drawn.animator->culled());
  for (int f = 0; f < 300; ++f) {
    frame(f);
    ASSERT_TRUE(culled.animator->culled());
    ASSERT_EQ(culled.arm->localPosition(), glm::vec3(5, 5, 5)) << "frame " << f;
  }
  EXPECT_NE(drawn.arm->localPosition(), glm::vec3(5, 5, 5));

  // Drawn again: the pose is written on the very next frame, the same as the twin's.
  culled.body->SetDrawn(true);
  EXPECT_FALSE(culled.animator->culled());
  for (int f = 300; f < 320; ++f) {
    frame(f);
    ASSERT_EQ(culled.arm->localPosition(), drawn.arm->localPosition()) << "frame " << f;
    ASSERT_EQ(culled.arm->localRotation(), drawn.arm->localRotation()) << "frame " << f;
  }
  // Out of view once more: the bones keep the last pose written.
  culled.body->SetDrawn(false);
  const glm::vec3 held = culled.arm->localPosition();
  for (int f = 320; f < 400; ++f) {
    frame(f);
    ASSERT_EQ(culled.arm->localPosition(), held) << "frame " << f;
  }
}

TEST_F(AnimatorTwinTest, TheRenderersOfAModelBuiltOrTakenApartAfterTheBindAreFollowed) {
  ASSERT_TRUE(controller);
  Model m = MakeModel(tw, controller, AnimatorCullingMode::CullUpdateTransforms);
  tw.StepFrames(2);  // bound, with the body as its only renderer
  ASSERT_TRUE(m.animator->culled());

  // A renderer somewhere else being drawn does not count.
  tw.Create("Post")->AddComponent<MeshRenderer>()->SetDrawn(true);
  EXPECT_TRUE(m.animator->culled());

  // Once the World is drawn, a model made now is posed for its first picture, before the renderer
  // has looked at its shapes.
  Model fresh = MakeModel(tw, controller, AnimatorCullingMode::CullUpdateTransforms);
  tw.Create("Shape", fresh.root)->AddComponent<MeshRenderer>();
  tw.StepFrames(1);
  EXPECT_NE(fresh.arm->localPosition(), glm::vec3(5, 5, 5));

  // A glove added deep under the model after the bind is found.
  GameObject* hand = tw.Create("Hand", &m.arm->gameObject());
  auto* glove = tw.Create("Glove", hand)->AddComponent<MeshRenderer>();
  glove->SetDrawn(true);
  EXPECT_FALSE(m.animator->culled());
  tw.StepFrames(1);
  EXPECT_NE(m.arm->localPosition(), glm::vec3(5, 5, 5));

  // The glove destroyed: culled again, though the body's renderer stays gathered.
  m.arm->SetLocalPosition({5, 5, 5});
  tw.world().DestroyImmediate(&glove->gameObject());
  EXPECT_TRUE(m.animator->culled());
  tw.StepFrames(1);
  EXPECT_EQ(m.arm->localPosition(), glm::vec3(5, 5, 5));

  // Rebuilt under the same count of renderers (one gone, one new): the dead one sends it looking.
  tw.world().DestroyImmediate(&m.body->gameObject());
  auto* torso = tw.Create("Torso", m.root)->AddComponent<MeshRenderer>();
  torso->SetDrawn(true);
  EXPECT_FALSE(m.animator->culled());

  m.animator->cullingMode = AnimatorCullingMode::AlwaysAnimate;
  torso->SetDrawn(false);
  EXPECT_FALSE(m.animator->culled());
}

// Reads the arm at each event, as a strike point is read in a hit handler.
class ArmReader : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent&) override {
    animator->UpdatePose();
    seen.push_back(arm->localPosition());
  }
  Animator* animator = nullptr;
  Transform* arm = nullptr;
  std::vector<glm::vec3> seen;
};

TEST_F(AnimatorTwinTest, AskedForItsPoseACulledModelShowsWhatADrawnOneWould) {
  ASSERT_TRUE(controller);
  Model drawn = MakeModel(tw, controller, AnimatorCullingMode::AlwaysAnimate);
  Model culled = MakeModel(tw, controller, AnimatorCullingMode::CullUpdateTransforms);
  ArmReader* readers[2];
  for (int i = 0; i < 2; ++i) {
    const Model& m = i == 0 ? drawn : culled;
    readers[i] = m.root->AddComponent<ArmReader>();
    readers[i]->animator = m.animator;
    readers[i]->arm = m.arm;
  }
  for (int f = 0; f < 720; ++f) {
    Script(*drawn.animator, f);
    Script(*culled.animator, f);
    if (f % 7 == 3) {  // between frames: the pose of the states last evaluated
      culled.animator->UpdatePose();
      ASSERT_EQ(culled.arm->localPosition(), drawn.arm->localPosition()) << "frame " << f;
      ASSERT_EQ(culled.arm->localRotation(), drawn.arm->localRotation()) << "frame " << f;
    }
    tw.StepFrames(1);
    ASSERT_EQ(Snapshot(drawn), Snapshot(culled)) << "frame " << f;
  }
  // Inside event handlers the bones still show the frame before, in the drawn model as in the culled.
  ASSERT_FALSE(readers[0]->seen.empty());
  EXPECT_EQ(readers[0]->seen, readers[1]->seen);
}

}  // namespace
}  // namespace engine
