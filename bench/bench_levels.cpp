// Reading the shipped levels: what the game does the first time it opens each level, and what
// `levels check` does before it solves them. The floor is the JSON parser alone on the same
// texts, the cheapest program that reads them at all.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/model/LevelFile.h"

namespace hg {
namespace {

std::vector<std::filesystem::path> ShippedFiles() {
    Loaded<std::vector<std::filesystem::path>> files =
        ReadLevelIndex(std::filesystem::path(HG_BENCH_ASSETS) / "levels" / "index.json");
    return files.Ok() ? std::move(*files.data) : std::vector<std::filesystem::path>{};
}

std::vector<std::string> ShippedTexts() {
    std::vector<std::string> texts;
    for (const std::filesystem::path& file : ShippedFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// The index and every level file, from disk, as the game and the checker read them.
void BM_LoadShippedLevels(benchmark::State& state) {
    for (auto _ : state) {
        size_t loaded = 0;
        for (const std::filesystem::path& file : ShippedFiles()) {
            loaded += LoadLevelFile(file).Ok() ? 1 : 0;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadShippedLevels)->Unit(benchmark::kMillisecond);

// The same texts already in memory: the reader and its checks without the file system.
void BM_ParseShippedLevels(benchmark::State& state) {
    const std::vector<std::string> texts = ShippedTexts();
    for (auto _ : state) {
        size_t loaded = 0;
        for (const std::string& text : texts) loaded += ParseLevelText(text, "level").Ok() ? 1 : 0;
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseShippedLevels)->Unit(benchmark::kMillisecond);

// The floor: the JSON parser on the same texts, with no record built and nothing checked.
void BM_JsonParseOnly(benchmark::State& state) {
    const std::vector<std::string> texts = ShippedTexts();
    for (auto _ : state) {
        size_t values = 0;
        for (const std::string& text : texts) values += nlohmann::json::parse(text).size();
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);

// A file refused at its last cell: the cost of carrying a fault out of the reader.
void BM_ParseRefusedLevel(benchmark::State& state) {
    std::vector<std::string> texts = ShippedTexts();
    if (texts.empty()) {
        state.SkipWithError("no shipped levels");
        return;
    }
    nlohmann::json level = nlohmann::json::parse(texts.front());
    level["objectMap"]["arrays"].back()["ints"].back() = "x";
    const std::string text = level.dump();
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevelText(text, "level").error.size());
}
BENCHMARK(BM_ParseRefusedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hg
