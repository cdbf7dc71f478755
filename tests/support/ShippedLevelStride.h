#pragma once

#include <cstddef>

// Tests that walk the shipped levels with the solver take one level in ten in a sanitized
// build, where a search costs some forty times what it costs in a plain one: the same code
// runs for every level there, and the plain builds walk them all.

namespace hg::test {

#if defined(__SANITIZE_ADDRESS__)
#define HG_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HG_SANITIZED_BUILD 1
#endif
#endif

#ifdef HG_SANITIZED_BUILD
inline constexpr size_t kShippedLevelStride = 10;
#else
inline constexpr size_t kShippedLevelStride = 1;
#endif

}  // namespace hg::test
