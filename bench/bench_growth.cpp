// How the board's costs grow with its size: square boards of 8, 16, 32 and 64 cells a side (a
// wall ring with four gates) holding 10, 60, 250 and 1,000 one-cell blocks in rows from the
// top, the rows below left free to drag in.
//   BM_GrowthBuildAndClear:   GenerateLevel, ClearBoard and the frame that destroys the board.
//   BM_GrowthHeadlessDrag:    one engine frame with a block being dragged, nothing drawn.
//   BM_GrowthDrawnDrag:       the same frame drawn at the window's 540 x 960 by the software
//                             renderer, as the window draws it (only what changed).
// Each reports `resident_MiB`, the process's resident memory with the board built; run one size
// per process (--benchmark_filter=.../64) for a figure of that size alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "bench/BoardScene.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/input/Input.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60;

int BlocksFor(int side) {
    switch (side) {
        case 8:
            return 10;
        case 16:
            return 60;
        case 32:
            return 250;
        default:
            return 1000;
    }
}

BoardData SquareLevel(int side, int blocks) {
    BoardData level;
    level.limitTime = 600;
    const int inner = side - 2;
    for (int r = 0; r < side; ++r) {
        MyArray row;
        MyArray objects;
        for (int c = 0; c < side; ++c) {
            const bool wall = r == 0 || c == 0 || r == side - 1 || c == side - 1;
            row.ints.push_back(wall ? -1 : 0);
            const int slot = (r - 1) * inner + (c - 1);
            objects.ints.push_back(!wall && slot < blocks ? 1 + c % 4 : 0);
        }
        level.map.arrays.push_back(row);
        level.objectMap.arrays.push_back(objects);
    }
    level.map.arrays[0].ints[2] = 1;
    level.map.arrays[0].ints[side / 2] = 2;
    level.map.arrays[side - 1].ints[3] = 3;
    level.map.arrays[side - 1].ints[side / 2 + 1] = 4;
    bench::AddFourColours(level);
    return level;
}

double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

void BM_GrowthBuildAndClear(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    BoardManager& board = bench::MakeBoardScene(SquareLevel(side, BlocksFor(side)));
    Engine::Get().Frame(kFrame);
    double resident = 0;
    for (auto _ : state) {
        board.GenerateLevel();
        state.PauseTiming();
        resident = ResidentMiB();
        state.ResumeTiming();
        board.ClearBoard();
        Engine::Get().Frame(kFrame);
    }
    if (board.currentBlockCount != 0) state.SkipWithError("the board was not cleared");
    state.counters["resident_MiB"] = resident;
    bench::EndBoardScene();
}
BENCHMARK(BM_GrowthBuildAndClear)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A block of the lowest row of blocks, swung back and forth between one and two cells down in
// the free rows, moving every frame as in a drag; each frame is drawn by `window` when there
// is one.
void DragFrames(benchmark::State& state, OffscreenRenderer* window) {
    const int side = static_cast<int>(state.range(0));
    const int blocks = BlocksFor(side);
    BoardManager& board = bench::MakeBoardScene(SquareLevel(side, blocks));
    board.GenerateLevel();
    if (board.currentBlockCount != blocks) state.SkipWithError("the board lacks blocks");
    const auto frame = [&] {
        Engine::Get().Frame(kFrame);
        if (window) window->Render();
    };
    for (int i = 0; i < 30; ++i) frame();  // the board settles and its draws are cached

    const int inner = side - 2;
    const int lastRow = (blocks - 1) / inner;  // counted from the top floor row
    const int column = (blocks - 1) % inner / 2;
    const Camera& camera = *Camera::main();
    const auto screen = [&](float x, float y) {
        return camera.WorldToScreenPoint(Vector3{x, y, 0}).xy();
    };
    const float x = static_cast<float>(1 - side) * 0.5f + 1 + static_cast<float>(column);
    const float y = static_cast<float>(side - 1) * 0.5f - 1 - static_cast<float>(lastRow);
    Input::QueuePointerDown(screen(x, y));
    frame();
    if (!board.isDragging) state.SkipWithError("no drag started");
    int step = 0;
    for (auto _ : state) {
        const float phase = static_cast<float>(step++ % 40) / 40;
        const float swing = -1 - (phase < 0.5f ? 2 * phase : 2 - 2 * phase);
        Input::QueuePointerMove(screen(x, y + swing));
        frame();
    }
    if (!board.isDragging) state.SkipWithError("the drag ended");
    state.counters["resident_MiB"] = ResidentMiB();
    bench::EndBoardScene();
}

void BM_GrowthHeadlessDrag(benchmark::State& state) {
    DragFrames(state, nullptr);
}
BENCHMARK(BM_GrowthHeadlessDrag)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_GrowthDrawnDrag(benchmark::State& state) {
    const std::unique_ptr<OffscreenRenderer> window = OffscreenRenderer::Create(540, 960);
    if (!window) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    DragFrames(state, window.get());
}
BENCHMARK(BM_GrowthDrawnDrag)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hg
