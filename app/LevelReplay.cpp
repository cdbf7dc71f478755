#include "app/LevelReplay.h"

#include <cmath>
#include <sstream>

#include "app/ScriptRunner.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "tools/solver/MoveText.h"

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

// The pointer's way for one drag: pressed on the centre of the block's anchor cell (always one
// of its cells), carried through every corner of the path, then let go.
Scenario DragLines(const Puzzle& puzzle, const Move& move) {
    Lines lines;
    Vector2 pointer = CentreOf(puzzle, move.from);
    lines.Press(pointer).Frames(1);
    for (size_t i = 1; i < move.path.size(); ++i) {
        // Straight runs of the path are one segment; the pointer rests only at turns.
        const bool turnsHere = i + 1 == move.path.size() || (move.path[i + 1] - move.path[i]) !=
                                                                (move.path[i] - move.path[i - 1]);
        if (!turnsHere) continue;
        const Vector2 target = CentreOf(puzzle, move.path[i]);
        const Vector2 way = target - pointer;
        const int steps = std::max(1, static_cast<int>(std::ceil(way.Magnitude() / kPointerStep)));
        for (int s = 1; s <= steps; ++s) {
            lines.MoveTo(pointer + way * (static_cast<float>(s) / static_cast<float>(steps)));
            lines.Frames(1);
        }
        lines.Frames(kSettleFrames);
        pointer = target;
    }
    lines.Release().Frames(1);
    switch (move.release) {
        case Release::Leaves:
            lines.Frames(kExitFrames);
            break;
        case Release::Bounces:
            lines.Frames(kBounceFrames);
            break;
        case Release::Rests:
            break;
    }
    return lines.Take();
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
        Lines start;
        start.Call("GameManager.ReturnToHome")
            .Frames(1)
            .Call("GameManager.SaveCurrentLevel", {std::to_string(number_)})
            .Call("GameManager.LoadGame")
            .Frames(1);
        if (auto failure = Run(start.Take(), "starting the level")) {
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
        // Leave the win screen as a player does, so the next level starts with it closed.
        Lines finish;
        finish.Wait(kWinSeconds);
        if (result.won) finish.Tap("UIGameSuccess", "btnHome").Frames(1);
        if (auto failure = Run(finish.Take(), "the win"); failure && result.won) {
            result.won = false;
            result.failure = *failure;
        }
        return result;
    }

  private:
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

}  // namespace

std::vector<ReplayResult> ReplaySolutions(const LaunchOptions& options, const char* argv0,
                                          const std::vector<ReplayLevel>& levels) {
    std::vector<ReplayResult> results(levels.size());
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
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!started) {
            results[i].failure = "the game could not start: " + err.str();
            continue;
        }
        const int64_t before = runner.backend().FramesRun();
        results[i] = LevelPlay(runner, err, *levels[i].puzzle, static_cast<int>(i) + 1)
                         .Play(levels[i].solution->moves);
        results[i].frames = runner.backend().FramesRun() - before;
    }
    Engine::Get().Shutdown();
    PreferenceStore::UseInMemory();
    Log::SetStderrEnabled(true);
    return results;
}

}  // namespace hg
