/*
 * Runs coroutines held in reusable slots. Resuming a slot runs its innermost routine until it
 * suspends; the awaiter leaves its wait in the thread's t_pendingWait, and Resume copies that into
 * the slot. The two phases walk order_, which keeps the order of starting, and resume the waits
 * that are due. Ending a slot raises its generation, which makes old handles and order_ entries
 * stale so that the slot can be used again.
 */
#include "engine/routine.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine {

namespace {
// Time comparisons allow for float rounding in the accumulated clock.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

std_coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // Control passes straight to the awaiting routine, not back to the scheduler, so the end of a
  // nested routine costs no extra frame.
  if (auto next = h.promise().continuation) return next;
  detail::t_pendingWait.kind = WaitKind::Finished;  // the outermost routine has ended
  return std_coro::noop_coroutine();
}

// After logging, the coroutine goes on to its final suspension, so a routine awaiting one that
// threw continues as if it had ended normally.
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
  handle_.promise().continuation = awaiting;
  return handle_;
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->IsRunning(slot_, generation_); }

void RoutineHandle::Stop() {
  if (scheduler_) scheduler_->Stop(slot_, generation_);
}

RoutineScheduler::RoutineScheduler(const TimeState& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

__attribute__((always_inline)) inline void RoutineScheduler::Resume(uint32_t index) {
  detail::PendingWait& wait = detail::t_pendingWait;
  slots_[index].running = true;
  std_coro::coroutine_handle<> leaf = slots_[index].leaf;
  // Preset so that a suspension which announces no wait can be recognised below.
  wait.kind = WaitKind::Unknown;
  leaf.resume();
  Slot& slot = slots_[index];  // the vector may have grown while the routine ran
  slot.running = false;
  WaitKind kind = wait.kind;
  if (slot.stop || kind == WaitKind::Finished) {
    Finish(index);
    return;
  }
  if (kind == WaitKind::Unknown) {
    Log::Error("Routine suspended on something that is not a routine wait; it is stopped", slot.owner);
    Finish(index);
    return;
  }
  slot.leaf = wait.leaf;
  slot.kind = kind;
  slot.frame = frame_;
  // NextFrame announces only its leaf and kind; the other fields of wait may be left over from an
  // earlier wait.
  if (kind == WaitKind::NextFrame) return;
  slot.endPass = endPasses_;
  slot.check = wait.check;
  slot.context = wait.context;
  switch (kind) {
    case WaitKind::Seconds: slot.until = time_.time + wait.seconds; break;
    case WaitKind::RealSeconds: slot.until = time_.realtime + wait.seconds; break;
    default: slot.until = 0; break;
  }
}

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
  frame_ = time_.frameCount;
  // Copied before Resume, which may end the routine and raise the slot's generation, or move the
  // slots. The handle returned then reads as not running.
  uint32_t generation = slot.generation;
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
  // A coroutine frame must not be destroyed while its code is on the stack, so a running routine
  // is only marked.
  if (slots_[index].running) {
    slots_[index].stop = true;  // ends at its next wait, once control is back here
  } else {
    Finish(index);
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  // Ownerless routines hold a null owner and would all match.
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

bool RoutineScheduler::Ready(const Slot& slot) const {
  switch (slot.kind) {
    case WaitKind::NextFrame: return true;
    // A wait due at 10.5 is accepted from 10.49999 on.
    case WaitKind::Seconds: return time_.time >= slot.until - kTimeEpsilon;
    case WaitKind::RealSeconds: return time_.realtime >= slot.until - kTimeEpsilon;
    case WaitKind::Until: return slot.check(slot.context);
    default: return false;
  }
}

void RoutineScheduler::Finish(uint32_t index) {
  Slot& slot = slots_[index];
  // The slot is cleared and freed before the frame is destroyed, because destructors of the
  // routine's locals may start or stop routines, which can reuse this slot or move the vector.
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
  if (ended_ == 0 || iterating_) return;  // never shrink order_ under a phase's loop
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [this](const Entry& e) {
                                // A slot that ended and was reused is live again, so the
                                // generation must be compared too.
                                const Slot& s = slots_[e.slot];
                                return !s.live || s.generation != e.generation;
                              }),
               order_.end());
  ended_ = 0;
}

void RoutineScheduler::RunFrame() {
  frame_ = time_.frameCount;
  iterating_ = true;
  // Routines started during the phase are appended past count and left for a later frame; they
  // have already run to their first wait.
  std::size_t count = order_.size();
  for (std::size_t k = 0; k < count; ++k) {
    // A copy, as a resumed routine may start others and reallocate order_.
    Entry entry = order_[k];
    const Slot& slot = slots_[entry.slot];
    // An ended slot has a new generation; a wait begun this frame is not due. No routine is on the
    // stack here, so none is running.
    if (slot.generation != entry.generation || slot.frame >= frame_) continue;
    if (slot.kind == WaitKind::NextFrame || (slot.kind != WaitKind::EndOfFrame && slot.kind != WaitKind::None &&
                                             Ready(slot))) {
      Resume(entry.slot);
    }
  }
  // Cleared first, or Compact would return at once.
  iterating_ = false;
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  ++endPasses_;
  frame_ = time_.frameCount;
  iterating_ = true;
  std::size_t count = order_.size();
  for (std::size_t k = 0; k < count; ++k) {
    Entry entry = order_[k];
    const Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.running) continue;
    // A wait begun before this phase, with endPasses_ at 4, is due once the count becomes 5; one
    // begun during the phase records 5 and waits for 6.
    if (slot.kind == WaitKind::EndOfFrame && slot.endPass < endPasses_) Resume(entry.slot);
  }
  iterating_ = false;
  Compact();
}

}  // namespace engine
