#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "app/Scenario.h"
#include "app/ScenarioState.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Loaded.h"

namespace hg {

enum class ScriptOutcome { Passed = 0, Failed = 1, Malformed = 2 };

struct ScriptOptions {
    static constexpr uint64_t kDefaultSeed = 1;

    std::filesystem::path file;
    LaunchOptions launch;
    std::optional<int64_t> now;  // default: the real time at start
    uint64_t seed = kDefaultSeed;
    std::optional<std::filesystem::path> screenshots;
    // Draw and present every frame in a window (SdlScriptWindow) while the script runs.
    bool window = false;
};

// Runs a parsed scenario on the headless backend and reports on `out` (dumps) and `err`
// (failures and problems, each naming the file and line).
//
// Order of a run: every line is checked first (operations exist and take those arguments,
// state keys and targets exist), so a typo at line 40 stops the script before line 1 runs;
// then the leading `pref` and `clock` lines run; then the game starts (its first scene loads);
// then the rest, one line at a time. The first failing line ends the run.
class ScriptRunner final {
  public:
    // Loads the first scene; false when it could not (the reason is in the log).
    using GameStarter = std::function<bool()>;

    // Fixes the UTC clock (at `now`, or the real time) and seeds the random source.
    ScriptRunner(std::string fileName, std::optional<int64_t> now, uint64_t seed, std::ostream& out,
                 std::ostream& err);

    // What parsing cannot know: the operations, state keys and target types of this build.
    std::vector<ScenarioError> Check(const Scenario& scenario) const;
    // Checks, then runs. A script that does not pass the check is Malformed and nothing runs.
    ScriptOutcome Run(const Scenario& scenario, const GameStarter& startGame);

    HeadlessBackend& backend() { return backend_; }
    ScenarioState& state() { return state_; }
    bool GameStarted() const { return started_; }

  private:
    // Why the line failed, or nothing.
    using Failure = std::optional<std::string>;

    Failure Execute(const ScenarioLine& line);
    Failure Execute(const PrefCommand& command);
    Failure Execute(const FramesCommand& command);
    Failure Execute(const WaitCommand& command);
    Failure Execute(const ClockCommand& command);
    Failure Execute(const PointerCommand& command);
    Failure Execute(const DragCommand& command);
    Failure Execute(const TapCommand& command);
    Failure Execute(const KeyCommand& command);
    Failure Execute(const ExpectCommand& command);
    Failure Execute(const ExpectTextCommand& command);
    Failure Execute(const ExpectActiveCommand& command);
    Failure Execute(const CallCommand& command);
    Failure Execute(const DumpCommand& command);
    Failure Execute(const ScreenshotCommand& command);

    // World point to screen pixels through the main camera.
    Loaded<Vector2> ToScreen(Vector2 world, std::string_view command) const;
    void Report(const ScenarioLine& line, std::string_view message) const;
    void Report(const ScenarioError& error) const;
    void ReportRecentLog() const;

    std::string fileName_;
    std::ostream& out_;
    std::ostream& err_;
    HeadlessBackend backend_;
    ScenarioState state_;
    bool started_ = false;
    std::optional<Vector2> pointer_;  // where the last press or move put the pointer (screen)
};

// The whole `huegates script` command: reads and checks FILE, prepares the game (assets, prefs,
// registrations, scene loader), runs the scenario and returns the exit code.
int RunScriptFile(const ScriptOptions& options, const char* argv0, std::ostream& out,
                  std::ostream& err);

}  // namespace hg
