/*
 * Draws random small boards and plays levels with random pointer input, checking the game after
 * each engine frame. FuzzBoards starts a headless game and hands it to BoardFuzzer, which begins a
 * level, builds a BoardReferee for it and runs random steps; their frames go through Frame(),
 * where the referee looks. The first broken invariant or setup failure lands in the shared
 * FuzzReport, where Done() finds it and ends the run. The fuzzer's choices come from one seeded
 * engine, so the order of its draws is part of what a seed means: adding, dropping or moving a
 * draw changes what old seeds play.
 */
#include "app/BoardFuzz.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>

#include "app/HeadlessPlay.h"
#include "app/ScriptRunner.h"
#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/GameState.h"
#include "board/model/BoardGeometry.h"
#include "board/model/Rules.h"
#include "board/solver/MoveText.h"
#include "board/solver/Solver.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"

namespace hg {
namespace {

using Clock = std::chrono::steady_clock;

// The solver's budget for judging a position the blocks came to rest in; past it the position
// is left unjudged (neither doomed nor not).
constexpr int64_t kJudgeStates = 50'000;
// How long the win routine runs before its screen takes a tap (as `levels check` waits).
constexpr double kWinSeconds = 4.2;
// The interval is tested between levels, not inside one, so two progress calls can lie further
// apart than this.
constexpr double kProgressSeconds = 5;
// The steps before a broken invariant that its report lists.
constexpr size_t kRecentSteps = 6;
// A generated board's clock: long enough that it never decides the play.
constexpr int32_t kGeneratedLimit = 900;

// Both ends are included, so 0 to size - 1 indexes a list. `low` must not exceed `high`, which is
// why callers rule out an empty list or a too short side first. The standard fixes the sequence of
// mt19937_64 but not how a distribution uses it, so a seed may play differently with another
// standard library.
int Uniform(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

float UniformReal(std::mt19937_64& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

bool Chance(std::mt19937_64& random, double probability) {
    return std::bernoulli_distribution(probability)(random);
}

// --- Random boards -------------------------------------------------------------------------

struct WallSpot {
    ColorBlockRotate rotate;
    int column;
    int row;
};

// The wall cell `along` cells into the side a gate of `rotate` sits in (corners excluded),
// and the way its opening runs.
WallSpot SpotOnSide(ColorBlockRotate rotate, int along, int width, int height) {
    // On a map 6 wide and 5 high, `along` 2 gives column 2, row 4 for None and column 5, row 2 for
    // Rotate90. Rotate90 breaks out to the final return, so no path leaves the function without a
    // value.
    switch (rotate) {
        case ColorBlockRotate::Rotate180:
            return {rotate, along, 0};
        case ColorBlockRotate::None:
            return {rotate, along, height - 1};
        case ColorBlockRotate::Rotate270:
            return {rotate, 0, along};
        case ColorBlockRotate::Rotate90:
            break;
    }
    return {rotate, width - 1, along};
}

// Must agree with SpotOnSide: these are the two rotations whose row is fixed there, so their
// openings step through columns and are bounded by the width.
bool AlongRow(ColorBlockRotate rotate) {
    return rotate == ColorBlockRotate::None || rotate == ColorBlockRotate::Rotate180;
}

// Puts a gate into the map's wall ring where its whole opening fits between the corners and
// touches no other gate (a seam between two openings would leave a ray to the physics'
// choice). False when the spot drawn does not take it.
bool AddRandomGate(std::mt19937_64& random, BoardData& data, int32_t colorId) {
    const int width = data.Width();
    const int height = data.Height();
    const auto rotate = static_cast<ColorBlockRotate>(Uniform(random, 0, 3));
    const auto name = static_cast<ColorGateName>(Uniform(random, 0, 2));
    const int length = model::GateLength(name);
    const int side = AlongRow(rotate) ? width : height;
    // The two corners cannot be part of an opening, hence side - 2. This also keeps the next
    // draw's range valid: side 4 with length 3 would ask for a number from 1 to 0.
    if (side - 2 < length) return false;
    // With side 6 and length 2 the start lies from 1 to 3; the furthest opening covers cells 3 and
    // 4 and leaves corner 5 as wall.
    const int along = Uniform(random, 1, side - 1 - length);
    const WallSpot spot = SpotOnSide(rotate, along, width, height);
    const int stepColumn = AlongRow(rotate) ? 1 : 0;
    const int stepRow = AlongRow(rotate) ? 0 : 1;
    // Reads one cell beyond each end of the opening as well: length 2 starting at 3 tests cells 2
    // to 5. An earlier gate's cells hold its number or -2, so both an overlap and a direct
    // neighbour fail the test.
    for (int i = -1; i <= length; ++i) {
        const int column = spot.column + stepColumn * i;
        const int row = spot.row + stepRow * i;
        if (data.map.At(column, row).value_or(-1) != -1) return false;
    }
    // Added before the cells are written, because the first cell takes the new list size as the
    // gate's one-based number. A second gate of length 3 writes 2, -2, -2.
    data.colorGates.push_back({name, colorId, rotate, {}});
    for (int i = 0; i < length; ++i) {
        data.map.arrays[static_cast<size_t>(spot.row + stepRow * i)]
            .ints[static_cast<size_t>(spot.column + stepColumn * i)] =
            i == 0 ? static_cast<int32_t>(data.colorGates.size()) : -2;
    }
    return true;
}

// Kept apart from the board until the blocks are sorted, since a block's number in the object map
// is its place in the sorted list.
struct PlannedBlock {
    ColorBlockGroup group;
    int column = 0;
    int row = 0;
};

}  // namespace

// Map cells are -1 for wall and 0 for floor until gates overwrite some of the ring; object map
// cells are 0 or the one-based number of the block anchored there. Gates and blocks are placed by
// trial, with a cap on the tries, so a crowded board can end up with fewer than the number drawn.
BoardData RandomFuzzBoard(std::mt19937_64& random) {
    BoardData data;
    data.limitTime = kGeneratedLimit;
    const int width = Uniform(random, 4, 7);
    const int height = Uniform(random, 4, 7);
    data.map.arrays.assign(static_cast<size_t>(height),
                           MyArray{std::vector<int32_t>(static_cast<size_t>(width), -1)});
    data.objectMap.arrays.assign(static_cast<size_t>(height),
                                 MyArray{std::vector<int32_t>(static_cast<size_t>(width), 0)});
    // Opens the inside and leaves a ring one cell thick at -1; a 4 by 4 board keeps a 2 by 2
    // floor.
    for (int r = 1; r + 1 < height; ++r) {
        for (int c = 1; c + 1 < width; ++c) data.map.arrays[size_t(r)].ints[size_t(c)] = 0;
    }
    const int colours = Uniform(random, 1, 3);
    const int gates = Uniform(random, 1, 4);
    // `i` counts the gates that found a place and `tries` every draw, so the loop ends even when
    // no spot is left.
    for (int i = 0, tries = 0; i < gates && tries < 40; ++tries) {
        if (AddRandomGate(random, data, Uniform(random, 1, colours))) ++i;
    }
    // Blocks on free floor, then written in reading order of their anchors, as the board
    // builds them.
    std::vector<std::vector<bool>> taken(size_t(height), std::vector<bool>(size_t(width), false));
    std::vector<PlannedBlock> planned;
    const int blocks = Uniform(random, 1, 4);
    for (int i = 0, tries = 0; i < blocks && tries < 60; ++tries) {
        PlannedBlock block;
        block.group.name = static_cast<BlockGroupName>(Uniform(random, 0, 8));
        block.group.colorBlockRotate = static_cast<ColorBlockRotate>(Uniform(random, 0, 3));
        block.group.colorId = Uniform(random, 1, colours);
        block.group.colorBlockObject.moveType =
            static_cast<BlockGroupMoveType>(Uniform(random, 0, 2));
        block.column = Uniform(random, 1, width - 2);
        block.row = Uniform(random, 1, height - 2);
        const model::PlacedShape shape =
            model::PlaceShape(block.group.name, block.group.colorBlockRotate);
        bool fits = true;
        for (const model::CellOffset& cell : shape.cells) {
            const int column = block.column + cell.column;
            const int row = block.row + cell.row;
            // The map test has to come first: a cell outside the map reads as -1 and fails it, and
            // the && then skips `taken`, which has no such index.
            fits = fits && data.map.At(column, row).value_or(-1) == 0 &&
                   !taken[size_t(row)][size_t(column)];
        }
        // No cell has been marked yet, so a refused shape leaves no trace; the draw still counts
        // as a try.
        if (!fits) continue;
        for (const model::CellOffset& cell : shape.cells) {
            taken[size_t(block.row + cell.row)][size_t(block.column + cell.column)] = true;
        }
        planned.push_back(block);
        ++i;
    }
    // Row first, then column: anchors at row 2, column 1 and row 1, column 3 get the numbers 2 and
    // 1, whatever order they were drawn in.
    std::sort(planned.begin(), planned.end(), [](const PlannedBlock& a, const PlannedBlock& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const PlannedBlock& block : planned) {
        data.colorBlockGroups.push_back(block.group);
        data.objectMap.arrays[size_t(block.row)].ints[size_t(block.column)] =
            static_cast<int32_t>(data.colorBlockGroups.size());
    }
    return data;
}

namespace {

// --- The referee ---------------------------------------------------------------------------

// The invariants, looked at after every frame of one level's play.
class BoardReferee final {
  public:
    // `blocks` must be in the order of level.puzzle.blocks, because one index names the same block
    // in both and in present_ and sliding_. The level is held by reference and must outlive the
    // referee. The level must already be loaded, since the run number read here is what
    // LevelLeft() compares with later.
    BoardReferee(const FuzzLevel& level, std::vector<Ref<Block>> blocks)
        : level_(level), blocks_(std::move(blocks)) {
        present_.assign(blocks_.size(), true);
        sliding_.assign(blocks_.size(), false);
        // Steps are numbered from 1, which leaves 0 free to mean "from the start".
        doomedSince_ = level.winnable ? -1 : 0;
        if (const GameManager* game = GameManager::Instance()) run_ = game->LevelRun();
    }

    // A tap that reached the in-game replay button, or the pause dialog's way home, started the
    // level again or left it: its blocks went with the old board, and this play is over.
    bool LevelLeft() const {
        const GameManager* game = GameManager::Instance();
        // A restarted level is in the Playing state again, so the state alone could not tell it
        // from the old one; the run number does.
        return !game || game->LevelRun() != run_;
    }

    // The first broken invariant of this frame, or none. `step` names when a position was
    // judged.
    std::optional<std::string> Look(int64_t step) {
        const BoardManager* board = CurrentBoard();
        // Has to precede the other checks: after a restart the blocks held here belong to the old
        // board, and their absence would read as a broken invariant.
        if (LevelLeft()) return std::nullopt;
        if (!board || !board->levelData) return std::string("the board is gone mid-level");
        // Also refreshes present_, which JudgePosition relies on to know which blocks it may
        // dereference, so it must run first.
        if (auto broken = LookAtBlocks(*board)) return broken;
        const GameManager* game = GameManager::Instance();
        const GameState state = game ? game->GetGameState() : GameState::InHome;
        // won_ makes the verdict on a win fall once, in the first frame that shows it.
        if (state == GameState::LevelComplete && !won_) {
            won_ = true;
            if (doomedSince_ == 0) {
                return std::string("the level was won, but the solver calls it unwinnable");
            }
            if (doomedSince_ > 0) {
                return "the level was won, but at step " + std::to_string(doomedSince_) +
                       " its blocks came to rest where the solver finds no way to the win";
            }
        }
        // A placement holds one cell for each block, so it can describe the board only when
        // nothing is between cells.
        if (state == GameState::Playing && board->BlocksAtRest()) JudgePosition(step);
        return std::nullopt;
    }

    bool Won() const { return won_; }
    // Also true on a level that was unwinnable from its start; PlayLevel tells the two cases
    // apart.
    bool Doomed() const { return doomedSince_ >= 0; }

  private:
    std::string Describe(size_t block) const {
        const model::PuzzleBlock& shape = level_.puzzle.blocks[block];
        return "the " +
               solver::DescribeBlock(level_.puzzle, static_cast<int>(block), shape.startCell) +
               " (where it starts)";
    }

    std::string CellText(Vector2Int cell) const {
        return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
    }

    // A dragged block may lie between cells without breaking a rule, so it is left out here by
    // identity before its own state is asked.
    static bool AtRest(const BoardManager& board, const Block& block) {
        if (board.isDragging && board.currentDraggingBlock.Get() == &block) return false;
        return block.Exit() == BlockExit::OnBoard && !block.IsSpringingBack();
    }

    // Compares each block with what the last look recorded, then checks where the resting ones
    // lie. The first fault returns at once and leaves later entries of present_ and sliding_
    // stale, which does no harm because a fault ends the run.
    std::optional<std::string> LookAtBlocks(const BoardManager& board) {
        const MyArray2D& map = board.levelData->map;
        std::map<std::pair<int, int>, size_t> rested;
        int onBoard = 0;
        for (size_t i = 0; i < blocks_.size(); ++i) {
            const Block* block = blocks_[i].Get();
            const bool present = block && !block->HasLeftBoard();
            // sliding_ still holds the previous look's value here. A block that has just gone must
            // have been seen heading for a gate one look earlier; refreshing sliding_ before this
            // test would clear it for that very block.
            if (present_[i] && !present && !sliding_[i]) {
                return Describe(i) + " left the board without sliding out through a gate";
            }
            if (!present_[i] && present) return Describe(i) + " came back onto the board";
            present_[i] = present;
            sliding_[i] = present && block->isMovingToGate();
            if (!present) continue;
            // Counted before the rest test, so a block being dragged or still sliding out is part
            // of the total compared with the board's own count.
            ++onBoard;
            if (!AtRest(board, *block)) continue;
            const Vector2 at = block->transform().position().xy();
            const Vector2Int anchor = NearestCell(at, map.Width(), map.Height());
            // NearestCell picks a cell and CellCentre turns it back into a position, so the
            // distance is how far off centre the block lies. The tolerance absorbs float rounding:
            // 0.004 off passes, 0.05 is reported.
            if (Vector2::Distance(at, CellCentre(anchor.x, anchor.y, map.Width(), map.Height())) >
                0.01f) {
                std::ostringstream where;
                where << "x " << at.x << ", y " << at.y;
                return Describe(i) + " rests between cells, at " + where.str();
            }
            // Each box collider stands for one cell of the block. The mean of its four corners, a
            // quarter of each, is its centre whichever way the block is turned.
            for (const BoxCollider2D* box : block->gameObject().GetComponents<BoxCollider2D>()) {
                Vector2 centre{};
                for (const Vector2 corner : box->WorldCorners()) centre = centre + corner * 0.25f;
                const Vector2Int cell = NearestCell(centre, map.Width(), map.Height());
                const std::optional<int32_t> under = map.At(cell.x, cell.y);
                if (!under) return Describe(i) + " rests off the board, on " + CellText(cell);
                if (*under != 0) return Describe(i) + " rests on the wall at " + CellText(cell);
                // emplace leaves an existing entry alone, so when `fresh` is false `held` points
                // at the block that claimed the cell first, and the report can name both.
                const auto [held, fresh] = rested.emplace(std::pair{cell.x, cell.y}, i);
                if (!fresh) {
                    return Describe(held->second) + " and " + Describe(i) + " both rest on " +
                           CellText(cell);
                }
            }
        }
        if (board.currentBlockCount != onBoard) {
            return "the board counts " + std::to_string(board.currentBlockCount) + " blocks, but " +
                   std::to_string(onBoard) + " are on it";
        }
        return std::nullopt;
    }

    // A position every block rests in: once the solver finds no way to the win from one, the
    // level may never be won.
    void JudgePosition(int64_t step) {
        // A lost position stays lost, so the first verdict is kept and the solver is not asked
        // again on this level.
        if (doomedSince_ >= 0) return;
        model::Placement placement;
        // Blocks that have left the board are skipped below and keep this mark.
        placement.cells.fill(model::kGone);
        const model::Puzzle& puzzle = level_.puzzle;
        for (size_t i = 0; i < blocks_.size(); ++i) {
            if (!present_[i]) continue;
            const Vector2 at = blocks_[i]->transform().position().xy();
            const Vector2Int anchor = NearestCell(at, puzzle.width, puzzle.height);
            // Without a floor cell under the anchor there is no index to give the solver, so the
            // position goes unjudged.
            if (!puzzle.IsFloor(anchor.x, anchor.y)) return;
            placement.cells[i] = static_cast<uint8_t>(puzzle.CellIndex(anchor.x, anchor.y));
        }
        // A board at rest shows the same placement frame after frame, and this keeps the solver to
        // one search for it. Just the latest placement is remembered, so a return to an earlier
        // one is searched again.
        if (judged_ && placement == lastJudged_) return;
        judged_ = true;
        lastJudged_ = placement;
        const solver::Solution way =
            solver::SolveFrom(puzzle, placement, {.maxStates = kJudgeStates, .guided = true});
        // Both tests are needed: a search that ran out of its budget also has no solution, but
        // that proves nothing about the position.
        if (!way.solved && !way.gaveUp) doomedSince_ = step;
    }

    const FuzzLevel& level_;
    std::vector<Ref<Block>> blocks_;
    std::vector<bool> present_;
    std::vector<bool> sliding_;
    // 0: unwinnable from the start; a step: unwinnable from where the blocks rested then.
    int64_t doomedSince_ = -1;
    uint32_t run_ = 0;
    bool won_ = false;
    bool judged_ = false;
    model::Placement lastJudged_;
};

// --- The player ----------------------------------------------------------------------------

class BoardFuzzer final {
  public:
    // The runner, the error stream, the levels and the options are held by reference and must
    // outlive the fuzzer.
    BoardFuzzer(ScriptRunner& runner, std::ostringstream& errors,
                const std::vector<FuzzLevel>& levels, int firstNumber, const FuzzOptions& options)
        : runner_(runner),
          errors_(errors),
          levels_(levels),
          firstNumber_(firstNumber),
          options_(options),
          random_(options.seed) {}

    void Run(FuzzReport& report) {
        report_ = &report;
        start_ = Clock::now();
        const auto start = start_;
        double lastProgress = 0;
        while (!Done() && !levels_.empty()) {
            // Levels are drawn with repetition, so one may come up twice before another is played
            // at all. The loop's test for an empty list keeps this range valid.
            const size_t index = static_cast<size_t>(Uniform(random_, 0, int(levels_.size()) - 1));
            if (!PlayLevel(index)) return;
            report.seconds = Seconds(start);
            if (options_.progress && report.seconds - lastProgress >= kProgressSeconds) {
                lastProgress = report.seconds;
                options_.progress(report.seconds, report.steps, report.levelsPlayed);
            }
            if (report.seconds >= options_.seconds) break;
        }
        report.seconds = Seconds(start);
    }

  private:
    static double Seconds(Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    }

    // Reading the failures from the report lets one recorded deep inside a step, by Input() or
    // Frame(), stop the run without being passed back through the calls.
    bool Done() const {
        if (!report_->broken.empty() || !report_->setupFailure.empty()) return true;
        return options_.steps && report_->steps >= *options_.steps;
    }

    bool OutOfTime() const { return Seconds(start_) >= options_.seconds; }

    // One turn on a level: begun afresh, played for some steps or until it ends. False when
    // the run must stop.
    bool PlayLevel(size_t index) {
        level_ = &levels_[index];
        levelNumber_ = firstNumber_ + static_cast<int>(index);
        if (!BeginLevel()) return false;
        ++report_->levelsPlayed;
        if (!level_->winnable) ++report_->unwinnablePlayed;
        // A limit of 40 gives 20 to 40 steps. For a limit of 1 the half is 0, and max() lifts it
        // so that a turn has at least one step.
        const int steps = Uniform(random_, std::max(1, options_.stepsPerLevel / 2),
                                  std::max(1, options_.stepsPerLevel));
        recent_.clear();
        for (int i = 0; i < steps && !Done() && Playing(); ++i) {
            ++report_->steps;
            Step();
            if (!report_->broken.empty()) break;
            // Added once the step is over, so the step that breaks an invariant is not in this
            // list; Frame() names it from action_ instead.
            recent_.push_back(std::to_string(report_->steps) + ": " + action_);
            if (recent_.size() > kRecentSteps) recent_.erase(recent_.begin());
            if (OutOfTime()) break;
        }
        if (!report_->broken.empty()) return false;
        // The second test leaves out levels that were unwinnable from the start, which
        // unwinnablePlayed has counted already.
        if (referee_->Doomed() && level_->winnable) ++report_->doomed;
        if (referee_->Won()) {
            ++report_->wins;
            return LeaveTheWin();
        }
        return true;
    }

    bool BeginLevel() {
        ScenarioLines start;
        start.Call("GameManager.ReturnToHome")
            .Frames(1)
            .Call("GameManager.SaveCurrentLevel", {std::to_string(levelNumber_)})
            .Call("GameManager.LoadGame")
            .Frames(1);
        if (auto failure = RunLines(runner_, errors_, start, "starting " + level_->name)) {
            report_->setupFailure = *failure;
            return false;
        }
        std::vector<Ref<Block>> blocks;
        for (Block* block : BlocksOfBoard()) blocks.emplace_back(block);
        // The referee pairs blocks with the puzzle's by index, so a differing count would make it
        // describe and judge the wrong ones.
        if (blocks.size() != level_->puzzle.blocks.size() || !Playing()) {
            report_->setupFailure = "starting " + level_->name + ": the board built " +
                                    std::to_string(blocks.size()) + " blocks, the level has " +
                                    std::to_string(level_->puzzle.blocks.size());
            return false;
        }
        // Copied before the list is moved into the referee; BlockThatCanLeave needs the same
        // order.
        built_ = blocks;
        // Replaces the last level's referee. It is built anew rather than assigned because it
        // holds a reference, and after LoadGame because it records the run number.
        referee_.emplace(*level_, std::move(blocks));
        return true;
    }

    bool LeaveTheWin() {
        ScenarioLines finish;
        // The win routine has to finish before the button takes the tap; one more frame lets the
        // game act on it.
        finish.Wait(kWinSeconds).Tap("UIGameSuccess", "btnHome").Frames(1);
        if (auto failure = RunLines(runner_, errors_, finish, "leaving the win")) {
            report_->setupFailure = *failure;
            return false;
        }
        return true;
    }

    static bool Playing() {
        const GameManager* game = GameManager::Instance();
        return game && game->GetGameState() == GameState::Playing;
    }

    // One engine frame, then the referee. False once the play on this level is over.
    bool Frame() {
        runner_.backend().Frame();
        ++report_->frames;
        if (options_.tamper) options_.tamper(report_->steps);
        if (auto broken = referee_->Look(report_->steps)) {
            std::string before;
            for (const std::string& step : recent_) before += "\n    " + step;
            report_->broken = "seed " + std::to_string(options_.seed) + ", step " +
                              std::to_string(report_->steps) + " (" + action_ + "), " +
                              level_->name + " (level " + std::to_string(levelNumber_) +
                              " of the list): " + *broken +
                              "\n  the steps on this level before it:" +
                              (before.empty() ? std::string(" none") : before);
            return false;
        }
        // Playing() alone would miss a restart, after which the game is playing again with other
        // blocks.
        return Playing() && !referee_->LevelLeft();
    }

    // True means the frames ran and the play goes on; a count of 0 returns true without running a
    // frame.
    bool Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (!Frame()) return false;
        }
        return true;
    }

    void Input(ScenarioLines lines, const char* what) {
        // The failure is stored rather than returned: the step under way carries on, and Done()
        // stops the play before the next one.
        if (auto failure = RunLines(runner_, errors_, lines, what))
            report_->setupFailure = *failure;
    }
    void Press(Vector2 at) {
        ScenarioLines line;
        line.Press(at);
        Input(std::move(line), "press");
        // Step() reads this to lift a finger that an early return left down.
        pressed_ = true;
    }
    void MoveTo(Vector2 at) {
        ScenarioLines line;
        line.MoveTo(at);
        Input(std::move(line), "move");
    }
    void Release() {
        ScenarioLines line;
        line.Release();
        Input(std::move(line), "release");
        pressed_ = false;
    }

    std::string PointText(Vector2 at) const {
        std::ostringstream text;
        text.precision(2);
        text << std::fixed << "(" << at.x << ", " << at.y << ")";
        return text.str();
    }

    std::vector<Block*> Blocks() const { return BlocksOfBoard(); }

    Block* RandomBlock(const std::vector<Block*>& blocks) {
        // Nothing is drawn for an empty list, so the random sequence moves on only when there is a
        // choice.
        if (blocks.empty()) return nullptr;
        return blocks[size_t(Uniform(random_, 0, int(blocks.size()) - 1))];
    }

    // The centre of one of the block's cells, where a finger would press it.
    Vector2 PointOn(const Block& block) {
        const std::vector<BoxCollider2D*> boxes = block.gameObject().GetComponents<BoxCollider2D>();
        if (boxes.empty()) return block.transform().position().xy();
        const BoxCollider2D& box = *boxes[size_t(Uniform(random_, 0, int(boxes.size()) - 1))];
        Vector2 centre{};
        for (const Vector2 corner : box.WorldCorners()) centre = centre + corner * 0.25f;
        // The offset varies the press around the centre. Braces evaluate their items from left to
        // right, so x is drawn before y; as arguments of a function call the two draws would have
        // no fixed order.
        return centre +
               Vector2{UniformReal(random_, -0.3f, 0.3f), UniformReal(random_, -0.3f, 0.3f)};
    }

    // A block bound to an axis is pulled along it in about 70 % of draws: a horizontal one with
    // length 2 and sign -1 gets (-2, 0). Otherwise, and with no block, the way points in a random
    // direction, so bound blocks are also pulled against their axis. `longest` must be at least
    // 0.2.
    Vector2 RandomWay(const Block* block, float longest) {
        const float length = UniformReal(random_, 0.2f, longest);
        if (block && block->moveType != BlockGroupMoveType::None && Chance(random_, 0.7)) {
            const float sign = Chance(random_, 0.5) ? 1.0f : -1.0f;
            return block->moveType == BlockGroupMoveType::Horizontal ? Vector2{sign * length, 0}
                                                                     : Vector2{0, sign * length};
        }
        const float angle = UniformReal(random_, 0, 6.2831853f);
        return {std::cos(angle) * length, std::sin(angle) * length};
    }

    // The longer side in cells, or 4 when there is no board to measure.
    float BoardSpan() const {
        const BoardManager* board = CurrentBoard();
        if (!board || !board->levelData) return 4;
        return static_cast<float>(std::max(board->levelData->Width(), board->levelData->Height()));
    }

    // Carries a pressed pointer from `from` by `way` over `frames` frames; false once the play
    // is over.
    bool Carry(Vector2& from, Vector2 way, int frames, bool releaseWithLastMove) {
        for (int f = 1; f <= frames; ++f) {
            // Each point is worked out from the start, so rounding does not add up: a way of (3,
            // 0) over 3 frames visits 1, 2 and 3 to the right of `from`.
            MoveTo(from + way * (static_cast<float>(f) / static_cast<float>(frames)));
            // Sent before the frame runs, so the game meets the last move and the release in the
            // same frame.
            if (f == frames && releaseWithLastMove) Release();
            if (!Frame()) return false;
        }
        // Moves the caller's point on, so that the next segment of a drag starts where this one
        // ended.
        from = from + way;
        return true;
    }

    void Step() {
        // Out of 100: 35 drags, 20 flicks, 20 taps, 15 grabs and 10 waits.
        const int pick = Uniform(random_, 0, 99);
        if (pick < 35) {
            Drag();
        } else if (pick < 55) {
            Flick();
        } else if (pick < 75) {
            Tap();
        } else if (pick < 90) {
            Grab();
        } else {
            Wait();
        }
        // A finger still down when the play ended is lifted, so the next level starts clean.
        if (pressed_) {
            Release();
            Frame();
        }
    }

    void Drag() {
        ++report_->drags;
        // Held by reference: the block may slide out and go while the pointer carries on.
        const Ref<Block> block = RandomBlock(Blocks());
        // With no block on the board the drag starts at the origin and still runs.
        Vector2 at = block ? PointOn(*block) : Vector2{};
        const int segments = Uniform(random_, 1, 3);
        const int hold = Uniform(random_, 0, 12);
        action_ = "a drag from " + PointText(at) + " in " + std::to_string(segments) +
                  " segments, held " + std::to_string(hold) + " frames";
        Press(at);
        // Returning here leaves the finger down on purpose; Step() lifts it.
        if (!Frame()) return;
        for (int s = 0; s < segments; ++s) {
            // Get() gives null once the block has gone, and RandomWay then picks a free direction.
            const Vector2 way = RandomWay(block.Get(), BoardSpan());
            if (!Carry(at, way, Uniform(random_, 1, 30), false)) return;
        }
        if (!Frames(hold)) return;
        Release();
        Frame();
    }

    void Flick() {
        ++report_->flicks;
        // A plain pointer will do here, unlike in Drag: the block is last read before the first
        // frame runs, so nothing has had a chance to remove it.
        Block* block = RandomBlock(Blocks());
        Vector2 at = block ? PointOn(*block) : Vector2{};
        const Vector2 way = RandomWay(block, 3);
        const int frames = Uniform(random_, 1, 3);
        const bool withLastMove = Chance(random_, 0.5);
        action_ = "a flick from " + PointText(at) + " by " + PointText(way) + " in " +
                  std::to_string(frames) + " frames";
        Press(at);
        if (!Frame()) return;
        if (!Carry(at, way, frames, withLastMove)) return;
        // Carry() has already released the pointer and run the frame that takes it.
        if (withLastMove) return;
        Release();
        Frame();
    }

    void Tap() {
        ++report_->taps;
        Block* block = Chance(random_, 0.8) ? RandomBlock(Blocks()) : nullptr;
        // On a board whose longer side is 5, a tap that aims at no block falls from -3 to 3 on
        // both axes.
        const float span = BoardSpan() * 0.6f;
        const Vector2 at =
            block ? PointOn(*block)
                  : Vector2{UniformReal(random_, -span, span), UniformReal(random_, -span, span)};
        const int held = Chance(random_, 0.5) ? 0 : Uniform(random_, 1, 3);
        action_ = "a tap at " + PointText(at) + " held " + std::to_string(held) + " frames";
        Press(at);
        // Press and release reach the game before the same frame, the shortest tap there can be.
        if (held == 0) {
            Release();
            Frame();
            return;
        }
        if (!Frames(held)) return;
        Release();
        Frame();
    }

    // A block on its way out (or back), pressed and dragged: one that can leave from where it
    // rests is tapped first when none is on its way.
    void Grab() {
        ++report_->grabs;
        std::vector<Block*> leaving;
        for (Block* block : Blocks()) {
            if (block->isMoving() || block->IsSpringingBack()) leaving.push_back(block);
        }
        Block* block = RandomBlock(leaving);
        if (!block) {
            const Ref<Block> door = BlockThatCanLeave();
            if (!door) {
                // Counted both as a grab and as a tap, so the report's kinds can add up to more
                // than its steps.
                Tap();
                return;
            }
            action_ = "a tap to start a slide";
            Press(PointOn(*door));
            Release();
            // Up to 14 further frames pass, so the grab below meets the slide at different stages,
            // or after its end.
            if (!Frame() || !Frames(Uniform(random_, 0, 14))) return;
            block = door.Get();  // none once it has slid out
        }
        if (!block || block->HasLeftBoard()) return;
        Vector2 at = PointOn(*block);
        const Vector2 way = RandomWay(block, BoardSpan());
        const int frames = Uniform(random_, 1, 20);
        action_ = "a grab of a leaving block at " + PointText(at) + ", dragged by " +
                  PointText(way) + " in " + std::to_string(frames) + " frames";
        Press(at);
        if (!Frame()) return;
        if (!Carry(at, way, frames, false)) return;
        Release();
        Frame();
    }

    // A resting block whose gate the model says it would leave through from where it rests.
    Block* BlockThatCanLeave() {
        const model::Puzzle& puzzle = level_->puzzle;
        std::vector<Block*> doors;
        // Walks built_ rather than the board's current blocks, because ExitGateAt needs the index
        // the block has in the puzzle, and that must not shift when others leave.
        for (size_t i = 0; i < built_.size(); ++i) {
            Block* block = built_[i].Get();
            if (!block || block->HasLeftBoard() || block->isMoving()) continue;
            const Vector2Int anchor =
                NearestCell(block->transform().position().xy(), puzzle.width, puzzle.height);
            if (!puzzle.IsFloor(anchor.x, anchor.y)) continue;
            const int cell = puzzle.CellIndex(anchor.x, anchor.y);
            if (model::ExitGateAt(puzzle, static_cast<int>(i), cell) >= 0) doors.push_back(block);
        }
        return RandomBlock(doors);
    }

    void Wait() {
        ++report_->waits;
        const int frames = Uniform(random_, 1, 60);
        action_ = "a wait of " + std::to_string(frames) + " frames";
        // The result is not needed: the step ends here whether or not the play went on.
        Frames(frames);
    }

    ScriptRunner& runner_;
    std::ostringstream& errors_;
    const std::vector<FuzzLevel>& levels_;
    int firstNumber_;
    const FuzzOptions& options_;
    std::mt19937_64 random_;
    FuzzReport* report_ = nullptr;
    Clock::time_point start_ = Clock::now();
    const FuzzLevel* level_ = nullptr;
    int levelNumber_ = 0;
    std::vector<Ref<Block>> built_;  // the level's blocks, in the model's order
    std::optional<BoardReferee> referee_;
    std::string action_;
    std::vector<std::string> recent_;  // the last steps on this level, for the report
    bool pressed_ = false;
};

}  // namespace

// The levels must already stand in the game's list from firstNumber on, in the same order, since
// BeginLevel starts them by number and compares what the board built with the puzzle at that
// index.
FuzzReport FuzzBoards(const LaunchOptions& launch, const char* argv0,
                      const std::vector<FuzzLevel>& levels, int firstNumber,
                      const FuzzOptions& options) {
    FuzzReport report;
    const auto failure =
        WithHeadlessGame(launch, argv0, [&](ScriptRunner& runner, std::ostringstream& err) {
            // Every turn starts a level afresh, which a player pays a heart for: hearts for all.
            ScenarioLines hearts;
            hearts.Call("HeartManager.ActivateInfiniteHeart", {"1000000"}).Frames(1);
            RunLines(runner, err, hearts, "hearts");
            BoardFuzzer(runner, err, levels, firstNumber, options).Run(report);
        });
    // A failure of the headless game itself replaces whatever setup failure the run had recorded.
    if (failure) report.setupFailure = *failure;
    return report;
}

}  // namespace hg
