// World: everything one running game has — objects and scenes, time, input, the preference store,
// log sinks, the random generator, prefabs, routines, application settings and the class-wide state
// of components (what C# code keeps in statics). The static facades (Time, Input, Prefs, Log,
// Random, Objects, SceneManager, Application, Screen) reach the World current on this thread, so
// every test and every simulated match is an isolated World and many can run side by side.
//
// Only the thread that steps a World touches it; other threads hand work over with Post().
//
// One Step() is one frame: advance time → input and UI dispatch → posted work → pending scene load
// → Start of new components → Update → routines → animation → LateUpdate → OnGUI and drawing →
// end-of-frame routines → deferred destroys → async-load progress → preference store flush.
//
// Two random generators, both seeded from Settings::seed. The game's (Random) may be read only by
// what decides a match: the duels, the fighters' blows and reactions, the level table's bot
// choice, the rewards, the attack strip's gaps — code whose draws happen the same number of times
// in the same order whether or not anything is drawn on screen. Everything that only shows or
// sounds — the crowd, the camera's shake, sound variants, the coin flight's scatter — reads the
// presentation's (PresentationRandom), so animating, culling or switching it off never moves the
// game's sequence and a seeded match replays turn by turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/host.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/session_tap.hpp"
#include "engine/time.hpp"

namespace engine {

class Component;
class FileSystem;
class GameObject;
class PrefsStore;
class RandomGenerator;
class PrefabRegistry;
class Scenes;
class Transform;

// The parts of a frame other engine modules hook into: Input runs after the input of the frame is
// applied (UI pointer dispatch), Animation after the routines, Gui just before the OnGUI calls
// (the label list is reset there), Draw after OnGUI and before the host draws.
enum class FramePhase { Input, Animation, Gui, Draw, Count };

class World {
 public:
  struct Settings {
    std::string dataPath;                 // empty: ask the host
    std::string applicationId = "com.ringside.game";
    bool debugBuild = false;
    bool consoleLog = true;                // print log lines to the console
    LogSink* logSink = nullptr;            // one more sink, attached before the store loads so
                                           // its load errors reach it; outlives the World
    float maximumDeltaTime = 1.0f / 3.0f;  // seconds
    int seed = 0;                          // random seed; 0 picks one from the clock
    FileSystem* fileSystem = nullptr;      // null: the real disk
  };

  explicit World(Host& host);
  World(Host& host, Settings settings);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World facades on this thread reach, or null.
  static World* Current();
  // The current World; aborts with a message when there is none (a programmer error).
  static World& Require();
  // Makes this the World of this thread, with its log router, store and generator.
  void MakeCurrent();
  // Leaves this thread without a World.
  static void ClearCurrent();

  // Runs one frame of the real time the host reports.
  void Step();
  // Runs one frame of `realDelta` seconds.
  void Step(double realDelta);

  // The application is paused or resumed (also saves the preference store on pause).
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  // The application is about to end: OnApplicationQuit everywhere, then the store is saved.
  void NotifyQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit();

  // Queues `fn` to run on the main loop at the next frame. Safe from any thread.
  void Post(std::function<void()> fn);
  // Post for an outside service's answer: `source` (a string that lives as long as the program)
  // names the service, and the answers of each source are counted, so a session tap can tell the
  // frame each one reached the game. Safe from any thread.
  void PostAnswer(const char* source, std::function<void()> fn);

  // Sets the tap that watches or stands in for this World's outside input (null: none). It must
  // outlive the World or be unset first.
  void SetSessionTap(SessionTap* tap) { tap_ = tap; }
  SessionTap* sessionTap() const { return tap_; }

  // Unique to this World among all the process makes: lets a cache keyed by a World's address tell
  // a new World at a reused address from the old one.
  uint64_t serial() const { return serial_; }

  // Class-wide state of type T, made on first use and kept until the World goes away (after the
  // objects are gone). T is built from this World when it has a constructor taking World&.
  template <class T>
  T& Statics() {
    StaticsBase*& slot = statics_[std::type_index(typeid(T))];
    if (!slot) {
      staticsOwned_.push_back(std::make_unique<StaticsBox<T>>(*this));
      slot = staticsOwned_.back().get();
    }
    return static_cast<StaticsBox<T>*>(slot)->value;
  }
  // Statics<T>() for callers that ask every frame: the last World's answer is kept per thread,
  // by the World's address and serial, so the table is searched once per World and thread.
  template <class T>
  T& FrequentStatics() {
    thread_local const World* lastWorld = nullptr;
    thread_local uint64_t lastSerial = 0;
    thread_local T* last = nullptr;
    if (this != lastWorld || serial_ != lastSerial) {
      last = &Statics<T>();
      lastWorld = this;
      lastSerial = serial_;
    }
    return *last;
  }

  // Makes an empty active game object in the active scene (under `parent` when given).
  GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // True while the object with this id exists (destroyed objects read as false at once).
  bool IsAlive(ObjectId id) const {
    return id.generation != 0 && id.slot < slots_.size() && slots_[id.slot].generation == id.generation &&
           slots_[id.slot].object != nullptr;
  }
  // Marks `object` to be destroyed at the end of the frame.
  void Destroy(Object* object);
  // Destroys `object` now.
  void DestroyImmediate(Object* object);
  // Keeps the root of `object` across scene loads.
  void DontDestroyOnLoad(Object* object);
  // Every game object, in creation order where none were removed.
  const std::vector<GameObject*>& gameObjects() const { return gameObjects_; }
  // Moves whenever a search of the objects could find something it did not before: an object or
  // component was made, or an object became active in the hierarchy. Equal stamps mean a search
  // that found nothing still finds nothing.
  uint64_t objectsStamp() const { return objectsStamp_; }
  // Moves whenever what decides a button's look might have: an object's parent or its active state
  // in the hierarchy, a component's enabled flag, a UI component made or destroyed, a canvas
  // group's interactable or ignoreParentGroups. Equal versions let a settled button skip its frame.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }

  // Runs a builder of objects (a scene or a prefab): Awake of the components it creates on active
  // objects runs when the builder returns, in creation order, so their fields are wired first.
  template <class Fn>
  auto Build(Fn&& fn) {
    BeginBuild();
    struct End {
      World* w;
      ~End() { w->EndBuild(); }
    } end{this};
    return fn();
  }

  // Starts a routine no component owns.
  RoutineHandle StartRoutine(Routine routine) { return routines_.Start(std::move(routine), nullptr); }

  // Calls fn(world, context) in `phase` of every frame, in the order hooks were added.
  void AddPhaseHook(FramePhase phase, void (*fn)(World&, void*), void* context);
  // Removes every hook of `phase` added with `context`.
  void RemovePhaseHook(FramePhase phase, void* context);

  Host& host() { return host_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  LogRouter& log() { return log_; }
  PrefsStore& prefs() { return *prefs_; }
  RandomGenerator& random() { return *random_; }
  // What only shows or sounds draws from this one (engine::PresentationRandom), seeded from the
  // same seed, so the presentation never moves the game's sequence.
  RandomGenerator& presentationRandom() { return *presentationRandom_; }
  Scenes& scenes() { return *scenes_; }
  PrefabRegistry& prefabs() { return *prefabs_; }
  RoutineScheduler& routines() { return routines_; }
  ScreenSettings& screenSettings() { return screenSettings_; }
  const Settings& settings() const { return settings_; }
  const std::string& dataPath() const { return dataPath_; }

  // Object-table bookkeeping, used by Object's constructor and destructor.
  ObjectId Register(Object* object);
  void Unregister(ObjectId id);

 private:
  friend class Component;
  friend class GameObject;
  friend class Scenes;
  friend class PrefabRegistry;
  friend class Transform;

  struct StaticsBase {
    virtual ~StaticsBase() = default;
  };
  template <class T>
  struct StaticsBox final : StaticsBase {
    explicit StaticsBox(World& world) : value(Make(world)) {}
    static T Make(World& world) {
      if constexpr (std::is_constructible_v<T, World&>) {
        return T(world);
      } else {
        (void)world;
        return T{};
      }
    }
    T value;
  };
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  struct Hook {
    void (*fn)(World&, void*);
    void* context;
  };
  // A list of components that override one per-frame hook.
  struct UpdateList {
    std::vector<Component*> items;
    std::size_t holes = 0;
    void Add(Component* c, int32_t& index);
    void Remove(int32_t& index);
    void Compact(int32_t Component::*indexField);
  };

  void BeginBuild();
  void EndBuild();
  // Runs the lifecycle steps the component's state now calls for (Awake, OnEnable, OnDisable).
  void RefreshComponent(Component* component);
  // Refreshes every component of `root` and its descendants, parents first.
  void RefreshHierarchy(GameObject* root);
  void AddGameObject(GameObject* go);
  void RemoveGameObject(GameObject* go);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* component);
  // Destroys the game objects with these ids that still exist, in order.
  void DestroyNow(const std::vector<ObjectId>& ids);
  void RunPhaseHooks(FramePhase phase);
  void DrainPosted();
  void RunStarts();
  // Puts a started, enabled component on the per-frame lists its type overrides.
  void JoinFrameLists(Component* component);
  void RunDeferredDestroys();
  void FlushPrefs();
  void SendToComponents(const std::function<void(Component&)>& fn);
  void CollectHierarchy(GameObject* go, std::vector<GameObject*>& out);
  void DisableForDestroy(Component* component);

  Host& host_;
  const uint64_t serial_;
  Settings settings_;
  std::string dataPath_;
  TimeState time_;
  InputState input_;
  LogRouter log_;
  ConsoleLogSink console_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<RandomGenerator> random_;
  std::unique_ptr<RandomGenerator> presentationRandom_;
  RoutineScheduler routines_;
  std::unique_ptr<Scenes> scenes_;
  std::unique_ptr<PrefabRegistry> prefabs_;
  ScreenSettings screenSettings_;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<GameObject*> gameObjects_;
  uint64_t objectsStamp_ = 0;
  uint64_t hierarchyVersion_ = 0;

  UpdateList updates_, lateUpdates_, guis_;
  // A component waiting for a step, with its id so a destroyed one is skipped.
  struct Pending {
    Component* component;
    ObjectId id;
  };
  std::vector<Pending> startQueue_, startBatch_;
  int buildDepth_ = 0;
  std::vector<Pending> pendingAwake_;
  std::vector<ObjectId> pendingDestroy_, destroyBatch_;
  std::vector<Hook> hooks_[int(FramePhase::Count)];

  std::mutex postMutex_;
  std::vector<PostedWork> posted_, running_;
  std::unordered_map<std::string_view, uint64_t> answerCounts_;  // guarded by postMutex_
  SessionTap* tap_ = nullptr;

  std::unordered_map<std::type_index, StaticsBase*> statics_;
  std::vector<std::unique_ptr<StaticsBase>> staticsOwned_;  // in creation order; freed in reverse
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool tearingDown_ = false;
};

// Makes a World current for a scope and restores the previous one after.
class WorldScope {
 public:
  explicit WorldScope(World& world);
  ~WorldScope();
  WorldScope(const WorldScope&) = delete;
  WorldScope& operator=(const WorldScope&) = delete;

 private:
  World* previous_;
};

}  // namespace engine
