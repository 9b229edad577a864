// Executor: where an SDK stand-in runs its answers. The real SDKs call back from their own
// threads; our stand-ins do the same through a ThreadExecutor in the application, and through a
// ManualExecutor in headless runs and tests so that every answer arrives exactly when the owner
// asks for it, and a delayed one no sooner than the owner's clock says it is due.
//
// Used by the Firebase, network, social and attribution stand-ins. The framework never assumes
// the thread an answer comes on: it hands every answer to the main loop itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

class Executor {
 public:
  virtual ~Executor() = default;
  // Queues fn to run on this executor's thread; never runs it inside the call.
  virtual void Post(std::function<void()> fn) = 0;
  // Queues fn to run no sooner than `delay` from now. A manual executor without a clock ignores
  // the delay: its owner decides when work runs.
  virtual void PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
    (void)delay;
    Post(std::move(fn));
  }
};

// One worker thread that runs posted work in order of due time. Destruction runs what is still
// queued (without waiting out delays) and joins the thread, so no answer is dropped and no thread
// outlives its stand-in.
class ThreadExecutor final : public Executor {
 public:
  ThreadExecutor();
  ~ThreadExecutor() override;
  ThreadExecutor(const ThreadExecutor&) = delete;
  ThreadExecutor& operator=(const ThreadExecutor&) = delete;

  // Queues fn for the worker thread.
  void Post(std::function<void()> fn) override;
  // Queues fn for the worker thread once `delay` has passed; work due at the same time keeps its
  // order of posting. A delayed answer does not hold up work that is due earlier.
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
  // The worker's thread id (to check in tests that an answer really came from elsewhere).
  std::thread::id WorkerId() const { return worker_.get_id(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  struct Work {
    std::chrono::steady_clock::time_point due;
    std::function<void()> fn;
  };
  std::deque<Work> queue_;  // ordered by due time
  bool stopping_ = false;
  std::thread worker_;
};

// Keeps posted work until the owner runs it; for headless runs and tests. Safe to post from any
// thread; runs on the thread that calls RunOne / RunAll.
//
// With a clock (a function answering seconds, e.g. the World's real time under a fixed step) a
// delayed answer waits until that clock has passed its delay, so a ten-minute fetch stays
// unanswered through a headless start-up just as it would on a device. Without one, delays are
// ignored and everything posted is due at once. The clock is read on the posting thread and the
// running thread, so it must be safe to read from both (a headless World posts and runs on one).
class ManualExecutor final : public Executor {
 public:
  using Clock = std::function<double()>;

  ManualExecutor() = default;
  explicit ManualExecutor(Clock clock) : clock_(std::move(clock)) {}

  // Replaces the clock; work already queued keeps the due time it was given.
  void SetClock(Clock clock);
  // Queues fn until RunOne or RunAll; due now.
  void Post(std::function<void()> fn) override;
  // Queues fn, due once the clock has moved `delay` on (at once without a clock). Work due at the
  // same time keeps its order of posting.
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
  // Runs the oldest work that is due; false when none is.
  bool RunOne();
  // Runs due work, including work posted while running that is due, until none is left; the
  // count run.
  std::size_t RunAll();
  // How much work is waiting, due or not.
  std::size_t Pending() const;

 private:
  double Now() const;

  mutable std::mutex mutex_;
  Clock clock_;  // guarded by mutex_
  struct Work {
    double due;  // seconds on clock_; 0 without a clock
    std::function<void()> fn;
  };
  std::deque<Work> queue_;  // ordered by due time
};

}  // namespace sdk
