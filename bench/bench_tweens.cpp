// One engine frame advancing 1,000 running tweens: 1,000 objects, each with a long move.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace hg {
namespace {

void BM_FrameOfRunningTweens(benchmark::State& state) {
    Engine& engine = Engine::Get();
    engine.ResetForTest();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = GameObject::Create("mover")->transform();
        t.localPosition = {static_cast<float>(i), 0, 0};
        // Long enough never to end while the benchmark runs.
        DOMove(t, {static_cast<float>(i), 100, 0}, 1e7f).SetEase(Ease::InOutQuad);
    }
    engine.Frame(1.0 / 60);  // the tweens first move in the frame after they were made
    for (auto _ : state) engine.Frame(1.0 / 60);
    if (Tweens::ActiveCount() != static_cast<size_t>(count)) {
        state.SkipWithError("tweens ended during the benchmark");
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine.ResetForTest();
}
BENCHMARK(BM_FrameOfRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hg
