// Future<T>: the answer of an asynchronous SDK call (Firebase start-up and remote config, the
// mobile-ads calls), shaped like those SDKs' futures. The caller reads status(), error(),
// error_message() and result(), or registers OnCompletion; the stand-in that started the call keeps
// the FutureHandle<T> (future_handle.hpp) and completes it from its executor. The SDK stand-ins
// name it firebase::Future and gma::Future.
//
// OnCompletion runs on the thread that completes the future (the stand-in's executor), or at
// once on the caller's thread when the future is already complete. The framework therefore never
// touches the World inside a completion; it posts the answer to the main loop first.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace base {

enum FutureStatus { kFutureStatusComplete, kFutureStatusPending, kFutureStatusInvalid };

template <class T>
class Future;
template <class T>
class FutureHandle;

namespace internal {

// What a future and its handle share. Guarded by its mutex: the handle completes it on the
// executor's thread while the caller may poll it on the main loop.
template <class T>
struct FutureState {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

  mutable std::mutex mutex;
  bool complete = false;
  int error = 0;
  std::string errorMessage;
  std::optional<Stored> result;
  std::function<void(const Future<T>&)> onCompletion;
};

}  // namespace internal

template <class T>
class Future {
 public:
  using Callback = std::function<void(const Future<T>&)>;

  // An invalid future (status kFutureStatusInvalid), as the real SDKs hand out before a call.
  Future() = default;

  // Pending until the stand-in completes it; invalid when default-made.
  FutureStatus status() const {
    if (!state_) return kFutureStatusInvalid;
    std::lock_guard lock(state_->mutex);
    return state_->complete ? kFutureStatusComplete : kFutureStatusPending;
  }
  // 0 on success; a service-specific code otherwise (meaningful once complete).
  int error() const {
    if (!state_) return 0;
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  // Text of the error, empty on success.
  std::string error_message() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->errorMessage;
  }
  // The result once complete, else null. The pointer stays valid while this future lives.
  template <class U = T>
    requires(!std::is_void_v<U>)
  const U* result() const {
    if (!state_) return nullptr;
    std::lock_guard lock(state_->mutex);
    return state_->complete && state_->result ? &*state_->result : nullptr;
  }

  // Registers the one completion callback (replacing an earlier one, as the real SDKs do). Runs
  // it at once, on this thread, when the future is already complete.
  void OnCompletion(Callback callback) const {
    if (!state_ || !callback) return;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->complete) {
        state_->onCompletion = std::move(callback);
        return;
      }
    }
    callback(*this);
  }

 private:
  template <class>
  friend class FutureHandle;
  explicit Future(std::shared_ptr<internal::FutureState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<internal::FutureState<T>> state_;
};

}  // namespace base
