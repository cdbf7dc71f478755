#include "app/LevelReplay.h"

#include <cmath>
#include <random>
#include <sstream>

#include "app/HeadlessPlay.h"
#include "app/ScriptRunner.h"
#include "board/Block.h"
#include "board/model/BoardGeometry.h"
#include "board/solver/MoveText.h"
#include "platform/core/Transform.h"

namespace hg {
namespace {

using model::Puzzle;
using model::Release;
using solver::Move;

// How a drag is fed to the game. The pointer moves at most this far a frame, so the smoothed
// block trails it by well under a cell; at every turn of a free block's path and at the end
// the pointer rests until the block has caught up.
constexpr float kPointerStep = 0.25f;
// A block that has not caught up with a resting pointer after this long is held fast (by a
// block on its way out, say): the pointer goes on, and the board's comparison tells.
constexpr double kCatchUpLimitSeconds = 2;
// After a slow player's release everything settles (a slide out, a spring-back, the gate's
// pulse, the exit's burst) in well under a second; a board still moving after this long never
// settles, and the replay says so.
constexpr double kSettleLimitSeconds = 10;
// The win routine shows its screen after 1 s and ends 3 s later; the next level starts after.
constexpr double kWinSeconds = 4.2;
// Random positions tried for one run of the hints, and the breadth-first search's budget for
// the shortest way from one.
constexpr int kHintRunAttempts = 4;
constexpr int64_t kJudgeStates = 1'000'000;

Vector2 CentreOf(const Puzzle& puzzle, int cell) {
    return CellCentre(puzzle.ColumnOf(cell), puzzle.RowOf(cell), puzzle.width, puzzle.height);
}

// The pointer's way for one drag: pressed on the centre of the block's anchor cell (always one
// of its cells), carried through every corner of the path, then let go.
std::vector<Vector2> DragPoints(const Puzzle& puzzle, const Move& move) {
    std::vector<Vector2> points{CentreOf(puzzle, move.from)};
    for (size_t i = 1; i < move.path.size(); ++i) {
        // Straight runs of the path are one segment; the pointer rests only at turns.
        const bool turnsHere = i + 1 == move.path.size() || (move.path[i + 1] - move.path[i]) !=
                                                                (move.path[i] - move.path[i - 1]);
        if (turnsHere) points.push_back(CentreOf(puzzle, move.path[i]));
    }
    return points;
}

// The cell under a world point, -1 off the grid.
int CellAt(const Puzzle& puzzle, Vector2 point) {
    const auto column =
        static_cast<int>(std::lround(point.x + static_cast<float>(puzzle.width - 1) * 0.5f));
    const auto row =
        static_cast<int>(std::lround(static_cast<float>(puzzle.height - 1) * 0.5f - point.y));
    return puzzle.Inside(column, row) ? puzzle.CellIndex(column, row) : -1;
}

// The drag the pointer makes through the points, one cell a step between them, as the model
// plays it; the block is the one whose anchor is at the first point.
model::Drag DragThrough(const Puzzle& puzzle, const model::Placement& placement,
                        const std::vector<Vector2>& points) {
    model::Drag drag{-1, {}};
    const int start = CellAt(puzzle, points.front());
    for (size_t b = 0; b < puzzle.blocks.size(); ++b) {
        if (start >= 0 && placement.cells[b] == start) drag.block = static_cast<int>(b);
    }
    drag.cells.push_back(start);
    for (size_t i = 1; i < points.size(); ++i) {
        const int to = CellAt(puzzle, points[i]);
        if (to < 0) break;
        int at = drag.cells.back();
        const int columnStep = (puzzle.ColumnOf(to) > puzzle.ColumnOf(at)) -
                               (puzzle.ColumnOf(to) < puzzle.ColumnOf(at));
        const int rowStep =
            (puzzle.RowOf(to) > puzzle.RowOf(at)) - (puzzle.RowOf(to) < puzzle.RowOf(at));
        while (at != to) {
            at = puzzle.CellIndex(puzzle.ColumnOf(at) + columnStep, puzzle.RowOf(at) + rowStep);
            drag.cells.push_back(at);
        }
    }
    return drag;
}

Vector2 PointOf(const nlohmann::json& pair) {
    return {pair.at(0).get<float>(), pair.at(1).get<float>()};
}

// Plays one level's solution on a game that is up and reports the first disagreement.
class LevelPlay final {
  public:
    LevelPlay(ScriptRunner& runner, std::ostringstream& runnerErrors, const Puzzle& puzzle,
              int number, Pace pace = Pace::Slow)
        : runner_(runner),
          runnerErrors_(runnerErrors),
          puzzle_(puzzle),
          number_(number),
          pace_(pace) {
        placement_ = model::StartPlacement(puzzle);
    }

    ReplayResult Play(const std::vector<Move>& moves) {
        ReplayResult result;
        if (auto failure = StartLevel()) {
            result.failure = *failure;
            return result;
        }
        result.limit = Number("timer.limit");
        if (auto failure = CompareBoard()) {
            result.failure = "the level as built: " + *failure;
            return result;
        }
        for (size_t i = 0; i < moves.size(); ++i) {
            const Move& move = moves[i];
            const std::string which = "drag " + std::to_string(i + 1) + " of " +
                                      std::to_string(moves.size()) + " (" +
                                      solver::DescribeMove(puzzle_, move) + ")";
            if (auto failure = Drag(DragPoints(puzzle_, move), which)) {
                result.failure = *failure;
                return result;
            }
            if (move.release == Release::Leaves) {
                placement_.cells[static_cast<size_t>(move.block)] = model::kGone;
            } else {
                placement_.cells[static_cast<size_t>(move.block)] = static_cast<uint8_t>(move.to);
            }
            const auto disagreement = pace_ == Pace::Slow ? CompareBoard() : CompareHeldCells();
            if (disagreement) {
                result.failure = which + ": " + *disagreement;
                return result;
            }
        }
        // At full speed the last blocks may still be on their way out.
        if (auto failure = Settle("the last drag")) {
            result.failure = *failure;
            return result;
        }
        if (auto failure = CompareBoard()) {
            result.failure = "once the board settled after the last drag: " + *failure;
            return result;
        }
        const std::string state = runner_.state().Value("state").get<std::string>();
        result.timeLeft = Number("timer.left");
        if (state != "LevelComplete") {
            result.failure = "the board is empty but the game is " + state;
        } else if (result.timeLeft <= 0) {
            result.failure = "the clock ran out";
        } else {
            result.won = true;
        }
        if (auto failure = LeaveTheWin(result.won); failure && result.won) {
            result.won = false;
            result.failure = *failure;
        }
        return result;
    }

    // From the start, then from random positions: each played to the win by the hint alone.
    HintResult PlayHints(const HintPlan& plan) {
        HintResult result;
        std::mt19937 random(static_cast<uint32_t>(number_));
        for (int run = 0; run <= plan.randomStarts; ++run) {
            const std::string which = run == 0 ? std::string("from the start")
                                               : "from random position " + std::to_string(run);
            if (auto failure = PlayOneHintRun(run == 0 ? 0 : plan.randomDrags, random, result)) {
                result.failure = which + ": " + *failure;
                return result;
            }
        }
        result.passed = true;
        return result;
    }

  private:
    std::optional<std::string> StartLevel() {
        placement_ = model::StartPlacement(puzzle_);
        ScenarioLines start;
        start.Call("GameManager.ReturnToHome")
            .Frames(1)
            .Call("GameManager.SaveCurrentLevel", {std::to_string(number_)})
            .Call("GameManager.LoadGame")
            .Frames(1);
        if (auto failure = Run(start, "starting the level")) return failure;
        blocks_.clear();
        for (Block* block : BlocksOfBoard()) blocks_.emplace_back(block);
        if (blocks_.size() != puzzle_.blocks.size()) {
            return "starting the level: the board built " + std::to_string(blocks_.size()) +
                   " blocks, the level has " + std::to_string(puzzle_.blocks.size());
        }
        return std::nullopt;
    }

    // Leaves the win screen as a player does, so the next level starts with it closed.
    std::optional<std::string> LeaveTheWin(bool won) {
        ScenarioLines finish;
        finish.Wait(kWinSeconds);
        if (won) finish.Tap("UIGameSuccess", "btnHome").Frames(1);
        return Run(finish, "the win");
    }

    std::optional<std::string> PlayOneHintRun(int randomDrags, std::mt19937& random,
                                              HintResult& result) {
        // A position the breadth-first search cannot settle within its budget (a dead end with
        // a vast reach, say) cannot be judged: another random one is played instead.
        solver::Solution shortest;
        for (int attempt = 0; attempt < kHintRunAttempts; ++attempt) {
            if (auto failure = StartLevel()) return failure;
            // Enough hints for any run, as a player who bought them has.
            ScenarioLines stock;
            stock.Call("PropManager.AddPropUses", {"Hint", "100"}).Frames(1);
            if (auto failure = Run(stock, "stocking hints")) return failure;
            for (int i = 0; i < randomDrags; ++i) {
                if (auto failure = RandomDrag(random, i + 1)) return failure;
            }
            shortest = solver::SolveFrom(puzzle_, placement_, {.maxStates = kJudgeStates});
            if (!shortest.gaveUp) break;
            ++result.undecided;
        }
        if (shortest.gaveUp) return std::string("no random position the solver could settle");
        if (!shortest.solved) return HintAtADeadEnd(result);
        const size_t want = shortest.moves.size();
        for (size_t drag = 1; drag <= want; ++drag) {
            if (auto failure = FollowOneHint(drag)) return failure;
        }
        const std::string state = runner_.state().Value("state").get<std::string>();
        if (state != "LevelComplete") {
            return "after the " + std::to_string(want) +
                   " drags the solver finds shortest, the game is " + state;
        }
        result.dragsFollowed += static_cast<int>(want);
        ++result.runs;
        return LeaveTheWin(true);
    }

    // A drag of a random block on the board to a random cell it can reach, that does not clear
    // the board.
    std::optional<std::string> RandomDrag(std::mt19937& random, int count) {
        const std::vector<int8_t> occupancy = model::Occupancy(puzzle_, placement_);
        std::vector<Move> choices;
        for (size_t b = 0; b < puzzle_.blocks.size(); ++b) {
            if (placement_.cells[b] == model::kGone) continue;
            const int block = static_cast<int>(b);
            const model::Reach reach = model::Reachable(puzzle_, occupancy, block);
            for (const int cell : reach.cells) {
                if (cell == placement_.cells[b]) continue;
                Move move{block, placement_.cells[b], cell, model::PathTo(reach, cell)};
                const model::ReleaseOutcome outcome =
                    model::ReleaseAt(puzzle_, occupancy, block, cell);
                move.release = outcome.result;
                move.gate = outcome.gate;
                model::Placement after = placement_;
                after.cells[b] =
                    outcome.result == Release::Leaves ? model::kGone : static_cast<uint8_t>(cell);
                if (!model::IsCleared(puzzle_, after)) choices.push_back(std::move(move));
            }
        }
        if (choices.empty()) return std::nullopt;
        const Move& move =
            choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
        const std::string which = "random drag " + std::to_string(count) + " (" +
                                  solver::DescribeMove(puzzle_, move) + ")";
        if (auto failure = Drag(DragPoints(puzzle_, move), which)) return failure;
        placement_.cells[static_cast<size_t>(move.block)] =
            move.release == Release::Leaves ? model::kGone : static_cast<uint8_t>(move.to);
        if (auto failure = CompareBoard()) return which + ": " + *failure;
        return std::nullopt;
    }

    // No way to the win from here: the hint must say so, show no hand and take no hint.
    std::optional<std::string> HintAtADeadEnd(HintResult& result) {
        const float before = Number("props.Hint");
        ScenarioLines press;
        press.Tap("UIGame", "btnHint").Frames(1);
        if (auto failure = Run(press, "the hint at a dead end")) return failure;
        if (!runner_.state().Value("hint").is_null())
            return std::string("the position has no solution, but the hint shows a drag");
        if (Number("props.Hint") != before) return std::string("a hint was taken at a dead end");
        ++result.deadEnds;
        return std::nullopt;
    }

    // A tap on the Hint button, then the hand's drag, from its press to its release.
    std::optional<std::string> FollowOneHint(size_t count) {
        const std::string which = "hint " + std::to_string(count);
        const float stockBefore = Number("props.Hint");
        ScenarioLines press;
        press.Tap("UIGame", "btnHint").Frames(1);
        if (auto failure = Run(press, which)) return failure;
        const nlohmann::json hint = runner_.state().Value("hint");
        if (!hint.is_object()) return which + ": the hint showed no drag";
        if (Number("props.Hint") != stockBefore - 1)
            return which + ": showing it did not take exactly one hint";
        std::vector<Vector2> points;
        for (const nlohmann::json& point : hint.at("path")) points.push_back(PointOf(point));
        if (points.size() < 2) return which + ": the hand's way has no end";
        // A block that can leave from where it rests is tapped: the hand presses and lets go
        // on one spot.
        if (points.size() == 2 && Vector2::Distance(points[0], points[1]) < 0.01f)
            points.pop_back();
        const model::Drag drag = DragThrough(puzzle_, placement_, points);
        if (drag.block < 0) return which + ": the hand presses where no block's anchor is";
        const model::DragOutcome outcome = model::ApplyDrag(puzzle_, placement_, drag);

        const std::string described =
            which + " (" + solver::DescribeBlock(puzzle_, drag.block, drag.cells.front()) + " to " +
            solver::CellText(puzzle_, drag.cells.back()) + ")";
        if (auto failure = Drag(points, described)) return failure;
        placement_ = outcome.placement;
        if (auto failure = CompareBoard()) return described + ": " + *failure;
        if (!runner_.state().Value("hint").is_null())
            return described + ": the hand still shows after the block was pressed";
        return std::nullopt;
    }

    std::optional<std::string> Run(ScenarioLines lines, const std::string& what) {
        return RunLines(runner_, runnerErrors_, lines, what);
    }

    // The pointer's way through world points: pressed at the first, carried to each of the
    // others in turn, resting at each until the block has caught up, then let go (at once for
    // a tap); at a slow player's pace, then the wait until the board has settled.
    std::optional<std::string> Drag(const std::vector<Vector2>& points, const std::string& what) {
        ScenarioLines press;
        press.Press(points.front()).Frames(1);
        if (auto failure = Run(std::move(press), what)) return failure;
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector2 from = points[i - 1];
            const Vector2 way = points[i] - from;
            const int steps =
                std::max(1, static_cast<int>(std::ceil(way.Magnitude() / kPointerStep)));
            ScenarioLines carry;
            for (int s = 1; s <= steps; ++s) {
                carry.MoveTo(from + way * (static_cast<float>(s) / static_cast<float>(steps)));
                carry.Frames(1);
            }
            if (auto failure = Run(std::move(carry), what)) return failure;
            RunUntilCaughtUp(runner_, points[i], kCatchUpLimitSeconds);
        }
        ScenarioLines release;
        release.Release().Frames(1);
        if (auto failure = Run(std::move(release), what)) return failure;
        if (pace_ == Pace::Fast) return std::nullopt;
        return Settle(what);
    }

    std::optional<std::string> Settle(const std::string& what) {
        if (RunUntilSettled(runner_, kSettleLimitSeconds)) return std::nullopt;
        return what + ": the board was still moving " +
               std::to_string(static_cast<int>(kSettleLimitSeconds)) + " s after the release";
    }

    float Number(const std::string& path) const {
        const nlohmann::json value = runner_.state().Value(path);
        return value.is_number() ? value.get<float>() : 0;
    }

    std::string WorldToCellText(float x, float y) const {
        const long column = std::lround(x + static_cast<float>(puzzle_.width - 1) * 0.5f);
        const long row = std::lround(static_cast<float>(puzzle_.height - 1) * 0.5f - y);
        std::ostringstream text;
        text << "(" << column << ", " << row << ")";
        if (std::abs(x + static_cast<float>(puzzle_.width - 1) * 0.5f - column) > 0.01f ||
            std::abs(static_cast<float>(puzzle_.height - 1) * 0.5f - y - row) > 0.01f) {
            text << " off the grid at x " << x << ", y " << y;
        }
        return text.str();
    }

    // The game's blocks against the solver's placement: how many, and where each one rests.
    std::optional<std::string> CompareBoard() const {
        int expected = 0;
        for (size_t i = 0; i < puzzle_.blocks.size(); ++i) {
            expected += placement_.cells[i] == model::kGone ? 0 : 1;
        }
        const int count = static_cast<int>(Number("board.count"));
        if (count != expected) {
            return "the board holds " + std::to_string(count) + " blocks, the solver expects " +
                   std::to_string(expected);
        }
        // Blocks are listed in the order the board made them, which is the solver's order.
        int listed = 0;
        for (size_t i = 0; i < puzzle_.blocks.size(); ++i) {
            const uint8_t cell = placement_.cells[i];
            if (cell == model::kGone) continue;
            const std::string at = "board.blocks." + std::to_string(listed++);
            const float x = Number(at + ".x");
            const float y = Number(at + ".y");
            const Vector2 want = CentreOf(puzzle_, cell);
            if (std::abs(x - want.x) > 0.01f || std::abs(y - want.y) > 0.01f) {
                return "the " + solver::DescribeBlock(puzzle_, static_cast<int>(i), cell) +
                       " should rest there but rests at " + WorldToCellText(x, y);
            }
        }
        return std::nullopt;
    }

    // At full speed, right after a release: every block the solver has on the board holds the
    // cell it expects (one on its way out or springing back holds the cell it left from), and
    // one the solver has taken off is gone or sliding out.
    std::optional<std::string> CompareHeldCells() const {
        for (size_t i = 0; i < puzzle_.blocks.size(); ++i) {
            const Block* block = blocks_[i].Get();
            const bool gone = !block || block->HasLeftBoard();
            const uint8_t cell = placement_.cells[i];
            const std::string described =
                solver::DescribeBlock(puzzle_, static_cast<int>(i), puzzle_.blocks[i].startCell);
            if (cell == model::kGone) {
                if (gone || block->isMovingToGate()) continue;
                const Vector3 at = block->transform().position();
                return "the " + described + " should be on its way out but " +
                       (block->isMoving() ? "springs back from " : "rests at ") +
                       WorldToCellText(at.x, at.y);
            }
            if (gone) return "the " + described + " left the board, the solver keeps it";
            const bool away = block->isMoving() || block->IsSpringingBack();
            const Vector3 held = away ? block->LastSnapPosition() : block->transform().position();
            const Vector2 want = CentreOf(puzzle_, cell);
            if (std::abs(held.x - want.x) > 0.01f || std::abs(held.y - want.y) > 0.01f) {
                return "the " + described + " should hold " + solver::CellText(puzzle_, cell) +
                       " but holds " + WorldToCellText(held.x, held.y);
            }
        }
        return std::nullopt;
    }

    ScriptRunner& runner_;
    std::ostringstream& runnerErrors_;
    const Puzzle& puzzle_;
    int number_;
    Pace pace_;
    model::Placement placement_;
    // The board's blocks as it built them, in the solver's order; kept through the level so
    // each is known while it slides out.
    std::vector<Ref<Block>> blocks_;
};

}  // namespace

std::vector<ReplayResult> ReplaySolutions(const LaunchOptions& options, const char* argv0,
                                          const std::vector<ReplayLevel>& levels, int firstNumber,
                                          Pace pace) {
    std::vector<ReplayResult> results(levels.size());
    const auto failure =
        WithHeadlessGame(options, argv0, [&](ScriptRunner& runner, std::ostringstream& err) {
            for (size_t i = 0; i < levels.size(); ++i) {
                const int64_t before = runner.backend().FramesRun();
                results[i] = LevelPlay(runner, err, *levels[i].puzzle,
                                       firstNumber + static_cast<int>(i), pace)
                                 .Play(levels[i].solution->moves);
                results[i].frames = runner.backend().FramesRun() - before;
            }
        });
    if (failure) {
        for (ReplayResult& result : results) result.failure = *failure;
    }
    return results;
}

std::vector<HintResult> ReplayHints(const LaunchOptions& options, const char* argv0,
                                    const std::vector<const model::Puzzle*>& levels,
                                    int firstNumber, const HintPlan& plan) {
    std::vector<HintResult> results(levels.size());
    const auto failure =
        WithHeadlessGame(options, argv0, [&](ScriptRunner& runner, std::ostringstream& err) {
            // Every run starts the level afresh, which a player pays a heart for: hearts for all.
            ScenarioLines hearts;
            hearts.Call("HeartManager.ActivateInfiniteHeart", {"1000000"}).Frames(1);
            runner.Run(hearts.Take(), nullptr);
            for (size_t i = 0; i < levels.size(); ++i) {
                results[i] = LevelPlay(runner, err, *levels[i], firstNumber + static_cast<int>(i))
                                 .PlayHints(plan);
            }
        });
    if (failure) {
        for (HintResult& result : results) result.failure = *failure;
    }
    return results;
}

}  // namespace hg
