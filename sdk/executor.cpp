/*
 * Runs posted functions in order of due time, either on a worker thread or when the owner asks.
 * Both executors keep a queue sorted by due time under a mutex, take out the front entry and call
 * it after the lock is released, so the work may post again. The threaded one sleeps until the
 * front entry is due; the manual one compares it with the owner's clock.
 */
#include "sdk/executor.hpp"

#include <algorithm>
#include <utility>

namespace sdk {

// Run uses the mutex and queue at once, so worker_ has to stay the last member declared.
ThreadExecutor::ThreadExecutor() : worker_([this] { Run(); }) {}

ThreadExecutor::~ThreadExecutor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ThreadExecutor::Post(std::function<void()> fn) { PostAfter(std::chrono::milliseconds(0), std::move(fn)); }

void ThreadExecutor::PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
  if (!fn) return;
  const auto due = std::chrono::steady_clock::now() + std::max(delay, std::chrono::milliseconds(0));
  {
    std::lock_guard lock(mutex_);
    // upper_bound lands after equal due times: with 10, 20, 20 queued, a new 20 goes last and a
    // new 15 goes second.
    auto at = std::upper_bound(queue_.begin(), queue_.end(), due,
                               [](const auto& time, const Work& work) { return time < work.due; });
    queue_.insert(at, Work{due, std::move(fn)});
  }
  wake_.notify_one();
}

void ThreadExecutor::Run() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (queue_.empty()) {
          if (stopping_) return;
          wake_.wait(lock);
          continue;
        }
        // Drain before stopping: a stand-in destroyed right after posting still delivers.
        if (stopping_ || queue_.front().due <= std::chrono::steady_clock::now()) break;
        // A post ends this wait early, and the loop then looks at the front again, which may now
        // be an earlier entry.
        wake_.wait_until(lock, queue_.front().due);
      }
      fn = std::move(queue_.front().fn);
      queue_.pop_front();
    }
    fn();
  }
}

void ManualExecutor::SetClock(Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

double ManualExecutor::Now() const {
  Clock clock;
  {
    std::lock_guard lock(mutex_);
    clock = clock_;
  }
  // Read outside the lock: the clock is the owner's and may take its own.
  return clock ? clock() : 0.0;
}

void ManualExecutor::Post(std::function<void()> fn) { PostAfter(std::chrono::milliseconds(0), std::move(fn)); }

void ManualExecutor::PostAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
  if (!fn) return;
  const double now = Now();
  std::lock_guard lock(mutex_);
  const auto wait = std::max(delay, std::chrono::milliseconds(0));
  // A clock at 12.5 s and a delay of 250 ms give 12.75.
  const double due = clock_ ? now + static_cast<double>(wait.count()) / 1000.0 : 0.0;
  auto at = std::upper_bound(queue_.begin(), queue_.end(), due,
                             [](double time, const Work& work) { return time < work.due; });
  queue_.insert(at, Work{due, std::move(fn)});
}

bool ManualExecutor::RunOne() {
  // Read before locking, since Now() takes the same non-recursive mutex.
  const double now = Now();
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || (clock_ && queue_.front().due > now)) return false;
    fn = std::move(queue_.front().fn);
    queue_.pop_front();
  }
  // Run outside the lock: the work may post more.
  fn();
  return true;
}

std::size_t ManualExecutor::RunAll() {
  std::size_t count = 0;
  while (RunOne()) ++count;
  return count;
}

std::size_t ManualExecutor::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace sdk
