// The order in which the World calls component hooks: creation, activation, the first frame,
// destruction, and objects made from inside those hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects.hpp"
#include "engine/ref.hpp"
#include "engine/scenes.hpp"
#include "engine/testing/test_world.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using engine::testing::TestWorld;

// One list shared by every probe in the process, whatever its World, so the order of hooks across
// objects can be read from it. Being shared, it has to be emptied between tests.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<tag>.<Hook>" for every hook it receives.
class Probe : public Component {
 public:
  // Hooks that run inside AddComponent come before a caller can set the tag, so they are written
  // as "?".
  std::string tag = "?";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 protected:
  void Note(const char* hook) { Journal().push_back(tag + "." + hook); }
};

// A probe that makes another probe on a new object from one of its hooks.
class Spawner : public Probe {
 public:
  // Names the hook that spawns. Awake reads it, so it must be set before the object is first
  // activated.
  std::string spawnIn;
  void Awake() override {
    // The creator's own line is written first, so it comes before the lines of the child.
    Probe::Awake();
    if (spawnIn == "Awake") Spawn();
  }
  void Update() override {
    Probe::Update();
    // Update runs in every frame; the flag limits it to one child. Awake runs once and needs no
    // such check.
    if (spawnIn == "Update" && !spawned) Spawn();
  }
  bool spawned = false;

 private:
  void Spawn() {
    spawned = true;
    // AddComponent has already run the child's Awake and OnEnable when the tag is assigned, so
    // those two appear as "?" and its later hooks as "B".
    GameObject::Create("child")->AddComponent<Probe>()->tag = "B";
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // Hands over the lines and leaves the journal empty, so each expectation covers only what
  // happened since the last Take.
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
  TestWorld tw;
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, RunsAwakeAtOnceThenStartBeforeTheFirstUpdate) {
  auto* p = tw.Create("a")->AddComponent<Probe>();
  p->tag = "A";  // set after Awake: Awake and OnEnable already ran as "?"
  EXPECT_EQ(Take(), (Lines{"?.Awake", "?.OnEnable"}));
  // Start comes once, ahead of the first Update; the second frame brings only Update and
  // LateUpdate.
  tw.StepFrames(2);
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsMadeInsideHooksStartOnTheNextFrame) {
  struct Case {
    const char* spawnIn;
    Lines firstFrames;  // two frames after creation
  };
  const Case cases[] = {
      // Made during Awake: enabled (so queued) before its creator, started with it on the first frame.
      {"Awake", {"B.Start", "A.Start", "B.Update", "A.Update", "B.Update", "A.Update"}},
      // Made during Update: awoken at once (before its tag is set), started on the frame after.
      {"Update", {"A.Start", "A.Update", "?.Awake", "?.OnEnable", "B.Start", "A.Update", "B.Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnIn);
    // A World of its own for each row, so no probe of an earlier row writes into the journal. The
    // fixture's World has no objects here.
    TestWorld world;
    Journal().clear();
    GameObject* go = world.Create("a");
    go->SetActive(false);  // wire the fields before Awake, as a builder would
    auto* s = go->AddComponent<Spawner>();
    s->tag = "A";
    s->spawnIn = c.spawnIn;
    go->SetActive(true);
    // Takes the lines of the activation out of the journal, leaving only those of the two frames
    // for the comparison below.
    Lines created = Take();
    EXPECT_EQ(created.front(), "A.Awake");
    world.StepFrames(2);
    Lines lines = Take();
    // The rows list no LateUpdate lines, so these are removed before comparing.
    std::erase_if(lines, [](const std::string& l) { return l.ends_with("LateUpdate"); });
    EXPECT_EQ(lines, c.firstFrames);
  }
}

TEST_F(Lifecycle, DefersAwakeOfAnInactiveObjectToItsFirstActivation) {
  GameObject* parent = tw.Create("parent");
  // Only the parent is switched off. The child is inactive through it, and that is enough to hold
  // back Awake, even across a whole frame.
  parent->SetActive(false);
  GameObject* child = tw.Create("child", parent);
  child->AddComponent<Probe>()->tag = "C";
  tw.StepFrames(1);
  EXPECT_TRUE(Take().empty());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
  // Off and on again within one frame repeats OnDisable and OnEnable but not Awake, and the Start
  // still due runs once in the next frame.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnEnable"}));
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentGetsAwakeButNoStartUntilEnabled) {
  GameObject* go = tw.Create("a");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->tag = "A";
  // Awake depends on the object being active, not on the component being enabled. OnEnable and
  // Start wait for both.
  p->SetEnabled(false);
  go->SetActive(true);
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"A.Awake"}));
  p->SetEnabled(true);
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, StartRunsAfterEveryAwakeOfASceneLoad) {
  tw.world().scenes().Register(0, "Main", [](engine::World& w) {
    // The tag is assigned after AddComponent, yet the expected lines carry it even for Awake: in a
    // scene load the hooks wait until the builder has set its fields.
    for (const char* tag : {"A", "B", "C"}) w.CreateGameObject(tag)->AddComponent<Probe>()->tag = tag;
  });
  tw.world().scenes().LoadScene(0);
  tw.StepFrames(1);
  Lines lines = Take();
  Lines expected = {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable",
                    "A.Start", "B.Start",    "C.Start", "A.Update",   "B.Update", "C.Update"};
  // Cuts off the LateUpdate lines that follow. Had too few lines come, the padding with empty ones
  // would fail the comparison.
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndCallsDisableThenDestroy) {
  GameObject* parent = tw.Create("parent");
  parent->AddComponent<Probe>()->tag = "P";
  GameObject* child = tw.Create("child", parent);
  child->AddComponent<Probe>()->tag = "C";
  engine::Ref<GameObject> parentRef(parent), childRef(child);
  tw.StepFrames(1);
  // Drops the lines of creation and of the first frame.
  Take();

  // Only the parent is named, but the child goes with it. Both still run the next frame in full,
  // then every OnDisable comes before the first OnDestroy, parent before child.
  engine::Objects::Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there for the rest of the frame
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable", "C.OnDisable",
                           "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(parentRef.Get(), nullptr);
}

TEST_F(Lifecycle, RefStaysEmptyWhenItsSlotIsReused) {
  GameObject* a = tw.Create("a");
  engine::Ref<GameObject> ref(a);
  engine::Objects::DestroyImmediate(a);
  GameObject* b = tw.Create("b");  // likely lands in the freed slot
  // The old reference must not pick up the new object, even when both had the same slot.
  EXPECT_FALSE(ref);
  EXPECT_TRUE(engine::Ref<GameObject>(b));
}

TEST_F(Lifecycle, InactiveObjectThatNeverWokeGetsNoOnDestroy) {
  GameObject* go = tw.Create("a");
  go->SetActive(false);
  go->AddComponent<Probe>()->tag = "A";
  // OnDestroy is owed only to a component that had its Awake, and this one was added to an
  // inactive object.
  engine::Objects::DestroyImmediate(go);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheRestOfTheObject) {
  GameObject* go = tw.Create("a");
  auto* p = go->AddComponent<Probe>();
  p->tag = "A";
  auto* q = go->AddComponent<Probe>();
  q->tag = "B";
  tw.StepFrames(1);
  Take();
  engine::Objects::Destroy(p);
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  // Both components are of the same type, so finding the second one shows that the first has left
  // the object.
  EXPECT_EQ(go->GetComponent<Probe>(), q);
  tw.StepFrames(1);
  EXPECT_EQ(Take(), (Lines{"B.Update", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ApplicationNotificationsReachActiveComponents) {
  // Keeps what it heard in the instance, not in the journal, so the two listeners can be checked
  // apart.
  struct Listener : Component {
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
  };
  auto* on = tw.Create("on")->AddComponent<Listener>();
  GameObject* offObject = tw.Create("off");
  auto* off = offObject->AddComponent<Listener>();
  offObject->SetActive(false);
  // The notifications arrive during the call; no frame is stepped before the check.
  tw.world().NotifyPause(true);
  tw.world().NotifyFocus(false);
  tw.world().NotifyPause(false);
  tw.world().NotifyQuit();
  EXPECT_EQ(on->heard, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
  EXPECT_TRUE(off->heard.empty());
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveObjectsUnlessAsked) {
  GameObject* hidden = tw.Create("hidden");
  auto* p = hidden->AddComponent<Probe>();
  hidden->SetActive(false);
  EXPECT_EQ(engine::Objects::FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(engine::Objects::FindObjectOfType<Probe>(true), p);
  tw.Create("shown")->AddComponent<Probe>();
  // The hidden probe is left out here and counted below, giving 1 and 2.
  EXPECT_EQ(engine::Objects::FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(engine::Objects::FindObjectsOfType<Probe>(true).size(), 2u);
}

TEST_F(Lifecycle, ClassWideStateBelongsToEachWorld) {
  struct Counter {
    int value = 0;
  };
  tw.world().Statics<Counter>().value = 7;
  // Statics are found by type within one World: the second World starts from the default 0 and
  // leaves the 7 of the first alone.
  TestWorld other;
  EXPECT_EQ(other.world().Statics<Counter>().value, 0);
  EXPECT_EQ(tw.world().Statics<Counter>().value, 7);
}

}  // namespace
