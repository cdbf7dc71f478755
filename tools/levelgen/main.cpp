// hg_levelgen [--jobs N] [--measures FILE] [--try LEVEL] PLAN OUT_DIR [ASSETS_DIR]: makes every
// level of the plan and writes OUT_DIR/levelNNN.json, OUT_DIR/index.json, OUT_DIR/tips.json
// (the tip each level that brings something in opens with) and OUT_DIR/README.md (the
// solutions); with --measures, FILE gets every level's measures as JSON, for the level docs.
// The board colours come from ASSETS_DIR's colour catalogue and floor (OUT_DIR/.. by default).
// Levels are made N at a time (6 by default); each is made from its own seed, so N changes
// nothing in them. --try LEVEL makes that level alone and writes nothing, to try a seed.
// Run from the repository root:
//     build/tools/levelgen/hg_levelgen --measures docs/levels/measures.json
//         tools/levelgen/levels.json assets/levels
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/model/LevelFile.h"
#include "board/solver/MoveText.h"
#include "platform/files/WholeFile.h"
#include "tools/levelgen/LevelGenerator.h"

namespace fs = std::filesystem;
using namespace hg;

namespace {

std::string LevelName(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03zu.json", index + 1);
    return name;
}

std::string ReadmeHead() {
    return R"md(# Shipped levels

`index.json` lists the levels in play order; level n is entry n − 1. Each `levelNNN.json` holds
one `BoardData` record: the keys are its field names and enumerations are stored as integers.

The levels are made by `tools/levelgen` from the plan `tools/levelgen/levels.json` (the seed
and settings of every level); `huegates levels check` proves each one winnable through the
game. Do not edit them by hand: change the plan and make them again.

`tips.json` names the levels that open with a one-line tip, each with its text's key in
`assets/My/lang.txt`: every level after the first that brings in something new gets the tip of
the first new thing it brings in (a shape, a turn, an axis, a gate length).

Solutions, one line per level, shortest in drags. A block is named by its shape, its colour
id and the cell (column, row) of its anchor when the move starts; "to (c, r)" is the cell its
anchor is dragged to. Row 0 is the top row, column 0 the left column; both count the wall ring.
A block that "stays" is only moved out of another's way.

)md";
}

struct Options {
    int jobs = 6;
    int tryLevel = 0;  // makes this level alone, writing nothing, to try a seed
    std::string measures;
    std::vector<std::string> positional;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--jobs" || arg == "--measures" || arg == "--try") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--measures") {
                options.measures = value;
                continue;
            }
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || number < 1 || (arg == "--jobs" && number > 64) ||
                number > 100'000) {
                return std::nullopt;
            }
            (arg == "--jobs" ? options.jobs : options.tryLevel) = static_cast<int>(number);
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            options.positional.push_back(arg);
        }
    }
    if (options.positional.size() != 2 && options.positional.size() != 3) return std::nullopt;
    return options;
}

// Makes one level alone and tells how it measures up, or why none passed.
int TryLevel(const levelgen::Plan& plan, int level) {
    if (level > static_cast<int>(plan.levels.size())) {
        std::cerr << "hg_levelgen: the plan has " << plan.levels.size() << " levels\n";
        return 2;
    }
    const size_t i = static_cast<size_t>(level - 1);
    levelgen::Rejections rejections;
    const auto made = levelgen::MakeLevel(plan, i, &rejections);
    if (!made) {
        std::printf("%s: no candidate passed: %s\n", LevelName(i).c_str(),
                    rejections.Describe().c_str());
        return 1;
    }
    const auto& m = made->measures;
    std::printf(
        "%s: attempt %d, %d blocks, %d drags, %lld states, %d stuck, chain %d, score %.1f "
        "(target %.1f), %d s\n",
        LevelName(i).c_str(), made->attempt, m.blocks, m.drags, static_cast<long long>(m.states),
        m.stuck, m.chain, m.score, plan.levels[i].target, made->data.limitTime);
    return 0;
}

// Makes every level of the plan, `jobs` at a time, telling each one as it is done.
std::vector<std::optional<levelgen::MadeLevel>> MakeAll(const levelgen::Plan& plan, int jobs) {
    std::vector<std::optional<levelgen::MadeLevel>> made(plan.levels.size());
    std::atomic<size_t> next{0};
    std::mutex tell;
    size_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&] {
        for (size_t i = next++; i < plan.levels.size(); i = next++) {
            levelgen::Rejections rejections;
            made[i] = levelgen::MakeLevel(plan, i, &rejections);
            const std::lock_guard<std::mutex> lock(tell);
            ++done;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!made[i]) {
                std::printf("[%zu/%zu %.0f s] %s: no candidate passed: %s\n", done,
                            plan.levels.size(), seconds, LevelName(i).c_str(),
                            rejections.Describe().c_str());
            } else {
                const auto& m = made[i]->measures;
                std::printf(
                    "[%zu/%zu %.0f s] %s: attempt %d, %d drags, %lld states, %d stuck, chain %d, "
                    "score %.1f (target %.1f), %d s\n",
                    done, plan.levels.size(), seconds, LevelName(i).c_str(), made[i]->attempt,
                    m.drags, static_cast<long long>(m.states), m.stuck, m.chain, m.score,
                    plan.levels[i].target, made[i]->data.limitTime);
            }
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> workers;
    for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return made;
}

nlohmann::json MeasuresOf(const levelgen::Plan& plan, size_t index,
                          const levelgen::MadeLevel& made) {
    const levelgen::LevelPlan& level = plan.levels[index];
    const levelgen::Measures& m = made.measures;
    return {{"level", index + 1},
            {"file", LevelName(index)},
            {"board", {level.width, level.height}},
            {"blocks", m.blocks},
            {"walls", plan.innerWalls ? level.walls : 0},
            {"holes", plan.innerWalls ? level.holes : 0},
            {"drags", m.drags},
            {"states", m.states},
            {"stuck", m.stuck},
            {"chain", m.chain},
            {"waiting", m.waiting},
            {"limit", made.data.limitTime},
            {"spare", levelgen::SpareShare(plan, m.drags, made.data.limitTime)},
            {"score", m.score},
            {"target", level.target},
            {"introduces", level.introduces},
            {"brings", level.brings}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: hg_levelgen [--jobs N] [--measures FILE] [--try LEVEL] PLAN OUT_DIR "
                     "[ASSETS_DIR]\n";
        return 2;
    }
    const std::vector<std::string>& args = options->positional;
    Loaded<levelgen::Plan> loaded = levelgen::ReadPlan(args[0]);
    if (!loaded.Ok()) {
        std::cerr << "hg_levelgen: " << loaded.error << '\n';
        return 2;
    }
    const fs::path out = args[1];
    fs::path outDir = fs::absolute(out).lexically_normal();
    if (!outDir.has_filename()) outDir = outDir.parent_path();  // written with a trailing /
    const fs::path assets = args.size() == 3 ? fs::path(args[2]) : outDir.parent_path();
    Loaded<colour::BoardColours> colours = colour::LoadBoardColours(assets);
    if (!colours.Ok()) {
        std::cerr << "hg_levelgen: " << colours.error << '\n';
        return 2;
    }
    loaded.data->colours = std::move(*colours.data);
    const levelgen::Plan& plan = *loaded.data;
    if (options->tryLevel > 0) return TryLevel(plan, options->tryLevel);
    std::error_code ignored;
    fs::create_directories(out, ignored);
    std::string index = "{\n  \"levels\": [\n";
    std::string readme = ReadmeHead();
    nlohmann::json measures = nlohmann::json::array();
    bool failed = false;
    const std::vector<std::optional<levelgen::MadeLevel>> all = MakeAll(plan, options->jobs);
    for (size_t i = 0; i < plan.levels.size(); ++i) {
        const auto& made = all[i];
        if (!made) {
            std::cerr << "hg_levelgen: level " << i + 1
                      << ": no candidate passed; change its seed or settings\n";
            failed = true;
            continue;
        }
        const std::string name = LevelName(i);
        if (const auto notSaved = SaveLevelFile(out / name, made->data)) {
            std::cerr << "hg_levelgen: " << *notSaved << '\n';
            return 1;
        }
        measures.push_back(MeasuresOf(plan, i, *made));
        index += "    \"" + name + "\"" + (i + 1 < plan.levels.size() ? ",\n" : "\n");
        const model::Puzzle puzzle = *model::MakePuzzle(made->data).data;
        readme += "- `" + name + "` (" + std::to_string(puzzle.width) + "x" +
                  std::to_string(puzzle.height) + ", " + std::to_string(puzzle.blocks.size()) +
                  (puzzle.blocks.size() == 1 ? " block, " : " blocks, ") +
                  std::to_string(made->data.limitTime) + " s): ";
        for (size_t k = 0; k < made->solution.moves.size(); ++k) {
            readme += (k ? "; " : "") + solver::DescribeMove(puzzle, made->solution.moves[k]);
        }
        readme += ".\n";
    }
    index += "  ]\n}\n";
    if (failed) return 1;
    std::optional<std::string> notWritten = ReplaceFileAtomically(out / "index.json", index);
    if (!notWritten)
        notWritten = ReplaceFileAtomically(out / "tips.json", levelgen::TipsFileText(plan));
    if (!notWritten) notWritten = ReplaceFileAtomically(out / "README.md", readme);
    if (!notWritten && !options->measures.empty()) {
        notWritten = ReplaceFileAtomically(options->measures,
                                           nlohmann::json{{"levels", measures}}.dump(1) + "\n");
    }
    if (notWritten) {
        std::cerr << "hg_levelgen: " << *notWritten << '\n';
        return 1;
    }
    return 0;
}
