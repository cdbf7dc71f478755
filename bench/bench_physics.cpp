// Queries of the physics world on a field of resting boxes, as many as the argument (50, 200,
// 800): one-cell boxes on a square grid with a gap between cells, like blocks on a board.
//   BM_Raycast: a short ray out of one cell's side and a ray across the whole field, taking
//   turns over the rows, each through Physics2D as the board casts them (the world is brought
//   in line with the transforms before each).
//   BM_OverlapPoint: a pointer press on a cell, taking turns over the cells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"

namespace hg {
namespace {

constexpr float kCell = 0.96f;

// Lays out `count` boxes on a grid as near square as it gets; returns the number of columns.
int MakeField(int count) {
    Log::SetStderrEnabled(false);
    Engine::Get().ResetForTest();
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    GameObject* field = GameObject::Create("Field");
    for (int i = 0; i < count; ++i) {
        GameObject* cell = GameObject::Create("cell" + std::to_string(i), &field->transform());
        cell->transform().SetPosition(
            Vector2{static_cast<float>(i % columns), static_cast<float>(i / columns)});
        cell->AddComponent<BoxCollider2D>()->size = {kCell, kCell};
    }
    Engine::Get().Frame(1.0 / 60);
    return columns;
}

void EndField() {
    Engine::Get().ResetForTest();
    Log::SetStderrEnabled(true);
}

void BM_Raycast(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int columns = MakeField(count);
    const int rows = (count + columns - 1) / columns;
    int row = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto y = static_cast<float>(row);
        // Out of the first cell of the row to its neighbour, as a block looks beside itself.
        hits += Physics2D::Raycast({kCell / 2, y}, {1, 0}, 0.25f) ? 1 : 0;
        // From beyond the field's left edge along the row: the first cell is the nearest.
        hits += Physics2D::Raycast({-2, y}, {1, 0}) ? 1 : 0;
        row = (row + 1) % rows;
    }
    if (hits != 2 * static_cast<int>(state.iterations())) state.SkipWithError("a ray missed");
    EndField();
}
BENCHMARK(BM_Raycast)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_OverlapPoint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int columns = MakeField(count);
    int cell = 0;
    int hits = 0;
    for (auto _ : state) {
        const Vector2 at{static_cast<float>(cell % columns) + 0.1f,
                         static_cast<float>(cell / columns) - 0.1f};
        hits += Physics2D::OverlapPoint(at) ? 1 : 0;
        cell = (cell + 1) % count;
    }
    if (hits != static_cast<int>(state.iterations())) state.SkipWithError("a press missed");
    EndField();
}
BENCHMARK(BM_OverlapPoint)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hg
