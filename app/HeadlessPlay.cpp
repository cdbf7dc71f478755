/*
 * Plays the real game from code, with no one at the controls. WithHeadlessGame starts it and hands
 * a ScriptRunner and its error stream to a callback. Inside that callback, ScenarioLines builds
 * input as script commands, RunLines sends them, and the two RunUntil functions advance frames
 * until a drag has caught up or the board is still. The board is looked up anew for each check, so
 * a replaced board is picked up.
 */
#include "app/HeadlessPlay.h"
#include <cmath>

#include "app/ScriptRunner.h"
#include "board/Block.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardManager.h"
#include "board/Gate.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

namespace hg {
namespace {

// A gate's pulse swells its pictures, and lets them go back to their own size, by tweens.
bool SpriteAtRest(const Ref<SpriteRenderer>& sprite) {
    // An unset sprite counts as at rest, so a gate lacking one of its pictures does not hold up
    // the wait.
    return !sprite || !Tweens::IsTweening(sprite->transform());
}

// A world point as a scenario line writes it.
std::string PointText(Vector2 at) {
    // The stream keeps six significant digits, so 1.2345678 reads 1.23457. This is the line's text
    // alone; the command beside it carries the exact point.
    std::ostringstream text;
    text << at.x << ' ' << at.y;
    return text.str();
}

}  // namespace

ScenarioLines& ScenarioLines::Call(std::string operation, std::vector<std::string> arguments) {
    std::string text = "call " + operation;
    for (const auto& argument : arguments) text += " " + argument;
    return Add(text, CallCommand{std::move(operation), std::move(arguments)});
}

ScenarioLines& ScenarioLines::Frames(int64_t count) {
    return Add("frames " + std::to_string(count), FramesCommand{count});
}

// A stream writes 0.5 as "0.5", where std::to_string would give "0.500000".
ScenarioLines& ScenarioLines::Wait(double seconds) {
    std::ostringstream text;
    text << "wait " << seconds;
    return Add(text.str(), WaitCommand{seconds});
}

ScenarioLines& ScenarioLines::Press(Vector2 at) {
    return Add("press " + PointText(at), PointerCommand{PointerAction::Press, at});
}

ScenarioLines& ScenarioLines::MoveTo(Vector2 at) {
    return Add("move " + PointText(at), PointerCommand{PointerAction::Move, at});
}

ScenarioLines& ScenarioLines::Release() {
    return Add("release", PointerCommand{PointerAction::Release, {}});
}

ScenarioLines& ScenarioLines::Tap(std::string type, std::string field) {
    Target target{std::move(type), std::move(field)};
    // Made in its own statement because the order in which call arguments are evaluated is not
    // fixed: inside the call below, target could be moved from before its text is read.
    std::string text = "tap " + target.ToString();
    return Add(std::move(text), TapCommand{std::move(target)});
}

ScenarioLines& ScenarioLines::Add(std::string text, ScenarioCommand command) {
    // Lines count from 1, so with two held the next is number 3.
    const int number = static_cast<int>(scenario_.lines.size()) + 1;
    scenario_.lines.push_back({number, std::move(text), std::move(command)});
    return *this;
}

// Returns a message only when the game could not start. What goes wrong inside play is for play to
// record, since nullopt here just means that it was run.
std::optional<std::string> WithHeadlessGame(
    const LaunchOptions& options, const char* argv0,
    const std::function<void(ScriptRunner&, std::ostringstream&)>& play) {
    // The game's log would drown the report; its errors still show.
    Log::SetStderrEnabled(false);
    std::ostringstream out, err;
    LaunchOptions launch = options;
    // Set on a copy, so the caller's options keep their own scene.
    launch.scene = "Game";
    ScriptRunner runner("levels check", 0, ScriptOptions::kDefaultSeed, out, err);
    const bool prepared = PrepareGame(launch, argv0);
    PreferenceStore::UseInMemory();
    ScenarioLines boot;
    boot.Frames(2);
    // When preparation failed, the && skips the run, so StartGame is not reached. The boot lines
    // let two frames pass before play takes over.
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

// The errors stream must be the one the runner was built with. It is emptied first, so the message
// holds this run's errors and none from earlier lines.
std::optional<std::string> RunLines(ScriptRunner& runner, std::ostringstream& errors,
                                    ScenarioLines& lines, const std::string& what) {
    errors.str("");
    if (runner.Run(lines.Take(), nullptr) == ScriptOutcome::Passed) return std::nullopt;
    std::string why = errors.str();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return what + ": the game refused the input: " + why;
}

BoardManager* CurrentBoard() {
    if (GameManager* game = GameManager::Instance(); game && game->boardManager) {
        return game->boardManager.Get();
    }
    return Engine::Get().FindComponent<BoardManager>();
}

// Blocks that have left are skipped, unlike in the "board" provider of app/GameScenario.cpp, so an
// index into one list may not fit the other. The pointers do not own the blocks.
std::vector<Block*> BlocksOfBoard() {
    std::vector<Block*> blocks;
    const BoardManager* board = CurrentBoard();
    if (!board || !board->blocksParent) return blocks;
    for (Transform* child : board->blocksParent->children()) {
        Block* block = child->GetComponent<Block>();
        if (block && !block->HasLeftBoard()) blocks.push_back(block);
    }
    return blocks;
}

// Settled means that the blocks rest, no gate picture is tweening and the break burst has
// finished. A missing board or burst counts as settled, so a wait does not run to its limit for
// something that is not there.
bool BoardSettled() {
    const BoardManager* board = CurrentBoard();
    if (!board) return true;
    if (!board->BlocksAtRest()) return false;
    for (const Ref<Gate>& gate : board->gates) {
        if (gate && !(SpriteAtRest(gate->mainSprite) && SpriteAtRest(gate->shadowSprite))) {
            return false;
        }
    }
    const BlockBreakVfx* burst = board->blockBreakVfx.Get();
    return !burst || !burst->particleSystem || !burst->particleSystem->isPlaying();
}

bool RunUntilCaughtUp(ScriptRunner& runner, Vector2 pointer, double maxSeconds) {
    // Close enough that the release snaps it to the cell under the pointer, as a player sees.
    constexpr float kCaughtUp = 0.005f;
    const auto caughtUp = [pointer] {
        const BoardManager* board = CurrentBoard();
        const Block* block =
            board && board->isDragging ? board->currentDraggingBlock.Get() : nullptr;
        // With no drag under way there is nothing left to catch up, so the wait ends as a success.
        if (!block) return true;
        // With the pointer at (2, 3) and an offset of (0.5, 0), the block should reach (2.5, 3);
        // at x = 2.497 it is 0.003 away and counts as there.
        const Vector2 wanted = pointer + board->dragOffset;
        const Vector2 at = block->transform().position().xy();
        // A block keeps to its axis: only its own coordinate can catch up.
        const float dx = block->moveType == BlockGroupMoveType::Vertical ? 0 : at.x - wanted.x;
        const float dy = block->moveType == BlockGroupMoveType::Horizontal ? 0 : at.y - wanted.y;
        return std::abs(dx) < kCaughtUp && std::abs(dy) < kCaughtUp;
    };
    const int64_t most = HeadlessBackend::FramesFor(maxSeconds);
    for (int64_t frame = 0; frame < most; ++frame) {
        if (caughtUp()) return true;
        runner.backend().Frame();
    }
    // The loop tests before each frame, so the effect of the last one is still unchecked here.
    return caughtUp();
}

// Runs no frame when the board is already still; false means the time ran out first.
bool RunUntilSettled(ScriptRunner& runner, double maxSeconds) {
    const int64_t most = HeadlessBackend::FramesFor(maxSeconds);
    for (int64_t frame = 0; frame < most; ++frame) {
        if (BoardSettled()) return true;
        runner.backend().Frame();
    }
    return BoardSettled();
}

}  // namespace hg
