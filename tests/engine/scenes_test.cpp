/*
 * Exercises scene loading and prefab instantiation on a TestWorld and checks what is built, what
 * survives and what is logged. Builders are registered by index and name; LoadScene only records
 * the request, and the next StepFrames tears down the old scene and runs the new builder, so the
 * tests step a frame between asking and looking. A Ref taken before a load turns false once its
 * object is destroyed, which is how survival is told from rebuilding under the same name. Prefabs
 * are built directly by the Instantiate call, with no frame in between.
 */
#include "engine/scenes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/objects.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/ref.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {

// Returns the first object with exactly this name, or null if there is none. The raw pointer
// dangles once its object is destroyed, so tests that load again afterwards hold the result in a
// Ref.
GameObject* FindByName(World& world, const std::string& name) {
  for (GameObject* go : world.gameObjects()) {
    if (go->name() == name) return go;
  }
  return nullptr;
}

// Three scenes as a game lays them out: a preloader that makes a service kept across loads (with a
// child), a menu and a match.
struct SceneFixture {
  testing::TestWorld tw;
  // Refers into `tw`, so it has to be declared after it: members are initialised in declaration
  // order.
  Scenes& scenes = tw.world().scenes();

  SceneFixture() {
    // Registering only stores the builder; its objects appear when a load of this index or name is
    // carried out.
    scenes.Register(0, "Preloader", [](World& w) {
      w.CreateGameObject("splash");
      GameObject* services = w.CreateGameObject("services");
      w.CreateGameObject("audio", services);
      // Only the root is marked; "audio" is left unmarked on purpose, so the tests can see the
      // mark reach a child.
      w.DontDestroyOnLoad(services);
    });
    scenes.Register(1, "Menu", [](World& w) {
      GameObject* canvas = w.CreateGameObject("canvas");
      w.CreateGameObject("playButton", canvas);
    });
    scenes.Register(2, "Match", [](World& w) { w.CreateGameObject("ring"); });
  }

  // Loads `index` and runs the frame that carries it out.
  void Load(int index) {
    scenes.LoadScene(index);
    tw.StepFrames(1);
  }
};

TEST(Scenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
  SceneFixture f;
  ASSERT_EQ(f.scenes.activeScene().buildIndex, -1);  // the untitled scene of objects made before any load

  f.scenes.LoadScene(1);
  // The request alone builds nothing and leaves the active scene as it was.
  EXPECT_EQ(FindByName(f.tw.world(), "canvas"), nullptr);
  EXPECT_EQ(f.scenes.activeScene().buildIndex, -1);

  f.tw.StepFrames(1);
  GameObject* canvas = FindByName(f.tw.world(), "canvas");
  ASSERT_NE(canvas, nullptr);
  // Objects made by the builder carry the handle of the scene being loaded, which ties them to it
  // when it is unloaded.
  EXPECT_EQ(canvas->sceneHandle(), f.scenes.activeScene().handle);
  EXPECT_EQ(f.scenes.activeScene().buildIndex, 1);
  EXPECT_EQ(f.scenes.activeScene().name, "Menu");
  // The static accessor and the world's own Scenes object must agree on the active scene.
  EXPECT_EQ(SceneManager::GetActiveScene(), f.scenes.activeScene());

  // Loading by name is the same load.
  f.scenes.LoadScene("Match");
  EXPECT_EQ(f.scenes.activeScene().name, "Menu");
  f.tw.StepFrames(1);
  EXPECT_EQ(f.scenes.activeScene().buildIndex, 2);
  EXPECT_EQ(f.scenes.activeScene().name, "Match");
  EXPECT_NE(FindByName(f.tw.world(), "ring"), nullptr);
}

TEST(Scenes, LoadDestroysTheSceneObjectsAndKeepsThoseMarkedDontDestroyOnLoad) {
  SceneFixture f;
  // Made before any load, it belongs to the untitled scene and goes with it.
  Ref<GameObject> loose = f.tw.Create("loose");
  f.Load(0);
  EXPECT_FALSE(loose);
  Ref<GameObject> splash = FindByName(f.tw.world(), "splash");
  Ref<GameObject> services = FindByName(f.tw.world(), "services");
  Ref<GameObject> audio = FindByName(f.tw.world(), "audio");
  ASSERT_TRUE(splash && services && audio);
  // "audio" was not marked itself; it moved to the kept scene together with its parent "services".
  EXPECT_EQ(audio->sceneHandle(), Scenes::kDontDestroyOnLoad);

  f.Load(1);
  EXPECT_FALSE(splash);
  EXPECT_TRUE(services);
  EXPECT_TRUE(audio);
  // Surviving is not enough: the kept hierarchy must also stay linked.
  EXPECT_EQ(audio->transform().parent(), &services->transform());
  Ref<GameObject> button = FindByName(f.tw.world(), "playButton");
  ASSERT_TRUE(button);

  // Reloading the scene that is up replaces its objects with fresh ones.
  const int menuHandle = f.scenes.activeScene().handle;
  f.Load(1);
  EXPECT_FALSE(button);
  EXPECT_NE(FindByName(f.tw.world(), "playButton"), nullptr);
  // A handle identifies one load, not a registered scene: loading index 1 twice gives the same
  // build index but two different handles.
  EXPECT_NE(f.scenes.activeScene().handle, menuHandle);
  EXPECT_TRUE(services);
}

TEST(Scenes, KeepsTheWholeHierarchyOfAnObjectMarkedThroughAChild) {
  SceneFixture f;
  f.Load(1);
  Ref<GameObject> canvas = FindByName(f.tw.world(), "canvas");
  Ref<GameObject> button = FindByName(f.tw.world(), "playButton");
  ASSERT_TRUE(canvas && button);
  // The mark is put on the child, yet its root "canvas" must survive as well, since the button
  // hangs below it.
  f.tw.world().DontDestroyOnLoad(button.Get());

  f.Load(2);
  EXPECT_TRUE(canvas);
  EXPECT_TRUE(button);
}

TEST(Scenes, RaisesUnloadedWithTheOldSceneThenLoadedWithTheNew) {
  SceneFixture f;
  f.Load(1);
  // Copied by value, because after the load the active scene is another one and the old values are
  // still needed for comparison.
  const Scene menu = f.scenes.activeScene();
  Ref<GameObject> canvas = FindByName(f.tw.world(), "canvas");
  ASSERT_TRUE(canvas);

  std::vector<std::string> order;
  Scene unloaded, loaded;
  f.scenes.sceneUnloaded.Add([&](const Scene& s) {
    unloaded = s;
    // The old scene's objects are gone by the time it is reported unloaded.
    order.push_back(canvas ? "unloaded with canvas" : "unloaded");
  });
  f.scenes.sceneLoaded.Add([&](const Scene& s) {
    loaded = s;
    // Finding "ring" here shows that the builder has already run when the scene is reported
    // loaded.
    order.push_back(FindByName(f.tw.world(), "ring") ? "loaded with ring" : "loaded");
  });

  f.scenes.LoadScene(2);
  EXPECT_TRUE(order.empty());
  f.tw.StepFrames(1);
  // One shared list checks two things at once: the order of the events and what existed at each of
  // them.
  EXPECT_EQ(order, (std::vector<std::string>{"unloaded", "loaded with ring"}));
  EXPECT_EQ(unloaded, menu);
  EXPECT_EQ(unloaded.buildIndex, 1);
  EXPECT_EQ(unloaded.name, "Menu");
  EXPECT_EQ(loaded, f.scenes.activeScene());
  EXPECT_EQ(loaded.buildIndex, 2);
  EXPECT_EQ(loaded.name, "Match");
  EXPECT_TRUE(loaded.IsValid());

  f.tw.StepFrames(3);  // nothing further is loaded, so nothing further is raised
  EXPECT_EQ(order.size(), 2u);
}

TEST(Scenes, HoldsAnAsyncLoadAtNinetyPercentUntilActivationIsAllowed) {
  SceneFixture f;
  f.Load(0);
  Ref<GameObject> splash = FindByName(f.tw.world(), "splash");
  ASSERT_TRUE(splash);

  std::shared_ptr<AsyncOperation> op = f.scenes.LoadSceneAsync(1);
  ASSERT_NE(op, nullptr);
  // Has to be cleared before any frame is stepped; it starts out true, and the load could
  // otherwise activate on its own.
  op->allowSceneActivation = false;
  EXPECT_FALSE(op->isDone());

  float last = op->progress();
  for (int frame = 0; frame < 60; ++frame) {
    f.tw.StepFrames(1);
    // Progress may stand still but must not fall, so a loading bar can show it directly.
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  // Sixty frames are far more than an unheld load needs, so 0.9 is where it is being held, not a
  // value passed on the way.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  // The splash stays up while the next scene waits.
  EXPECT_TRUE(splash);
  EXPECT_EQ(f.scenes.activeScene().buildIndex, 0);

  op->allowSceneActivation = true;
  // Releasing the hold activates the scene within two frames. StepUntil returns false if the
  // condition is not met by then, so a stuck load fails instead of looping.
  EXPECT_TRUE(f.tw.StepUntil([&] { return op->isDone(); }, 2));
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(f.scenes.activeScene().buildIndex, 1);
  EXPECT_FALSE(splash);
  EXPECT_NE(FindByName(f.tw.world(), "canvas"), nullptr);
}

TEST(Scenes, FinishesAnAsyncLoadThatMayActivateWithinAFewFrames) {
  SceneFixture f;
  std::shared_ptr<AsyncOperation> op = f.scenes.LoadSceneAsync(2);
  // Activation is allowed by default, so a caller that doesn't touch the flag gets a load that
  // finishes by itself.
  ASSERT_TRUE(op->allowSceneActivation);
  EXPECT_TRUE(f.tw.StepUntil([&] { return op->isDone(); }, 5));
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(f.scenes.activeScene().name, "Match");
}

TEST(Scenes, RefusesAnUnknownSceneWithAnErrorLineAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(Scenes&)> load;
    const char* line;
  };
  const Case cases[] = {
      {"index", [](Scenes& s) { s.LoadScene(7); }, "Scene with build index 7 could not be loaded: it is not registered"},
      {"negative index", [](Scenes& s) { s.LoadScene(-1); },
       "Scene with build index -1 could not be loaded: it is not registered"},
      {"name", [](Scenes& s) { s.LoadScene("Credits"); }, "Scene 'Credits' could not be loaded: it is not registered"},
      {"name in another case", [](Scenes& s) { s.LoadScene("menu"); },
       "Scene 'menu' could not be loaded: it is not registered"},
      {"async", [](Scenes& s) { (void)s.LoadSceneAsync(9); },
       "Scene with build index 9 could not be loaded: it is not registered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFixture f;
    // Gives each case a live scene with objects, so that "changes nothing" has something to
    // protect.
    f.Load(1);
    const Scene before = f.scenes.activeScene();
    Ref<GameObject> canvas = FindByName(f.tw.world(), "canvas");
    int loads = 0;
    // Added after the first load, so the counter covers only what the refused request might raise.
    f.scenes.sceneLoaded.Add([&](const Scene&) { ++loads; });
    testing::LogCapture log(f.tw.world());

    c.load(f.scenes);
    // Steps on because loads are deferred: a request wrongly queued would show up only in a later
    // frame.
    f.tw.StepFrames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(f.scenes.activeScene(), before);
    EXPECT_TRUE(canvas);
    EXPECT_EQ(loads, 0);
  }
}

TEST(Scenes, RefusedAsyncLoadReportsDoneSoWaitersDoNotHang) {
  SceneFixture f;
  std::shared_ptr<AsyncOperation> op = f.scenes.LoadSceneAsync(9);
  ASSERT_NE(op, nullptr);
  // Done at once, before any frame is stepped. The operation is not null either, so a caller can
  // wait on it without a special case for refusal.
  EXPECT_TRUE(op->isDone());
}

// Records its lifecycle into a shared list; the builder wires `partner` and `label` after adding it.
class Wired : public Component {
 public:
  // The list is borrowed, not owned, and has to outlive the component's last callback.
  explicit Wired(std::vector<std::string>* events) : events(events) {}

  std::vector<std::string>* events;
  Wired* partner = nullptr;
  std::string label;

  void Awake() override {
    // A null partner is logged as "nobody", so an Awake that ran before the wiring shows in the
    // text instead of crashing.
    events->push_back("Awake " + label + " sees " + (partner ? partner->label : std::string("nobody")));
  }
  void Start() override { events->push_back("Start " + label); }
  void Update() override {
    // Logs only the first Update, so the expected list doesn't depend on how many frames are
    // stepped.
    if (!updated_) events->push_back("Update " + label);
    updated_ = true;
  }

 private:
  bool updated_ = false;
};

TEST(Scenes, BuilderComponentsAwakeWiredAndStartAfterEveryAwakeOfTheLoad) {
  testing::TestWorld tw;
  std::vector<std::string> events;
  tw.world().scenes().Register(0, "Preloader", [&events](World& w) {
    // An Awake run inside AddComponent would show up first, seeing nobody.
    Wired* a = w.CreateGameObject("a")->AddComponent<Wired>(&events);
    Wired* b = w.CreateGameObject("b")->AddComponent<Wired>(&events);
    a->label = "a";
    b->label = "b";
    a->partner = b;
    b->partner = a;
    // Logged last in the builder: each Awake line must come after it, which shows that Awake waits
    // until the whole builder has run.
    events.push_back("builder returns");
  });
  tw.world().scenes().sceneLoaded.Add([&events](const Scene&) { events.push_back("sceneLoaded"); });

  tw.world().scenes().LoadScene(0);
  tw.StepFrames(2);
  // The phases don't interleave per object: both Awakes come first, then the event, then both
  // Starts, then both Updates.
  EXPECT_EQ(events, (std::vector<std::string>{"builder returns", "Awake a sees b", "Awake b sees a", "sceneLoaded",
                                               "Start a", "Start b", "Update a", "Update b"}));
}

// Notes where it stood when it woke.
class ParentProbe : public Component {
 public:
  // "unset" tells an Awake that did not run from one that found no parent, which gives "none".
  std::string parentAtAwake = "unset";
  void Awake() override {
    parentAtAwake = transform().parent() ? transform().parent()->gameObject().name() : "none";
  }
};

struct PrefabFixture {
  testing::TestWorld tw;
  // Created by the member initialiser, after `tw` and before the constructor body that moves it.
  GameObject* holder = tw.Create("holder");

  PrefabFixture() {
    // An offset on the parent makes local and world positions differ: local x 1 under a parent at
    // x 10 gives world x 11.
    holder->transform().SetLocalPosition({10, 0, 0});
    tw.world().prefabs().Register("Crate", [](World& w) {
      GameObject* crate = w.CreateGameObject("Crate");
      crate->transform().SetLocalPosition({1, 0, 0});
      w.CreateGameObject("Lid", crate);
      // The probe is added while the crate still has no parent, so reading "holder" later proves
      // that Awake was held back until after the parenting.
      crate->AddComponent<ParentProbe>();
      // The builder returns the root of what it made; this is the object that gets parented,
      // placed and handed to the caller.
      return crate;
    });
  }
};

TEST(Scenes, InstantiatesAPrefabByNameUnderAParent) {
  PrefabFixture f;
  ASSERT_TRUE(f.tw.world().prefabs().Has("Crate"));
  GameObject* crate = Objects::Instantiate("Crate", f.holder);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name(), "Crate");
  EXPECT_EQ(crate->transform().parent(), &f.holder->transform());
  ASSERT_EQ(crate->transform().childCount(), 1);
  EXPECT_EQ(crate->transform().GetChild(0)->gameObject().name(), "Lid");
  // The builder's local placement is kept, so the copy sits relative to its parent.
  EXPECT_FLOAT_EQ(crate->transform().position().x, 11.0f);
  // Awake comes after the copy has been put under its parent.
  ASSERT_NE(crate->GetComponent<ParentProbe>(), nullptr);
  EXPECT_EQ(crate->GetComponent<ParentProbe>()->parentAtAwake, "holder");

  // Each call makes its own copy.
  GameObject* second = Objects::Instantiate("Crate");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, crate);
  EXPECT_EQ(second->transform().parent(), nullptr);
  EXPECT_EQ(second->GetComponent<ParentProbe>()->parentAtAwake, "none");
}

TEST(Scenes, PlacesAnInstantiatedPrefabAtAWorldPose) {
  PrefabFixture f;
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  GameObject* crate = Objects::Instantiate("Crate", glm::vec3(0, 5, 0), turned, f.holder);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform().parent(), &f.holder->transform());
  // The pose is in world space: it replaces the builder's own (1, 0, 0) and isn't shifted by the
  // parent at x 10, which would have given x 10 instead of 0.
  EXPECT_NEAR(glm::length(crate->transform().position() - glm::vec3(0, 5, 0)), 0.0f, 1e-4f);
  // q and -q describe the same rotation, so the dot product may be 1 or -1; its absolute value
  // accepts both.
  EXPECT_NEAR(std::abs(glm::dot(crate->transform().rotation(), turned)), 1.0f, 1e-4f);
}

TEST(Scenes, RefusesAnUnknownPrefabWithAnErrorLineAndNull) {
  PrefabFixture f;
  testing::LogCapture log(f.tw.world());
  const std::size_t objects = f.tw.world().gameObjects().size();
  EXPECT_FALSE(f.tw.world().prefabs().Has("Barrel"));
  EXPECT_EQ(Objects::Instantiate("Barrel", f.holder), nullptr);
  EXPECT_EQ(Resources::Instantiate("crate"), nullptr);  // names are case sensitive
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources: there is no prefab named 'Barrel'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources: there is no prefab named 'crate'"));
  // A refused call must not leave a half-made object behind, neither in the world nor under the
  // intended parent.
  EXPECT_EQ(f.tw.world().gameObjects().size(), objects);
  EXPECT_EQ(f.holder->transform().childCount(), 0);
}

// Tears down another scene object from its OnDestroy, as a spawner cleaning up its spawns does.
class Owner : public Component {
 public:
  Ref<GameObject> owned;
  // Get() yields null when the owned object has already been destroyed, so either order of
  // destruction works. DestroyImmediate deletes on the spot rather than at the end of the frame,
  // which changes the set of roots during the unload.
  void OnDestroy() override {
    if (GameObject* go = owned.Get()) world().DestroyImmediate(go);
  }
};

// The spawner's OnDestroy deletes "spawned" while the unload is still walking the old scene's roots;
// the unload must skip it rather than touch freed memory (the asan preset catches a regression).
TEST(Scenes, SurvivesASceneObjectDestroyingAnotherRootWhileTheSceneUnloads) {
  testing::TestWorld tw;
  tw.world().scenes().Register(0, "Match", [](World& w) {
    Owner* owner = w.CreateGameObject("spawner")->AddComponent<Owner>();
    owner->owned = w.CreateGameObject("spawned");
  });
  tw.world().scenes().Register(1, "Menu", [](World& w) { w.CreateGameObject("canvas"); });
  tw.world().scenes().LoadScene(0);
  tw.StepFrames(1);
  Ref<GameObject> spawned = FindByName(tw.world(), "spawned");
  ASSERT_TRUE(spawned);

  tw.world().scenes().LoadScene(1);
  tw.StepFrames(1);
  EXPECT_FALSE(spawned);
  EXPECT_EQ(FindByName(tw.world(), "spawner"), nullptr);
  EXPECT_NE(FindByName(tw.world(), "canvas"), nullptr);
  // Only "canvas" may remain; a leftover from the old scene would raise the count.
  EXPECT_EQ(tw.world().gameObjects().size(), 1u);
}

}  // namespace
}  // namespace engine
