// FutureHandle<T>: the completing side of a base::Future<T>. An SDK stand-in makes one per call,
// hands the caller future() and completes it once from its executor. The stand-ins name it
// firebase::FutureHandle and gma::FutureHandle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/future.hpp"

namespace base {

template <class T>
class FutureHandle {
 public:
  FutureHandle() : state_(std::make_shared<internal::FutureState<T>>()) {}

  // The future callers hold; every copy sees the same completion.
  Future<T> future() const { return Future<T>(state_); }

  // Completes with a result and runs the completion callback on this thread. A second completion
  // is ignored: an answer never changes once given.
  template <class U = T>
    requires(!std::is_void_v<U>)
  void Complete(U result, int error = 0, std::string errorMessage = {}) {
    Finish(std::optional<U>(std::move(result)), error, std::move(errorMessage));
  }
  // Completes a Future<void>.
  template <class U = T>
    requires(std::is_void_v<U>)
  void Complete(int error = 0, std::string errorMessage = {}) {
    Finish(std::optional<bool>(true), error, std::move(errorMessage));
  }

 private:
  void Finish(std::optional<typename internal::FutureState<T>::Stored> result, int error, std::string message) {
    typename Future<T>::Callback callback;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->complete) return;
      state_->complete = true;
      state_->error = error;
      state_->errorMessage = std::move(message);
      state_->result = std::move(result);
      callback = std::move(state_->onCompletion);
      state_->onCompletion = nullptr;
    }
    // Outside the lock: the callback reads the future it is given.
    if (callback) callback(Future<T>(state_));
  }

  std::shared_ptr<internal::FutureState<T>> state_;
};

}  // namespace base
