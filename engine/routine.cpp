#include "engine/routine.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine {

namespace {
// Time comparisons allow for float rounding in the accumulated clock.
constexpr double kTimeEpsilon = 1e-5;

Routine::promise_type& PromiseOf(std_coro::coroutine_handle<> h) {
  // Every coroutine that can reach a wait is a Routine, so the cast is sound.
  return Routine::Handle::from_address(h.address()).promise();
}
}  // namespace

std_coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto next = h.promise().continuation) return next;
  return std_coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("Routine stopped by an exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std_coro::coroutine_handle<> Routine::await_suspend(std_coro::coroutine_handle<> awaiting) noexcept {
  auto& parent = PromiseOf(awaiting);
  auto& child = handle_.promise();
  child.scheduler = parent.scheduler;
  child.slot = parent.slot;
  child.continuation = awaiting;
  return handle_;
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->IsRunning(slot_, generation_); }

void RoutineHandle::Stop() {
  if (scheduler_) scheduler_->Stop(slot_, generation_);
}

void detail::RegisterWait(std_coro::coroutine_handle<> leaf, WaitKind kind, double seconds,
                          bool (*check)(void*), void* context) noexcept {
  auto& promise = PromiseOf(leaf);
  promise.scheduler->Wait(promise.slot, leaf, kind, seconds, check, context);
}

RoutineScheduler::RoutineScheduler(const TimeState& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.root = handle;
  slot.leaf = handle;
  slot.owner = owner;
  slot.kind = WaitKind::None;
  slot.live = true;
  slot.stop = false;
  uint32_t generation = slot.generation;
  handle.promise().scheduler = this;
  handle.promise().slot = index;
  order_.push_back({index, generation});
  ++live_;
  Resume(index);
  return RoutineHandle(this, index, generation);
}

bool RoutineScheduler::IsRunning(uint32_t index, uint32_t generation) const {
  return index < slots_.size() && slots_[index].live && slots_[index].generation == generation &&
         !slots_[index].stop;
}

void RoutineScheduler::Stop(uint32_t index, uint32_t generation) {
  if (!IsRunning(index, generation)) return;
  if (slots_[index].running) {
    slots_[index].stop = true;  // ends at its next wait, once control is back here
  } else {
    Finish(index);
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (!owner) return;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live && slots_[i].owner == owner) Stop(i, slots_[i].generation);
  }
}

void RoutineScheduler::StopEverything() {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live) {
      if (slots_[i].running) {
        slots_[i].stop = true;
      } else {
        Finish(i);
      }
    }
  }
  Compact();
}

void RoutineScheduler::Wait(uint32_t index, std_coro::coroutine_handle<> leaf, WaitKind kind, double seconds,
                            bool (*check)(void*), void* context) {
  Slot& slot = slots_[index];
  slot.leaf = leaf;
  slot.kind = kind;
  slot.frame = time_.frameCount;
  slot.endPass = endPasses_;
  slot.check = check;
  slot.context = context;
  switch (kind) {
    case WaitKind::Seconds: slot.until = time_.time + seconds; break;
    case WaitKind::RealSeconds: slot.until = time_.realtime + seconds; break;
    default: slot.until = 0; break;
  }
}

bool RoutineScheduler::Ready(const Slot& slot) const {
  if (slot.frame >= time_.frameCount) return false;
  switch (slot.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time_.time >= slot.until - kTimeEpsilon;
    case WaitKind::RealSeconds: return time_.realtime >= slot.until - kTimeEpsilon;
    case WaitKind::Until: return slot.check(slot.context);
    default: return false;
  }
}

void RoutineScheduler::Resume(uint32_t index) {
  slots_[index].kind = WaitKind::None;
  slots_[index].running = true;
  std_coro::coroutine_handle<> leaf = slots_[index].leaf;
  ++depth_;
  leaf.resume();
  --depth_;
  Slot& slot = slots_[index];  // the vector may have grown while the routine ran
  slot.running = false;
  if (slot.stop || slot.root.done()) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Slot& slot = slots_[index];
  std_coro::coroutine_handle<> root = slot.root;
  slot.live = false;
  slot.stop = false;
  slot.running = false;
  slot.kind = WaitKind::None;
  slot.owner = nullptr;
  slot.root = {};
  slot.leaf = {};
  ++slot.generation;
  free_.push_back(index);
  --live_;
  ++ended_;
  // Destroying the root frame also destroys the nested routines it is awaiting.
  root.destroy();
}

void RoutineScheduler::Compact() {
  if (ended_ == 0 || depth_ > 0) return;
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [this](const Entry& e) {
                                const Slot& s = slots_[e.slot];
                                return !s.live || s.generation != e.generation;
                              }),
               order_.end());
  ended_ = 0;
}

void RoutineScheduler::RunFrame() {
  std::size_t count = order_.size();
  for (std::size_t k = 0; k < count; ++k) {
    Entry entry = order_[k];
    const Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.running) continue;
    if (slot.kind == WaitKind::EndOfFrame || slot.kind == WaitKind::None) continue;
    if (Ready(slot)) Resume(entry.slot);
  }
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  ++endPasses_;
  std::size_t count = order_.size();
  for (std::size_t k = 0; k < count; ++k) {
    Entry entry = order_[k];
    const Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.running) continue;
    if (slot.kind == WaitKind::EndOfFrame && slot.endPass < endPasses_) Resume(entry.slot);
  }
  Compact();
}

}  // namespace engine
