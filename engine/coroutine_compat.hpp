// Picks the coroutine header the toolchain has: <coroutine> on current compilers, the experimental
// one on older browser toolchains. Engine code names std_coro:: and never the header directly.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::std_coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::std_coro
#else
#include <experimental/coroutine>
namespace engine::std_coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::std_coro
#endif
