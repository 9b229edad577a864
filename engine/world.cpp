/*
 * Holds one World's objects, takes components through their lifecycle and runs the frame. Step
 * goes through input, posted work, scene loading, Start, Update, routines, LateUpdate, GUI and
 * drawing, then carries out the deferred destroys. RefreshComponent brings a component to Awake
 * and OnEnable, and RunStarts calls Start and enters it in the per-frame lists. Objects are named
 * by slot and generation; queues that wait across callbacks keep these ids, so entries destroyed
 * meanwhile are skipped. Step, the Notify calls, construction and teardown open a WorldScope, so
 * the static facades on that thread reach this World.
 */
#include "engine/world.hpp"

#include <atomic>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/file_system.hpp"
#include "engine/game_object.hpp"
#include "engine/prefab_registry.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/scenes.hpp"

namespace engine {

namespace {
// One per thread, so Worlds on different threads do not see each other; null until MakeCurrent
// runs there.
thread_local World* t_world = nullptr;

int ClockSeed() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Folds the upper half of the tick count into the lower, so both halves influence the seed.
  return int(uint32_t(ticks) ^ uint32_t(uint64_t(ticks) >> 32));
}
}  // namespace

// ---- current World -------------------------------------------------------------------------

World* World::Current() { return t_world; }

World& World::Require() {
  if (!t_world) {
    std::fprintf(stderr, "fatal: engine facade used on a thread without a current World\n");
    std::abort();
  }
  return *t_world;
}

// Switches the World and its log, prefs and both random generators together. A facade added here
// must be reset in ClearCurrent too, or it would go on pointing at a World that may be gone.
void World::MakeCurrent() {
  t_world = this;
  LogRouter::SetCurrent(&log_);
  PrefsStore::SetCurrent(prefs_.get());
  RandomGenerator::SetCurrent(random_.get());
  RandomGenerator::SetCurrentPresentation(presentationRandom_.get());
}

void World::ClearCurrent() {
  t_world = nullptr;
  LogRouter::SetCurrent(nullptr);
  PrefsStore::SetCurrent(nullptr);
  RandomGenerator::SetCurrent(nullptr);
  RandomGenerator::SetCurrentPresentation(nullptr);
}

// The previous World is read before the switch, so scopes nest: a scope for B opened inside A's
// returns to A when it closes.
WorldScope::WorldScope(World& world) : previous_(World::Current()) { world.MakeCurrent(); }

WorldScope::~WorldScope() {
  if (previous_) {
    previous_->MakeCurrent();
  } else {
    World::ClearCurrent();
  }
}

// ---- construction --------------------------------------------------------------------------

World::World(Host& host) : World(host, Settings{}) {}

namespace {
// Atomic because Worlds may be constructed on several threads at once.
std::atomic<uint64_t> nextWorldSerial{1};
}  // namespace

World::World(Host& host, Settings settings)
    : host_(host), serial_(nextWorldSerial.fetch_add(1)), settings_(std::move(settings)), routines_(time_) {
  dataPath_ = settings_.dataPath.empty() ? host_.dataPath() : settings_.dataPath;
  time_.maximumDeltaTime = settings_.maximumDeltaTime;
  if (settings_.consoleLog) log_.AddSink(&console_);
  if (settings_.logSink) log_.AddSink(settings_.logSink);
  FileSystem& files = settings_.fileSystem ? *settings_.fileSystem : FileSystem::Disk();
  prefs_ = std::make_unique<PrefsStore>(files, dataPath_);
  random_ = std::make_unique<RandomGenerator>();
  // Seed 0 asks for one from the clock; any other value makes both random sequences repeatable.
  const int seed = settings_.seed != 0 ? settings_.seed : ClockSeed();
  random_->InitState(seed);
  // Its own sequence from the same seed: the two never share a draw.
  presentationRandom_ = std::make_unique<RandomGenerator>();
  presentationRandom_->InitState(seed ^ 0x5EED5EED);
  scenes_ = std::make_unique<Scenes>(*this);
  prefabs_ = std::make_unique<PrefabRegistry>(*this);
  // Has to follow the creation of prefs_ and both generators, since MakeCurrent hands out their
  // pointers.
  WorldScope scope(*this);  // load errors go to this World's log
  prefs_->Load();
}

World::~World() {
  WorldScope scope(*this);
  // From here on RefreshComponent does nothing, so callbacks run by the teardown cannot awaken or
  // enable components.
  tearingDown_ = true;
  // Collected as ids first, because destroying an object edits gameObjects_ and may take other
  // roots along.
  std::vector<ObjectId> roots;
  for (GameObject* go : gameObjects_) {
    if (!go->transform().parent()) roots.push_back(go->id());
  }
  DestroyNow(roots);
  routines_.StopEverything();
  // After the objects are gone, so that prefs written in their OnDestroy are still flushed.
  prefs_->FlushIfDirty();
  while (!staticsOwned_.empty()) staticsOwned_.pop_back();
  // The loop above releases the statics one by one while the hook lists still exist; UISystem's
  // destructor needs them to remove its hook.
  statics_.clear();
}

// ---- object table --------------------------------------------------------------------------

ObjectId World::Register(Object* object) {
  ++objectsStamp_;
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object;
  return ObjectId{index, slots_[index].generation};
}

// Raising the generation makes old ids fail: after slot 5 is freed at generation 1, the id {5, 1}
// no longer matches, even when a new object takes the slot as {5, 2}. A second call with the old
// id returns at once, which keeps the slot from entering the free list twice.
void World::Unregister(ObjectId id) {
  if (id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) return;
  Slot& slot = slots_[id.slot];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 never names a live object
  freeSlots_.push_back(id.slot);
}

// ---- game objects --------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto* go = new GameObject(*this, std::move(name));
  go->scene_ = scenes_->activeScene().handle;
  AddGameObject(go);
  // False keeps the local values, so the new object takes its pose relative to the parent.
  if (parent) go->transform().SetParent(&parent->transform(), false);
  return go;
}

void World::AddGameObject(GameObject* go) {
  go->index_ = gameObjects_.size();
  gameObjects_.push_back(go);
}

// The last object moves into the gap and its index follows, so gameObjects_ does not stay in
// creation order.
void World::RemoveGameObject(GameObject* go) {
  std::size_t index = go->index_;
  gameObjects_[index] = gameObjects_.back();
  gameObjects_[index]->index_ = index;
  gameObjects_.pop_back();
}

// Only queues the id; RunDeferredDestroys does the work at the end of the frame. destroying_ keeps
// repeated calls from queueing the object again.
void World::Destroy(Object* object) {
  if (!object || !IsAlive(object->id())) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroying_) return;
    go->destroying_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->boundToObject()) {
      Log::Error("Destroying this component of '" + c->name() + "' alone is not allowed; destroy the game object", c);
      return;
    }
    if (c->destroying_) return;
    c->destroying_ = true;
  }
  pendingDestroy_.push_back(object->id());
}

// Leaves the queue alone: if the object was already waiting there, its id is dead by the time the
// queue is run and is skipped.
void World::DestroyImmediate(Object* object) {
  if (!object || !IsAlive(object->id())) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->boundToObject()) {
      Log::Error("Destroying this component of '" + c->name() + "' alone is not allowed; destroy the game object", c);
      return;
    }
    DestroyComponentNow(c);
  }
}

void World::DontDestroyOnLoad(Object* object) {
  if (!object || !IsAlive(object->id())) return;
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(object)) go = &c->gameObject();
  }
  if (!go) return;
  // The mark goes on the root, because destroying a root takes its whole subtree with it.
  go->transform().root()->gameObject().scene_ = Scenes::kDontDestroyOnLoad;
}

// Lists a parent before its children; DestroyGameObjectNow relies on this for its callbacks, and
// on the reverse for deleting.
void World::CollectHierarchy(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform().children()) CollectHierarchy(&child->gameObject(), out);
}

void World::DestroyNow(const std::vector<ObjectId>& ids) {
  // By id: an OnDestroy may take other objects of the list with it.
  for (ObjectId id : ids) {
    if (!IsAlive(id)) continue;
    if (auto* go = dynamic_cast<GameObject*>(slots_[id.slot].object)) DestroyGameObjectNow(go);
  }
}

void World::DisableForDestroy(Component* c) {
  c->StopAllRoutines();
  if (c->enabledCalled_) {
    // Cleared before OnDisable, so a nested call from the callback does not raise it a second
    // time.
    c->enabledCalled_ = false;
    ++hierarchyVersion_;
    updates_.Remove(c->updateIndex_);
    lateUpdates_.Remove(c->lateUpdateIndex_);
    guis_.Remove(c->guiIndex_);
    c->OnDisable();
  }
}

void World::DestroyGameObjectNow(GameObject* go) {
  if (!IsAlive(go->id()) || go->dying_) return;
  std::vector<GameObject*> all;
  CollectHierarchy(go, all);
  // Marked before any callback runs: a nested destroy of one of these objects returns at once, and
  // RefreshComponent treats their components as inactive.
  for (GameObject* g : all) g->dying_ = true;
  if (Transform* parent = go->transform().parent()) std::erase(parent->children_, &go->transform());
  go->transform().parent_ = nullptr;
  go->transform().MarkDirty();

  // OnDisable everywhere first, then OnDestroy, parents before children, as on deactivation.
  for (GameObject* g : all) {
    // By index, since an OnDisable may add components and reallocate the list.
    for (std::size_t i = 0; i < g->components_.size(); ++i) DisableForDestroy(g->components_[i].get());
  }
  for (GameObject* g : all) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      // OnDestroy is paired with Awake; a component that was never awoken gets neither.
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Backwards, so children are deleted before their parents.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    RemoveGameObject(*it);
    delete *it;
  }
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  DisableForDestroy(c);
  c->destroyed_ = true;
  if (c->awoken_) c->OnDestroy();
  auto& list = c->gameObject().components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Releases the component, so `c` must not be used after this.
      list.erase(it);
      break;
    }
  }
}

void World::RunDeferredDestroys() {
  // An OnDestroy may queue more. If A's destroys B, B lands in pendingDestroy_ and the next turn
  // takes it, still in this frame. The swap keeps the batch being walked from growing.
  while (!pendingDestroy_.empty()) {
    destroyBatch_.swap(pendingDestroy_);
    for (ObjectId id : destroyBatch_) {
      if (!IsAlive(id)) continue;
      Object* object = slots_[id.slot].object;
      if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
      }
    }
    destroyBatch_.clear();
  }
}

// ---- lifecycle -----------------------------------------------------------------------------

void World::UpdateList::Add(Component* c, int32_t& index) {
  index = int32_t(items.size());
  items.push_back(c);
}

// Leaves a null instead of closing the gap, because the frame loops walk by index and a shift
// would make them skip a component. The index of -1 makes a second removal do nothing.
void World::UpdateList::Remove(int32_t& index) {
  if (index < 0) return;
  items[std::size_t(index)] = nullptr;
  index = -1;
  ++holes;
}

// Closes the gaps in order: {A, null, C} becomes {A, C} and C's index goes from 2 to 1.
// `indexField` selects which of the component's indices belongs to this list. Must not run while
// the list is being walked.
void World::UpdateList::Compact(int32_t Component::*indexField) {
  if (holes == 0) return;
  std::size_t out = 0;
  for (Component* c : items) {
    if (!c) continue;
    c->*indexField = int32_t(out);
    items[out++] = c;
  }
  items.resize(out);
  holes = 0;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  // Builds nest; only the outermost end, where the depth reaches 0, awakens what was collected.
  if (--buildDepth_ > 0) return;
  // Awake in creation order; components made by these Awakes are awoken at once.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    // Copied, since an Awake may append to the queue and reallocate it.
    Pending p = pendingAwake_[i];
    if (!IsAlive(p.id)) continue;
    p.component->awaitingAwake_ = false;
    RefreshComponent(p.component);
  }
  pendingAwake_.clear();
}

// Compares what the component's flags ask for with what it has been told, and sends only the
// missing callbacks, so calling it again without a change does nothing. The transform is left out.
void World::RefreshComponent(Component* c) {
  GameObject* go = c->gameObject_;
  if (c == go->transform_ || c->destroyed_ || tearingDown_) return;
  bool active = go->activeInHierarchy_ && !go->dying_;
  if (active && !c->awoken_) {
    // During a build Awake waits for EndBuild; awaitingAwake_ keeps the component from being
    // queued twice.
    if (buildDepth_ > 0) {
      if (!c->awaitingAwake_) {
        c->awaitingAwake_ = true;
        pendingAwake_.push_back({c, c->id()});
      }
      return;
    }
    // Set before the call, so a nested refresh from inside Awake does not awaken it again.
    c->awoken_ = true;
    ObjectId id = c->id();
    c->Awake();
    // Awake may have destroyed the component or its object. The id is tested first, as `c` may be
    // gone; `active` is then worked out anew in case Awake deactivated the object.
    if (!IsAlive(id) || c->destroyed_) return;
    active = go->activeInHierarchy_ && !go->dying_;
  }
  bool shouldEnable = active && c->awoken_ && c->enabled_;
  if (shouldEnable && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    ++hierarchyVersion_;
    // Only started components sit in the per-frame lists, so the loops need no flag check; the
    // rest join after their Start.
    if (c->started_) JoinFrameLists(c);
    // A component disabled and enabled again before its Start keeps its one place in the queue.
    if (!c->startQueued_ && !c->started_) {
      c->startQueued_ = true;
      startQueue_.push_back({c, c->id()});
    }
    c->OnEnable();
  } else if (!shouldEnable && c->enabledCalled_) {
    c->enabledCalled_ = false;
    ++hierarchyVersion_;
    updates_.Remove(c->updateIndex_);
    lateUpdates_.Remove(c->lateUpdateIndex_);
    guis_.Remove(c->guiIndex_);
    c->OnDisable();
  }
}

// A negative index means not listed, so joining twice adds nothing.
void World::JoinFrameLists(Component* c) {
  if ((c->hooks_ & Component::kUpdate) && c->updateIndex_ < 0) updates_.Add(c, c->updateIndex_);
  if ((c->hooks_ & Component::kLateUpdate) && c->lateUpdateIndex_ < 0) lateUpdates_.Add(c, c->lateUpdateIndex_);
  if ((c->hooks_ & Component::kGui) && c->guiIndex_ < 0) guis_.Add(c, c->guiIndex_);
}

void World::RunStarts() {
  std::size_t count = startQueue_.size();  // components queued by these Starts begin next frame
  for (std::size_t i = 0; i < count; ++i) {
    Pending p = startQueue_[i];
    if (!IsAlive(p.id)) continue;
    Component* c = p.component;
    c->startQueued_ = false;
    if (c->started_ || !c->enabledCalled_) continue;  // a disabled one queues again when enabled
    c->started_ = true;
    c->Start();
    // If Start disabled and enabled its own component again, RefreshComponent has already joined
    // it and this call changes nothing.
    if (IsAlive(p.id) && c->enabledCalled_ && !c->destroyed_) JoinFrameLists(c);
  }
  // Drops only the entries handled above; those queued meanwhile stay for the next frame.
  startQueue_.erase(startQueue_.begin(), startQueue_.begin() + std::ptrdiff_t(count));
}

void World::SendToComponents(const std::function<void(Component&)>& fn) {
  // A snapshot, because callbacks may create or destroy objects; each target is tested again just
  // before its call.
  std::vector<Pending> targets;
  for (GameObject* go : gameObjects_) {
    for (auto& c : go->components_) {
      if (c->enabledCalled_) targets.push_back({c.get(), c->id()});
    }
  }
  for (const Pending& p : targets) {
    if (IsAlive(p.id) && p.component->enabledCalled_) fn(*p.component);
  }
}

void World::NotifyPause(bool paused) {
  // A tap that answers false swallows the notice: no component hears of it and the prefs are not
  // saved here.
  if (tap_ && !tap_->Lifecycle(*this, LifecycleKind::Pause, paused)) return;
  WorldScope scope(*this);
  SendToComponents([paused](Component& c) { c.OnApplicationPause(paused); });
  // After the callbacks, so that values they write are saved too.
  if (paused) prefs_->Save();
}

void World::NotifyFocus(bool focused) {
  if (tap_ && !tap_->Lifecycle(*this, LifecycleKind::Focus, focused)) return;
  WorldScope scope(*this);
  SendToComponents([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::NotifyQuit() {
  if (tap_ && !tap_->Lifecycle(*this, LifecycleKind::Quit, true)) return;
  WorldScope scope(*this);
  SendToComponents([](Component& c) { c.OnApplicationQuit(); });
  prefs_->Save();
}

void World::RequestQuit() {
  quitRequested_ = true;
  host_.Quit();
}

// ---- frame ---------------------------------------------------------------------------------

void World::Post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back({std::move(fn)});
}

void World::PostAnswer(const char* source, std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  // Numbered under the same lock as the push, so one source's indices, from 0 up, follow the queue
  // order.
  const uint64_t index = answerCounts_[source]++;
  posted_.push_back({std::move(fn), source, index});
}

void World::DrainPosted() {
  {
    std::lock_guard lock(postMutex_);
    // With a tap the drain goes on even when empty, so the tap is told of empty frames too.
    if (posted_.empty() && !tap_) return;
    // Swapped under the lock but run outside it: work that calls Post does not deadlock, and what
    // it posts runs at the next drain.
    running_.swap(posted_);
  }
  if (tap_) tap_->Drained(*this, running_);
  for (auto& work : running_) work.fn();
  running_.clear();
}

void World::AddPhaseHook(FramePhase phase, void (*fn)(World&, void*), void* context) {
  hooks_[int(phase)].push_back({fn, context});
}

void World::RemovePhaseHook(FramePhase phase, void* context) {
  std::erase_if(hooks_[int(phase)], [context](const Hook& h) { return h.context == context; });
}

void World::RunPhaseHooks(FramePhase phase) {
  auto& hooks = hooks_[int(phase)];
  // The size is read again on each turn, so a hook registered by another runs in the same pass.
  for (std::size_t i = 0; i < hooks.size(); ++i) hooks[i].fn(*this, hooks[i].context);
}

void World::FlushPrefs() { prefs_->FlushIfDirty(); }

void World::Step() { Step(host_.FrameDelta()); }

void World::Step(double realDelta) {
  WorldScope scope(*this);
  inFrame_ = true;
  if (tap_) tap_->BeginFrame(*this, realDelta);
  time_.Advance(realDelta);
  host_.PollInput(*this);
  if (tap_) tap_->FrameInput(*this, input_);
  input_.BeginFrame();
  // Ahead of the component loops, so the effects of UI clicks are visible to this frame's Update.
  RunPhaseHooks(FramePhase::Input);
  DrainPosted();
  scenes_->ProcessPendingLoad();
  // Before the Update loop, so a component gets its first Update in the frame of its Start.
  RunStarts();

  // Indexing, not iterators: hooks may add components (appended, started next frame) or remove
  // them (their entry reads null until the list is compacted after the loop).
  for (std::size_t i = 0, n = updates_.items.size(); i < n; ++i) {
    Component* c = updates_.items[i];
    if (c) c->Update();
  }
  updates_.Compact(&Component::updateIndex_);

  routines_.RunFrame();
  RunPhaseHooks(FramePhase::Animation);

  for (std::size_t i = 0, n = lateUpdates_.items.size(); i < n; ++i) {
    Component* c = lateUpdates_.items[i];
    if (c) c->LateUpdate();
  }
  lateUpdates_.Compact(&Component::lateUpdateIndex_);

  RunPhaseHooks(FramePhase::Gui);
  for (std::size_t i = 0, n = guis_.items.size(); i < n; ++i) {
    Component* c = guis_.items[i];
    if (c) c->OnGUI();
  }
  guis_.Compact(&Component::guiIndex_);
  RunPhaseHooks(FramePhase::Draw);
  host_.Draw(*this);

  routines_.RunEndOfFrame();
  // After drawing, so an object passed to Destroy during Update lives through the rest of the
  // frame. The prefs flush follows and includes what OnDestroy wrote.
  RunDeferredDestroys();
  scenes_->AdvanceAsync();
  FlushPrefs();
  if (tap_) tap_->EndFrame(*this);
  inFrame_ = false;
}

}  // namespace engine
