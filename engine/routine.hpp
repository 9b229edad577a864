// Routine: a timed sequence written as a C++20 coroutine, the engine's answer to "do this, wait a
// second, do that". Components start one with StartRoutine(...); it runs at once up to its first
// wait, then the World resumes it in the routine phase of the frame the wait ends in (end-of-frame
// waits in the end-of-frame phase). It stops when its object is destroyed or deactivated, or through
// its RoutineHandle.
//
//   Routine Blink(int times) {                 // parameters by value: a reference would dangle
//     for (int i = 0; i < times; ++i) {
//       light->enabled = !light->enabled;      // `this` is safe: the routine dies with its object
//       co_await WaitSeconds{0.5f};
//     }
//     co_await Fade();                         // a nested routine runs to its end first
//   }
//
// Every wait is first checked in the frame after it began (an end-of-frame wait in the same frame).
// Frames come from FramePool, so a warm pool starts and finishes routines without the heap.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/coroutine_compat.hpp"
#include "engine/frame_pool.hpp"

namespace engine {

class Component;
class RoutineScheduler;
struct TimeState;

class Routine {
 public:
  struct promise_type;
  using Handle = std_coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std_coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std_coro::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std_coro::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept;

    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { FramePool::Free(block, size); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // True until the routine has been handed to a scheduler or awaited.
  bool valid() const { return bool(handle_); }

  // Awaiting a routine runs it inside the awaiting one, to its end.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std_coro::coroutine_handle<> await_suspend(std_coro::coroutine_handle<> awaiting) noexcept;
  void await_resume() const noexcept {}

  // Hands the coroutine frame over to the caller (the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// A stoppable reference to a started routine; stays safe after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineScheduler* scheduler, uint32_t slot, uint32_t generation)
      : scheduler_(scheduler), slot_(slot), generation_(generation) {}

  // True while the routine has not ended or been stopped.
  bool running() const;
  // Stops the routine (at its current wait; a running routine stops at its next wait).
  void Stop();
  explicit operator bool() const { return running(); }

 private:
  RoutineScheduler* scheduler_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Finished, Unknown };

namespace detail {
// The wait a routine announced as it suspended. A routine only suspends inside the scheduler's
// resume, and nothing else runs between its suspension and the scheduler reading this, so one
// per thread is enough; it saves the awaiter a walk through the promise to the routine's slot.
struct PendingWait {
  std_coro::coroutine_handle<> leaf;
  bool (*check)(void*) = nullptr;
  void* context = nullptr;
  double seconds = 0;
  WaitKind kind = WaitKind::None;
};
inline thread_local PendingWait t_pendingWait;

inline void RegisterWait(std_coro::coroutine_handle<> leaf, WaitKind kind, double seconds,
                         bool (*check)(void*) = nullptr, void* context = nullptr) noexcept {
  PendingWait& w = t_pendingWait;
  w.leaf = leaf;
  w.kind = kind;
  w.seconds = seconds;
  w.check = check;
  w.context = context;
}
}  // namespace detail

// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std_coro::coroutine_handle<> h) noexcept {
    detail::t_pendingWait.leaf = h;
    detail::t_pendingWait.kind = WaitKind::NextFrame;
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time: slowed by the time scale, endless while it is 0.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std_coro::coroutine_handle<> h) noexcept { detail::RegisterWait(h, WaitKind::Seconds, seconds); }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std_coro::coroutine_handle<> h) noexcept {
    detail::RegisterWait(h, WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Waits until the end of the current frame, after drawing.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std_coro::coroutine_handle<> h) noexcept { detail::RegisterWait(h, WaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};

// Waits until `predicate()` is true, checked once per frame in the routine phase.
template <class Predicate>
struct WaitUntil {
  Predicate predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std_coro::coroutine_handle<> h) noexcept {
    detail::RegisterWait(h, WaitKind::Until, 0, &Check, &predicate);
  }
  void await_resume() const noexcept {}

 private:
  static bool Check(void* p) { return bool((*static_cast<Predicate*>(p))()); }
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// Runs the routines of one World.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs `routine` up to its first wait; `owner` (may be null) stops it when destroyed.
  RoutineHandle Start(Routine routine, Component* owner);
  bool IsRunning(uint32_t slot, uint32_t generation) const;
  void Stop(uint32_t slot, uint32_t generation);
  // Stops every routine `owner` started.
  void StopAll(const Component* owner);
  // Stops every routine (the World is going away).
  void StopEverything();

  // The routine phase: resumes the routines whose wait is over.
  void RunFrame();
  // The end-of-frame phase.
  void RunEndOfFrame();

  // Routines started and not yet ended.
  std::size_t count() const { return live_; }


 private:
  struct Slot {
    // Hot: read on every resume, kept together at the front.
    std_coro::coroutine_handle<> leaf;
    uint64_t frame = 0;      // frame the wait began in
    uint32_t generation = 1;
    WaitKind kind = WaitKind::None;
    bool live = false;
    bool running = false;
    bool stop = false;
    // Cold: starting, stopping and the rarer waits.
    std_coro::coroutine_handle<> root;
    const Component* owner = nullptr;
    bool (*check)(void*) = nullptr;
    void* context = nullptr;
    double until = 0;
    uint64_t endPass = 0;    // end-of-frame pass the wait began in
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };

  bool Ready(const Slot& slot) const;
  void Resume(uint32_t index);
  void Finish(uint32_t index);
  void Compact();

  const TimeState& time_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Entry> order_;  // start order; ended entries are dropped by Compact
  std::size_t live_ = 0;
  std::size_t ended_ = 0;     // entries of order_ waiting to be compacted
  uint64_t endPasses_ = 0;
  uint64_t frame_ = 0;        // time_.frameCount, cached by each phase and by Start
  bool iterating_ = false;    // a phase is walking order_
};

}  // namespace engine
