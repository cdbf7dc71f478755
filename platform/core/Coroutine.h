#pragma once

// The C++20 coroutine library. Where the standard library predates <coroutine> (LLVM 13's
// libc++, which emscripten's web build uses) the same types live in <experimental/coroutine>;
// they are named into std here so the routines read as standard C++ in both builds.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
