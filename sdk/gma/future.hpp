// gma::Future<T>: the answer of an asynchronous ads call. The ads SDK's futures have the same shape
// as Firebase's (status, error code, error message, result, one completion callback), so the
// stand-in reuses that template rather than keeping a second copy in step with it.
#pragma once

#include "sdk/firebase/future.hpp"

namespace gma {

template <class T>
using Future = firebase::Future<T>;
template <class T>
using FutureHandle = firebase::FutureHandle<T>;
using firebase::FutureStatus;
using firebase::kFutureStatusComplete;
using firebase::kFutureStatusInvalid;
using firebase::kFutureStatusPending;

}  // namespace gma
