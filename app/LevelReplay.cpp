#include "app/LevelReplay.h"

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "app/ScriptRunner.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "board/solver/MoveText.h"

namespace hg {
namespace {

using model::Puzzle;
using model::Release;
using solver::Move;

// How a drag is fed to the game. The pointer moves at most this far a frame, so the smoothed
// block trails it by well under a cell; at every turn of a free block's path and at the end
// the pointer rests until the block has caught up.
constexpr float kPointerStep = 0.25f;
constexpr int kSettleFrames = 14;
// After the release: a slide out takes 0.25 s; a spring-back 0.1 s to be noticed and 0.5 s to
// come home. The frames leave a margin over both.
constexpr int kExitFrames = 20;
constexpr int kBounceFrames = 48;
// The win routine shows its screen after 1 s and ends 3 s later; the next level starts after.
constexpr double kWinSeconds = 4.2;
// Random positions tried for one run of the hints, and the breadth-first search's budget for
// the shortest way from one.
constexpr int kHintRunAttempts = 4;
constexpr int64_t kJudgeStates = 1'000'000;

Vector2 CentreOf(const Puzzle& puzzle, int cell) {
    return CellCentre(puzzle.ColumnOf(cell), puzzle.RowOf(cell), puzzle.width, puzzle.height);
}

// Builds the scenario lines of one step; the numbers are only for messages.
class Lines final {
  public:
    Lines& Call(std::string operation, std::vector<std::string> arguments = {}) {
        std::string text = "call " + operation;
        for (const auto& argument : arguments) text += " " + argument;
        return Add(text, CallCommand{std::move(operation), std::move(arguments)});
    }
    Lines& Frames(int64_t count) {
        return Add("frames " + std::to_string(count), FramesCommand{count});
    }
    Lines& Wait(double seconds) { return Add("wait", WaitCommand{seconds}); }
    Lines& Press(Vector2 at) { return Add("press", PointerCommand{PointerAction::Press, at}); }
    Lines& MoveTo(Vector2 at) { return Add("move", PointerCommand{PointerAction::Move, at}); }
    Lines& Release() { return Add("release", PointerCommand{PointerAction::Release, {}}); }
    Lines& Tap(std::string type, std::string field) {
        Target target{std::move(type), std::move(field)};
        std::string text = "tap " + target.ToString();
        return Add(std::move(text), TapCommand{std::move(target)});
    }

    Scenario Take() { return std::move(scenario_); }

  private:
    Lines& Add(std::string text, ScenarioCommand command) {
        const int number = static_cast<int>(scenario_.lines.size()) + 1;
        scenario_.lines.push_back({number, std::move(text), std::move(command)});
        return *this;
    }
    Scenario scenario_;
};

// The pointer's way through world points: pressed at the first, carried to each of the others in
// turn, resting at each until the block has caught up, then let go (at once for a tap).
void PointerLines(const std::vector<Vector2>& points, Lines& lines) {
    Vector2 pointer = points.front();
    lines.Press(pointer).Frames(1);
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector2 way = points[i] - pointer;
        const int steps = std::max(1, static_cast<int>(std::ceil(way.Magnitude() / kPointerStep)));
        for (int s = 1; s <= steps; ++s) {
            lines.MoveTo(pointer + way * (static_cast<float>(s) / static_cast<float>(steps)));
            lines.Frames(1);
        }
        lines.Frames(kSettleFrames);
        pointer = points[i];
    }
    lines.Release().Frames(1);
}

// After the release, long enough for the slide out or the spring-back to end.
void ReleaseLines(Release release, Lines& lines) {
    switch (release) {
        case Release::Leaves:
            lines.Frames(kExitFrames);
            break;
        case Release::Bounces:
            lines.Frames(kBounceFrames);
            break;
        case Release::Rests:
            break;
    }
}

// The pointer's way for one drag: pressed on the centre of the block's anchor cell (always one
// of its cells), carried through every corner of the path, then let go.
Scenario DragLines(const Puzzle& puzzle, const Move& move) {
    std::vector<Vector2> points{CentreOf(puzzle, move.from)};
    for (size_t i = 1; i < move.path.size(); ++i) {
        // Straight runs of the path are one segment; the pointer rests only at turns.
        const bool turnsHere = i + 1 == move.path.size() || (move.path[i + 1] - move.path[i]) !=
                                                                (move.path[i] - move.path[i - 1]);
        if (turnsHere) points.push_back(CentreOf(puzzle, move.path[i]));
    }
    Lines lines;
    PointerLines(points, lines);
    ReleaseLines(move.release, lines);
    return lines.Take();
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
              int number)
        : runner_(runner), runnerErrors_(runnerErrors), puzzle_(puzzle), number_(number) {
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
            if (auto failure = Run(DragLines(puzzle_, move), which)) {
                result.failure = *failure;
                return result;
            }
            if (move.release == Release::Leaves) {
                placement_.cells[static_cast<size_t>(move.block)] = model::kGone;
            } else {
                placement_.cells[static_cast<size_t>(move.block)] = static_cast<uint8_t>(move.to);
            }
            if (auto failure = CompareBoard()) {
                result.failure = which + ": " + *failure;
                return result;
            }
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
        Lines start;
        start.Call("GameManager.ReturnToHome")
            .Frames(1)
            .Call("GameManager.SaveCurrentLevel", {std::to_string(number_)})
            .Call("GameManager.LoadGame")
            .Frames(1);
        return Run(start.Take(), "starting the level");
    }

    // Leaves the win screen as a player does, so the next level starts with it closed.
    std::optional<std::string> LeaveTheWin(bool won) {
        Lines finish;
        finish.Wait(kWinSeconds);
        if (won) finish.Tap("UIGameSuccess", "btnHome").Frames(1);
        return Run(finish.Take(), "the win");
    }

    std::optional<std::string> PlayOneHintRun(int randomDrags, std::mt19937& random,
                                              HintResult& result) {
        // A position the breadth-first search cannot settle within its budget (a dead end with
        // a vast reach, say) cannot be judged: another random one is played instead.
        solver::Solution shortest;
        for (int attempt = 0; attempt < kHintRunAttempts; ++attempt) {
            if (auto failure = StartLevel()) return failure;
            // Enough hints for any run, as a player who bought them has.
            Lines stock;
            stock.Call("PropManager.AddPropUses", {"Hint", "100"}).Frames(1);
            if (auto failure = Run(stock.Take(), "stocking hints")) return failure;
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
        if (auto failure = Run(DragLines(puzzle_, move), which)) return failure;
        placement_.cells[static_cast<size_t>(move.block)] =
            move.release == Release::Leaves ? model::kGone : static_cast<uint8_t>(move.to);
        if (auto failure = CompareBoard()) return which + ": " + *failure;
        return std::nullopt;
    }

    // No way to the win from here: the hint must say so, show no hand and take no hint.
    std::optional<std::string> HintAtADeadEnd(HintResult& result) {
        const float before = Number("props.Hint");
        Lines press;
        press.Tap("UIGame", "btnHint").Frames(1);
        if (auto failure = Run(press.Take(), "the hint at a dead end")) return failure;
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
        Lines press;
        press.Tap("UIGame", "btnHint").Frames(1);
        if (auto failure = Run(press.Take(), which)) return failure;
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
        Lines follow;
        PointerLines(points, follow);
        ReleaseLines(outcome.release.result, follow);
        const std::string described =
            which + " (" + solver::DescribeBlock(puzzle_, drag.block, drag.cells.front()) + " to " +
            solver::CellText(puzzle_, drag.cells.back()) + ")";
        if (auto failure = Run(follow.Take(), described)) return failure;
        placement_ = outcome.placement;
        if (auto failure = CompareBoard()) return described + ": " + *failure;
        if (!runner_.state().Value("hint").is_null())
            return described + ": the hand still shows after the block was pressed";
        return std::nullopt;
    }

    std::optional<std::string> Run(const Scenario& scenario, const std::string& what) {
        runnerErrors_.str("");
        if (runner_.Run(scenario, nullptr) == ScriptOutcome::Passed) return std::nullopt;
        std::string why = runnerErrors_.str();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return what + ": the game refused the input: " + why;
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

    ScriptRunner& runner_;
    std::ostringstream& runnerErrors_;
    const Puzzle& puzzle_;
    int number_;
    model::Placement placement_;
};

// Runs `play(runner, errors)` on the game started headless as `levels check` plays it, or
// returns the reason it could not start.
std::optional<std::string> WithGame(
    const LaunchOptions& options, const char* argv0,
    const std::function<void(ScriptRunner&, std::ostringstream&)>& play) {
    // The game's log would drown the report; its errors still show.
    Log::SetStderrEnabled(false);
    std::ostringstream out, err;
    LaunchOptions launch = options;
    launch.scene = "Game";
    ScriptRunner runner("levels check", 0, ScriptOptions::kDefaultSeed, out, err);
    const bool prepared = PrepareGame(launch, argv0);
    PreferenceStore::UseInMemory();
    Lines boot;
    boot.Frames(2);
    const bool started = prepared && runner.Run(boot.Take(), [&launch]() {
        return StartGame(launch);
    }) == ScriptOutcome::Passed;
    std::optional<std::string> failure;
    if (started) {
        play(runner, err);
    } else {
        failure = "the game could not start: " + err.str();
    }
    Engine::Get().Shutdown();
    PreferenceStore::UseInMemory();
    Log::SetStderrEnabled(true);
    return failure;
}

}  // namespace

std::vector<ReplayResult> ReplaySolutions(const LaunchOptions& options, const char* argv0,
                                          const std::vector<ReplayLevel>& levels, int firstNumber) {
    std::vector<ReplayResult> results(levels.size());
    const auto failure =
        WithGame(options, argv0, [&](ScriptRunner& runner, std::ostringstream& err) {
            for (size_t i = 0; i < levels.size(); ++i) {
                const int64_t before = runner.backend().FramesRun();
                results[i] =
                    LevelPlay(runner, err, *levels[i].puzzle, firstNumber + static_cast<int>(i))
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
        WithGame(options, argv0, [&](ScriptRunner& runner, std::ostringstream& err) {
            // Every run starts the level afresh, which a player pays a heart for: hearts for all.
            Lines hearts;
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
