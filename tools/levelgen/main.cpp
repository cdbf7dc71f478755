// hg_levelgen PLAN OUT_DIR [ASSETS_DIR]: makes every level of the plan and writes
// OUT_DIR/levelNNN.json, OUT_DIR/index.json, OUT_DIR/tips.json (the tip each level that brings
// something in opens with) and OUT_DIR/README.md (the solutions). The board colours come from
// ASSETS_DIR's colour catalogue and floor (OUT_DIR/.. by default). Run from the repository root:
//     build-tests/tools/levelgen/hg_levelgen tools/levelgen/levels.json assets/levels
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "board/model/LevelFile.h"
#include "platform/files/WholeFile.h"
#include "tools/levelgen/LevelGenerator.h"
#include "board/solver/MoveText.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: hg_levelgen PLAN OUT_DIR [ASSETS_DIR]\n";
        return 2;
    }
    Loaded<levelgen::Plan> loaded = levelgen::ReadPlan(argv[1]);
    if (!loaded.Ok()) {
        std::cerr << "hg_levelgen: " << loaded.error << '\n';
        return 2;
    }
    const fs::path out = argv[2];
    fs::path outDir = fs::absolute(out).lexically_normal();
    if (!outDir.has_filename()) outDir = outDir.parent_path();  // written with a trailing /
    const fs::path assets = argc == 4 ? fs::path(argv[3]) : outDir.parent_path();
    Loaded<colour::BoardColours> colours = colour::LoadBoardColours(assets);
    if (!colours.Ok()) {
        std::cerr << "hg_levelgen: " << colours.error << '\n';
        return 2;
    }
    loaded.data->colours = std::move(*colours.data);
    const levelgen::Plan& plan = *loaded.data;
    std::error_code ignored;
    fs::create_directories(out, ignored);
    std::string index = "{\n  \"levels\": [\n";
    std::string readme = ReadmeHead();
    bool failed = false;
    for (size_t i = 0; i < plan.levels.size(); ++i) {
        const auto made = levelgen::MakeLevel(plan, i);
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
        const auto& m = made->measures;
        std::printf(
            "%s: attempt %d, %d drags, %lld states, %d waiting, score %.1f (target "
            "%.1f), %d s\n",
            name.c_str(), made->attempt, m.drags, static_cast<long long>(m.states), m.waiting,
            m.score, plan.levels[i].target, made->data.limitTime);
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
    if (notWritten) {
        std::cerr << "hg_levelgen: " << *notWritten << '\n';
        return 1;
    }
    return 0;
}
