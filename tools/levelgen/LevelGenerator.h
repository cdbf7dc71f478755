#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/model/BoardData.h"
#include "platform/core/Loaded.h"
#include "tools/colour/BoardColours.h"
#include "board/solver/Solver.h"

// Makes levels to a plan. Each planned level names its board, how many blocks and colours,
// what it brings in that the player has not met yet, how hard it should be and its seed; the
// generator tries a number of random boards from that seed, keeps the ones the solver can
// clear and that teach what they should, and picks the one whose difficulty is nearest the
// plan. The same plan always gives the same levels.

namespace hg::levelgen {

// What a level may contain: the shapes, rotations, move axes and gate lengths met so far.
struct Palette {
    std::vector<BlockGroupName> shapes;
    std::vector<ColorBlockRotate> rotations;
    std::vector<BlockGroupMoveType> axes;
    std::vector<ColorGateName> gates;
};

struct LevelPlan {
    uint64_t seed = 0;
    int width = 0;  // the whole map, wall ring included
    int height = 0;
    int blocks = 1;
    int colors = 1;
    double target = 1;                    // the difficulty score to aim at
    bool needsOrder = false;              // some block must wait for others before it can leave
    std::vector<std::string> introduces;  // element names new in this level
    Palette palette;                      // everything met up to and including this level
};

struct Plan {
    int candidates = 60;
    // The clock: (base + perDrag x drags) x margin, the margin falling from first to last
    // over the plan, rounded up to whole multiples of `roundTo` seconds.
    double timeBase = 8;
    double timePerDrag = 5;
    double marginFirst = 3;
    double marginLast = 1.6;
    int roundTo = 5;
    std::vector<LevelPlan> levels;
    // The colour ids a board may use and how they look on the floor, from the assets.
    colour::BoardColours colours{{}, {}};
};

// Reads the plan; an error names the level and the field.
Loaded<Plan> ReadPlan(const std::string& file);

// How a made level measures up.
struct Measures {
    int drags = 0;
    int64_t states = 0;  // searched by the solver
    int waiting = 0;     // blocks that cannot leave in the first drag
    double score = 0;
};

struct MadeLevel {
    BoardData data;
    solver::Solution solution;
    Measures measures;
    int attempt = 0;  // which of the candidates was kept
};

// The best candidate for level `index` (0-based) of the plan; none when no candidate passed.
std::optional<MadeLevel> MakeLevel(const Plan& plan, size_t index);

// The text key (in assets/My/lang.txt) of the one-line tip level `index` (0-based) opens with:
// that of the first element it brings in that has a tip; empty when none has. The first level
// has none: everything in it is new, and its tutorial hand teaches the drag.
std::string TipKeyOf(const Plan& plan, size_t index);

// The tips file written beside the levels: the number of each level that opens with a tip,
// and the tip's text key.
std::string TipsFileText(const Plan& plan);

// The difficulty score of a solved level.
double DifficultyScore(int drags, int blocks, int waiting, int64_t states);

}  // namespace hg::levelgen
