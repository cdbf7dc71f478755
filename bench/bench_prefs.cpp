// Saving the preference store with many keys: the game saves at every coin change, on the main
// thread, so the cost must stay linear in the number of keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

void BM_SaveStore(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("hg-bench-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PreferenceStore store(dir / "prefs.json");
    for (int i = 0; i < state.range(0); ++i) store.SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.Save());
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveStore)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hg
