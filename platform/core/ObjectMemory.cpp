#include "platform/core/ObjectMemory.h"

#include <array>
#include <new>

namespace hg::object_memory {
namespace {

// Sizes are rounded up to a step that keeps every block aligned as the general allocator
// aligns its own; larger objects than the last size go to the general allocator.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSizes = kLargest / kStep;
// New blocks are carved from slabs of this many bytes (or of one block, for the largest), so
// a size that is little used holds little memory.
constexpr std::size_t kSlabBytes = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::array<FreeBlock*, kSizes> free{};
    // The rest of the last slab carved, shared by every size.
    unsigned char* slab = nullptr;
    std::size_t slabLeft = 0;

    void* Carve(std::size_t bytes) {
        if (slabLeft < bytes) {
            // The slab's rest is too small for this size: it is kept for smaller ones, handed
            // out as free blocks of the size that fits it.
            KeepRest();
            const std::size_t slabBytes = bytes > kSlabBytes ? bytes : kSlabBytes;
            slab = static_cast<unsigned char*>(::operator new(slabBytes));
            slabLeft = slabBytes;
        }
        void* block = slab;
        slab += bytes;
        slabLeft -= bytes;
        return block;
    }

    void KeepRest() {
        if (slabLeft >= kStep) Push(slab, slabLeft / kStep - 1);
        slab = nullptr;
        slabLeft = 0;
    }

    void Push(void* memory, std::size_t sizeIndex) {
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = free[sizeIndex];
        free[sizeIndex] = block;
    }
};

// Never destroyed: objects still alive at exit are freed by destructors that may run after
// every other static is gone.
Lists& TheLists() {
    static Lists* lists = new Lists;
    return *lists;
}

std::size_t SizeIndex(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    Lists& lists = TheLists();
    const std::size_t index = SizeIndex(size);
    if (FreeBlock* block = lists.free[index]) {
        lists.free[index] = block->next;
        return block;
    }
    return lists.Carve((index + 1) * kStep);
}

void Free(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(memory);
        return;
    }
    TheLists().Push(memory, SizeIndex(size));
}

}  // namespace hg::object_memory
