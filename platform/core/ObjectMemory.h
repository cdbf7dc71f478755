#pragma once

#include <cstddef>

namespace hg {

// Where scene objects and components live: blocks of a few sizes handed out from lists of
// freed ones, never given back. A board builds and clears thousands of objects at a time, and
// the general allocator, faced with so many freed blocks at once, spends more on sorting them
// than the build spends on anything else; these lists hand a freed block of the same size
// back at once, and the next build reuses the memory the last clear left.
//
// The engine runs on one thread, and so do these. Builds with a sanitizer use the general
// allocator instead, so that it can still catch a use after free.
namespace object_memory {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* memory, std::size_t size) noexcept;

// For the short lists every object keeps (its components), made and freed with it.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: converts as std::allocator does
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) noexcept { Free(memory, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace object_memory
}  // namespace hg
