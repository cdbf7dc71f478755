#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/model/BoardData.h"
#include "board/solver/Solver.h"
#include "platform/core/Loaded.h"
#include "tools/colour/BoardColours.h"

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

// What a board must show beyond its elements: the combinations a level is planned around.
struct Demands {
    int minStuck = 0;  // blocks a player who only takes open exits leaves stuck, at least
    int minChain = 0;  // the longest chain of blocks that wait for each other, at least
    bool twoGatesOneColour = false;  // some colour has two gates
    bool everyWidthOneSide = false;  // one wall holds gates of all three widths
    bool parkFree = false;           // a free block must be moved aside on the way
    bool turnsTogether = false;      // one shape in three rotations on the board
};

struct LevelPlan {
    uint64_t seed = 0;
    int width = 0;  // the whole map, wall ring included
    int height = 0;
    int blocks = 1;
    int colors = 1;
    int walls = 0;            // wall cells inside the ring (single pillars)
    int holes = 0;            // cells of one hole in the floor, cut from a corner or a side
    double target = 1;        // the difficulty score to aim at
    bool needsOrder = false;  // some block must wait for others before it can leave
    Demands demands;
    std::vector<std::string> introduces;  // element names new in this level
    std::vector<std::string> brings;      // combination names new in this level
    Palette palette;                      // everything met up to and including this level
};

struct Plan {
    int candidates = 60;
    // The clock is set so that a player who plays the shortest solution at `paceSeconds` a drag
    // has a share of it left: `spareFirst` at the first level falling to `spareLast` at the
    // last. It is rounded up to whole multiples of `roundTo` seconds, or to whole seconds where
    // that would leave more than `spareMost`. No clock is shorter than `leastSeconds`: a first
    // look at a board, and the tutorial's hand, take time the drags do not count.
    double paceSeconds = 2;
    double spareFirst = 0.6;
    double spareLast = 0.35;
    double spareMost = 0.6;
    int roundTo = 5;
    int leastSeconds = 0;
    // Whether boards may have walls and holes inside the ring (the levels' `walls`, `holes`).
    bool innerWalls = false;
    std::vector<LevelPlan> levels;
    // The colour ids a board may use and how they look on the floor, from the assets.
    colour::BoardColours colours{{}, {}};
};

// Reads the plan; an error names the level and the field.
Loaded<Plan> ReadPlan(const std::string& file);

// How a made level measures up.
struct Measures {
    int blocks = 0;
    int drags = 0;
    int64_t states = 0;  // searched by the solver
    int waiting = 0;     // blocks that cannot leave in the first drag
    int stuck = 0;       // blocks left when a player who only takes open exits runs out of them
    int chain = 0;       // rounds of exits after the first (see ExitRounds)
    double score = 0;
};

// The play of a player who, in each round, takes every exit open to a block in one drag, and
// only when none is open moves blocks aside, the shortest way to the next open exit.
struct ExitRounds {
    int stuck = 0;          // blocks on the board the first time no exit was open; 0 when none was
    int rounds = 0;         // rounds in which blocks left
    bool finished = false;  // false when a search to the next exit gave up
};
ExitRounds PlayExitRounds(const model::Puzzle& puzzle, int64_t maxStates);

// Every placement one drag away in which the dragged block rests somewhere new.
std::vector<model::Placement> RestingNeighbours(const model::Puzzle& puzzle,
                                                const model::Placement& placement);

struct MadeLevel {
    BoardData data;
    solver::Solution solution;
    Measures measures;
    int attempt = 0;  // which of the candidates was kept
};

// Why the candidates of a level were turned down, by the first test each failed.
struct Rejections {
    int unbuilt = 0;   // the blocks or their gates found no room
    int refused = 0;   // the level model refused the board
    int tooEasy = 0;   // a tap wins, or no block waits where one must
    int notStuck = 0;  // a player taking open exits clears it where a block must be moved aside
    int unsolved = 0;  // no solution within the solve budget
    int noHint = 0;    // the hint's search finds none within the game's budget
    int missed = 0;    // some other demand of the plan is not met
    int tooWide = 0;   // more placements reachable than a hint's check can walk
    std::string Describe() const;
};

// The best candidate for level `index` (0-based) of the plan; none when no candidate passed,
// and then `rejections`, when given, says why.
std::optional<MadeLevel> MakeLevel(const Plan& plan, size_t index,
                                   Rejections* rejections = nullptr);

// The level's clock by the plan's rule, for a shortest solution of `drags` drags.
int TimeLimit(const Plan& plan, size_t index, int drags);
// The share of a `limit`-second clock left to a player of `drags` drags at the plan's pace.
double SpareShare(const Plan& plan, int drags, int limit);

// The text key (in assets/My/lang.txt) of the one-line tip level `index` (0-based) opens with:
// that of the first element it brings in that has a tip; empty when none has. The first level
// has none: everything in it is new, and its tutorial hand teaches the drag.
std::string TipKeyOf(const Plan& plan, size_t index);

// The tips file written beside the levels: the number of each level that opens with a tip,
// and the tip's text key.
std::string TipsFileText(const Plan& plan);

// The difficulty score of a solved level.
double DifficultyScore(int drags, int blocks, const Measures& measures);

}  // namespace hg::levelgen
