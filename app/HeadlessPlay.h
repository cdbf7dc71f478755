#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "app/Scenario.h"
#include "platform/core/Math.h"

// What the level commands share to play the real game headless: the scenario lines they feed
// it (through the same input path as a finger), the game started as they play it, and the
// wait until the board has settled.

namespace hg {

class Block;
class BoardManager;
class ScriptRunner;

// Builds the scenario lines of one step; the numbers are only for messages.
class ScenarioLines final {
  public:
    ScenarioLines& Call(std::string operation, std::vector<std::string> arguments = {});
    ScenarioLines& Frames(int64_t count);
    ScenarioLines& Wait(double seconds);
    ScenarioLines& Press(Vector2 at);
    ScenarioLines& MoveTo(Vector2 at);
    ScenarioLines& Release();
    ScenarioLines& Tap(std::string type, std::string field);

    Scenario Take() { return std::move(scenario_); }

  private:
    ScenarioLines& Add(std::string text, ScenarioCommand command);
    Scenario scenario_;
};

// Runs `play(runner, errors)` on the "Game" scene started headless with an in-memory store, or
// returns the reason it could not start. `errors` collects what the runner reports.
std::optional<std::string> WithHeadlessGame(
    const LaunchOptions& options, const char* argv0,
    const std::function<void(ScriptRunner&, std::ostringstream&)>& play);

// Runs the lines; why the game refused them (naming `what`), or nothing.
std::optional<std::string> RunLines(ScriptRunner& runner, std::ostringstream& errors,
                                    ScenarioLines& lines, const std::string& what);

// The board of the game that is up; null without one.
BoardManager* CurrentBoard();
// Its blocks still on the board, in the order it built them.
std::vector<Block*> BlocksOfBoard();

// Nothing on the board still moves or plays: no block dragged, sliding out or springing back,
// no gate pulsing, no exit burst in the air.
bool BoardSettled();

// Runs frames until the block being dragged has caught up with the pointer resting at
// `pointer` (where the press picked it plus the way the pointer went), at most `maxSeconds`
// of them; whether it did. True at once when no block is dragged.
bool RunUntilCaughtUp(ScriptRunner& runner, Vector2 pointer, double maxSeconds);

// Runs frames until the board has settled, at most `maxSeconds` of them; whether it did.
bool RunUntilSettled(ScriptRunner& runner, double maxSeconds);

}  // namespace hg
