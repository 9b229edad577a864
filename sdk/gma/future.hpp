// gma::Future<T>: the answer of an asynchronous ads call. The ads SDK's futures have the same shape
// as Firebase's (status, error code, error message, result, one completion callback), so both are
// names for the one template in base (base/future.hpp).
#pragma once

#include "base/future.hpp"
#include "base/future_handle.hpp"

namespace gma {

template <class T>
using Future = base::Future<T>;
template <class T>
using FutureHandle = base::FutureHandle<T>;
using FutureStatus = base::FutureStatus;
using base::kFutureStatusComplete;
using base::kFutureStatusInvalid;
using base::kFutureStatusPending;

}  // namespace gma
