#pragma once
// g++ and recent clang ship <coroutine>; the libc++ of the web toolchain only has the experimental
// header. Everything of the project names coroutine types through rb::coro.
#if __has_include(<coroutine>) && !defined(ROPEBOX_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace rb::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace rb::coro
#else
#include <experimental/coroutine>
namespace rb::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace rb::coro
#endif
