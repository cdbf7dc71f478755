#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/ObjectMemory.h"

namespace hg {
namespace {

struct Held {
    void* memory;
    size_t size;
    unsigned char mark;
};

void Fill(const Held& held) {
    std::memset(held.memory, held.mark, held.size);
}

bool Intact(const Held& held) {
    const auto* bytes = static_cast<const unsigned char*>(held.memory);
    for (size_t i = 0; i < held.size; ++i) {
        if (bytes[i] != held.mark) return false;
    }
    return true;
}

// Blocks of many sizes, small and beyond the pooled ones, made, partly freed and made again in
// turn, as boards are built and cleared: no block may overlap another in use, and each is
// aligned as the general allocator's are.
TEST(ObjectMemoryTest, BlocksInUseNeverOverlapAcrossFreesAndReuse) {
    const std::vector<size_t> sizes{1, 8, 16, 24, 40, 100, 248, 512, 1000, 1024, 1025, 4000};
    std::vector<Held> held;
    unsigned char mark = 1;
    for (int round = 0; round < 4; ++round) {
        for (int copy = 0; copy < 300; ++copy) {
            for (const size_t size : sizes) {
                Held block{object_memory::Allocate(size), size, mark};
                mark = static_cast<unsigned char>(mark % 250 + 1);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(block.memory) % alignof(std::max_align_t),
                          0u);
                Fill(block);
                held.push_back(block);
            }
        }
        // Every other block goes back, so the next round's are carved and reused in turn.
        std::vector<Held> kept;
        for (size_t i = 0; i < held.size(); ++i) {
            ASSERT_TRUE(Intact(held[i]))
                << "a block of " << held[i].size << " bytes was overwritten";
            if (i % 2 == 0) {
                object_memory::Free(held[i].memory, held[i].size);
            } else {
                kept.push_back(held[i]);
            }
        }
        held = std::move(kept);
    }
    for (const Held& block : held) {
        EXPECT_TRUE(Intact(block));
        object_memory::Free(block.memory, block.size);
    }
}

TEST(ObjectMemoryTest, AFreedBlockIsHandedBackForTheSameSize) {
    if (!object_memory::kPooled) GTEST_SKIP() << "sanitized builds use the general allocator";
    void* first = object_memory::Allocate(72);
    object_memory::Free(first, 72);
    void* again = object_memory::Allocate(72);
    EXPECT_EQ(again, first);
    object_memory::Free(again, 72);
}

}  // namespace
}  // namespace hg
