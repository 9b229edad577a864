// firebase::Future<T> and firebase::FutureHandle<T>: the answer of an asynchronous Firebase call.
// The template lives in base (base/future.hpp), shared with the ads SDK's futures; these names keep
// the Firebase spelling the framework and the game were written against.
#pragma once

#include "base/future.hpp"
#include "base/future_handle.hpp"

namespace firebase {

template <class T>
using Future = base::Future<T>;
template <class T>
using FutureHandle = base::FutureHandle<T>;
using FutureStatus = base::FutureStatus;
using base::kFutureStatusComplete;
using base::kFutureStatusInvalid;
using base::kFutureStatusPending;

}  // namespace firebase
