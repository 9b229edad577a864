// Futures: pending until the handle completes them, the one completion callback on the completing
// thread (or at once when already complete), answers that never change, and void futures.
#include "base/future.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/future_handle.hpp"

namespace base {
namespace {

TEST(Future, StaysPendingUntilCompletedAndThenCallsItsHandlerThere) {
  std::vector<std::function<void()>> queued;  // the stand-in's executor, run by hand
  FutureHandle<int> handle;
  Future<int> future = handle.future();
  queued.push_back([handle]() mutable { handle.Complete(42); });

  int seen = 0, replaced = 0;
  future.OnCompletion([&](const Future<int>&) { ++replaced; });
  future.OnCompletion([&](const Future<int>& done) { seen = *done.result(); });  // replaces the first
  EXPECT_EQ(future.status(), kFutureStatusPending);
  EXPECT_EQ(future.result(), nullptr);
  EXPECT_EQ(seen, 0);

  for (auto& work : queued) work();
  EXPECT_EQ(future.status(), kFutureStatusComplete);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(future.error(), 0);
  ASSERT_NE(future.result(), nullptr);
  EXPECT_EQ(*future.result(), 42);
}

TEST(Future, HandlerRegisteredAfterCompletionRunsAtOnceAndAnswersNeverChange) {
  FutureHandle<void> handle;
  handle.Complete(2, "throttled");
  handle.Complete(0, "");  // a second answer is ignored

  int calls = 0;
  handle.future().OnCompletion([&](const Future<void>& done) {
    ++calls;
    EXPECT_EQ(done.error(), 2);
    EXPECT_EQ(done.error_message(), "throttled");
  });
  EXPECT_EQ(calls, 1);

  Future<int> invalid;
  EXPECT_EQ(invalid.status(), kFutureStatusInvalid);
  EXPECT_EQ(invalid.result(), nullptr);
  invalid.OnCompletion([&](const Future<int>&) { ++calls; });
  EXPECT_EQ(calls, 1) << "an invalid future never completes";
}

TEST(Future, CompletesOnTheThreadThatCompletesIt) {
  FutureHandle<std::string> handle;
  std::atomic<bool> done{false};
  std::thread::id handlerThread;
  Future<std::string> future = handle.future();
  future.OnCompletion([&](const Future<std::string>&) {
    handlerThread = std::this_thread::get_id();
    done = true;
  });
  std::thread worker([handle]() mutable { handle.Complete("answer", 0, ""); });
  // Polling from this thread while the worker completes is what the main loop does.
  while (future.status() == kFutureStatusPending) std::this_thread::yield();
  worker.join();
  ASSERT_TRUE(done);
  EXPECT_NE(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(*future.result(), "answer");
}

}  // namespace
}  // namespace base
