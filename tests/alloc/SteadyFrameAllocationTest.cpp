// Counts the allocations of the game's own code in steady frames of the window build: a level
// in play with a block being dragged, drawn every frame as the window draws it. Replacing the
// global operator new is why this test is a program of its own. Allocations in SDL, the
// rasteriser and Box2D go through malloc and are not counted: they are not the game's code.
//
// Under AddressSanitizer the sanitizer owns operator new, so the count is not taken there.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

#if defined(__SANITIZE_ADDRESS__)
#define HG_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HG_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef HG_COUNTS_ALLOCATIONS
#define HG_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

#if HG_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace hg {
namespace {

constexpr int kLevel = 10;  // the largest shipped board
constexpr Vector2 kBlock{0, 3};
constexpr int kSteadyFrames = 120;

Vector2 ScreenPoint(Vector2 world) {
    return Camera::main()->WorldToScreenPoint(Vector3(world)).xy();
}

class SteadyFrameAllocationTest : public test::GameSceneTest {};

TEST_F(SteadyFrameAllocationTest, ADragFrameDrawnInTheWindowAllocatesNothing) {
    if (!HG_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer replaces operator new";
    auto window = OffscreenRenderer::Create(540, 960);
    ASSERT_TRUE(window);
    LoadAndStart();
    PreferenceStore::Instance().SetInt("CurrentLevel", kLevel);
    Game().LoadGame();
    // The block goes back and forth along its row, never far enough to reach its gate.
    auto move = [&](int frame) {
        const float swing = static_cast<float>(frame % 40) / 40;
        const float x = 0.4f * (swing < 0.5f ? swing * 4 - 1 : 3 - swing * 4);
        Input::QueuePointerMove(ScreenPoint({kBlock.x + x, kBlock.y}));
        Frames(1);
        window->Render();
    };
    Input::QueuePointerDown(ScreenPoint(kBlock));
    Frames(1);
    // Warming up: textures, texts and lists reach the sizes they keep.
    for (int frame = 0; frame < 2 * kSteadyFrames; ++frame) move(frame);
    const long before = gAllocations.load();
    for (int frame = 0; frame < kSteadyFrames; ++frame) move(frame);
    const long allocations = gAllocations.load() - before;
    EXPECT_EQ(allocations, 0) << allocations / static_cast<double>(kSteadyFrames)
                              << " allocations a frame";
    Input::QueuePointerUp(ScreenPoint(kBlock));
    Frames(1);
}

}  // namespace
}  // namespace hg
