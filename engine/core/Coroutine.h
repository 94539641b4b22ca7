#pragma once

// The coroutine library under one name, eng::co: <coroutine> where the
// standard library has it, <experimental/coroutine> where it has only that
// (the libc++ of the browser build's toolchain).

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::co
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::co
#endif
