#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Launch.h"

namespace hg {

enum class Subcommand {
    Play,
    Script,
    LevelsCheck,
    LevelsSolve,
    LevelsHint,
    LevelsRender,
    LevelsFuzz,
    Help
};

// A command line that has been read and checked, before anything runs.
struct CommandLine {
    Subcommand subcommand = Subcommand::Play;
    LaunchOptions launch;
    // play: stop after this many frames (CI); without it the game runs until it quits.
    std::optional<int64_t> frames;
    // script: the scenario file and its own options.
    std::filesystem::path scriptFile;
    std::optional<int64_t> now;
    std::optional<uint64_t> seed;  // script and levels fuzz
    std::optional<std::filesystem::path> screenshots;
    bool window = false;
    // levels check / solve / render: the level files named.
    std::vector<std::string> levelFiles;
    // levels render: the picture to write.
    std::filesystem::path picture;
    // levels solve: also walk every reachable placement for the difficulty measures.
    bool measure = false;
    // levels check: also play every level by the hint alone.
    bool hints = false;
    // levels check / solve / hint: the search's budget in placements, instead of the default.
    std::optional<int64_t> maxStates;
    // levels fuzz: how long it plays, in seconds and at most in steps.
    std::optional<double> seconds;
    std::optional<int64_t> steps;
};

// The latest start the script clock takes (--now): 9999-12-31 23:59:59 UTC. Later starts are
// refused rather than left to overflow the clock's sums, since no calendar shows such a time.
inline constexpr int64_t kLatestUnixSeconds = 253402300799;

// The largest search budget --max-states takes: a placement's node takes a few dozen bytes,
// so this bounds a search's memory to a few gigabytes.
inline constexpr int64_t kMostSearchStates = 100'000'000;

// The longest fuzzing run --seconds takes: a day.
inline constexpr double kLongestFuzzSeconds = 86'400;

struct UsageError {
    std::string message;
};

// Reads the arguments after the program name. Options may stand before or after the
// subcommand, as `--name VALUE` or `--name=VALUE`; an unknown option, a missing or malformed
// value, or an option the subcommand does not take is a usage error.
std::variant<CommandLine, UsageError> ParseCommandLine(std::span<const std::string_view> args);

// The text --help prints.
std::string_view UsageText();

// Parses the huegates command line and runs the chosen subcommand; returns the exit code
// (0 success, 1 a failure of what ran, 2 a usage error or a malformed input).
int RunCommandLine(int argc, char** argv);

}  // namespace hg
