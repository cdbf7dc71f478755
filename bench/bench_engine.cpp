// One frame of 1,000 active objects, each with one component that does nothing in its tick.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace hg {
namespace {

class Idle final : public Component {
  public:
    void Update() override {}
};

void BM_FrameOfIdleObjects(benchmark::State& state) {
    Engine& engine = Engine::Get();
    engine.ResetForTest();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("idle")->AddComponent<Idle>();
    engine.Frame(1.0 / 60);  // runs every Start once
    for (auto _ : state) engine.Frame(1.0 / 60);
    engine.ResetForTest();
}
BENCHMARK(BM_FrameOfIdleObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hg
