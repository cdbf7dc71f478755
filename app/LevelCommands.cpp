#include "app/LevelCommands.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include "app/LevelReplay.h"
#include "board/BoardManager.h"
#include "board/Catalogues.h"
#include "board/model/LevelFile.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "tools/levelart/LevelPicture.h"
#include "board/solver/MoveText.h"

namespace hg {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Enough for every shipped level many times over; a level that needs more is no fun anyway.
constexpr int64_t kCheckStateLimit = 2'000'000;
// Counting dead ends walks every reachable placement without the solver's shortcuts; past
// this many the measures say so instead of taking minutes.
constexpr int64_t kMeasureStateLimit = 300'000;
// `levels solve` when the search reached its budget: neither solved nor proved unsolvable.
constexpr int kGaveUpExit = 3;
// The Hint booster opens at level 4: the replays number the checked levels from there, after
// copies of the first one.
constexpr int kFirstReplayNumber = 4;
// `levels check --hints`: random positions per level, each this many random drags from the
// start. The whole check of the shipped levels stays within a couple of minutes on two cores.
constexpr HintPlan kHintPlan{.randomStarts = 5, .randomDrags = 3};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder final {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "huegates-levels-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// One level on its way through the check.
struct Checked {
    std::string name;
    std::optional<model::Puzzle> puzzle;
    solver::Solution solution;
    double solveSeconds = 0;
    std::string failure;
    ReplayResult replay;
    HintResult hints;
};

// A level file as the solver's grid model; the error names the file, as a level file's own
// errors do.
model::PuzzleBuild ReadPuzzle(const std::string& file) {
    const LevelLoadResult loaded = LoadLevelFile(file);
    if (!loaded.Ok()) return model::PuzzleBuild::Failure(loaded.error);
    model::PuzzleBuild built = model::MakePuzzle(*loaded.data);
    if (!built.Ok()) return model::PuzzleBuild::Failure(file + ": " + built.error);
    return built;
}

// The level as the model, or none once the reason is told on `err`.
std::optional<model::Puzzle> ReadPuzzleOrSay(const std::string& file, std::ostream& err) {
    model::PuzzleBuild read = ReadPuzzle(file);
    if (read.Ok()) return std::move(*read.data);
    err << "huegates: " << read.error << '\n';
    return std::nullopt;
}

void SolveOne(const std::string& file, int64_t maxStates, Checked& level) {
    level.name = file;
    model::PuzzleBuild built = ReadPuzzle(file);
    if (!built.Ok()) {
        level.failure = std::move(built.error);
        return;
    }
    level.puzzle = std::move(built.data);
    const auto start = Clock::now();
    level.solution = solver::Solve(*level.puzzle, {.maxStates = maxStates});
    level.solveSeconds = SecondsSince(start);
    if (level.solution.gaveUp) {
        level.failure = "the solver gave up after " +
                        std::to_string(level.solution.statesSearched) + " placements";
    } else if (!level.solution.solved) {
        level.failure = "no solution: none of its " +
                        std::to_string(level.solution.statesSearched) +
                        " reachable placements clears the board";
    }
}

std::string Plural(size_t n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The dead ends and the branching, from a walk over every reachable placement within the
// measures' budget.
void PrintMeasures(const model::Puzzle& puzzle, const solver::Solution& solution,
                   const SolveLimits& limits, const std::function<void(int64_t)>& progress,
                   std::ostream& out) {
    const int64_t budget = limits.maxStates.value_or(kMeasureStateLimit);
    const solver::Solution all =
        solver::Solve(puzzle, {.maxStates = budget, .exploreAll = true, .progress = progress});
    out << "measures: drags " << solution.moves.size() << ", states searched "
        << solution.statesSearched;
    if (all.gaveUp) {
        out << " (more than " << budget
            << " reachable placements: too many to count the dead ends)\n";
        return;
    }
    out << ", reachable states " << all.reachableStates << ", dead ends " << all.deadEndStates
        << ", branching " << std::fixed << std::setprecision(1) << all.branching
        << std::defaultfloat << '\n';
}

void PrintCheckLine(const Checked& level, std::ostream& out) {
    out << level.name << ": ";
    if (!level.failure.empty()) {
        out << "FAILED: " << level.failure << '\n';
        return;
    }
    out << "ok: " << Plural(level.solution.moves.size(), "drag") << ", "
        << level.solution.statesSearched << " states searched, won with " << std::fixed
        << std::setprecision(1) << level.replay.timeLeft << " of " << level.replay.limit
        << " s left" << std::defaultfloat;
    if (level.hints.runs > 0) {
        out << "; won by hints " << Plural(static_cast<size_t>(level.hints.runs), "time") << " in "
            << Plural(static_cast<size_t>(level.hints.dragsFollowed), "drag");
        if (level.hints.deadEnds > 0) {
            out << ", " << Plural(static_cast<size_t>(level.hints.deadEnds), "dead end")
                << " said so";
        }
        if (level.hints.undecided > 0) {
            out << ", " << Plural(static_cast<size_t>(level.hints.undecided), "position")
                << " too big to judge passed over";
        }
    }
    out << '\n';
}

Loaded<std::vector<std::string>> ShippedLevelFiles(const LaunchOptions& launch, const char* argv0) {
    using Names = Loaded<std::vector<std::string>>;
    const Loaded<fs::path> root = FindGameAssets(launch, argv0);
    if (!root.Ok()) {
        Log::Error(root.error);
        return Names::Failure("no assets folder to take the level list from");
    }
    const Loaded<std::vector<fs::path>> files =
        ReadLevelIndex(*root.data / "levels" / "index.json");
    if (!files.Ok()) return Names::Failure(files.error);
    std::vector<std::string> names;
    for (const fs::path& file : *files.data) names.push_back(file.string());
    return {std::move(names), {}};
}

// A material's channel (0 to 1, as its loader checks) as a byte of the picture.
uint8_t ColourByte(float channel) {
    return static_cast<uint8_t>(std::lround(channel * 255));
}

// The colour of each colour id, as the colour catalogue's materials give it, read the way the
// game reads them: the process's assets folder becomes `root`.
Loaded<std::map<int32_t, levelart::Rgb>> ReadColours(const fs::path& root) {
    using Colours = Loaded<std::map<int32_t, levelart::Rgb>>;
    Assets::SetRoot(root);
    RegisterCatalogueAssets();
    const auto catalogue = Resources::TryLoad<ColorConfigSO>("catalogues/ColorConfig");
    if (!catalogue.Ok()) return Colours::Failure(catalogue.error);
    std::map<int32_t, levelart::Rgb> colours;
    for (const ColorConfigSO::ColorConfig& entry : (*catalogue.data)->colorConfigs) {
        // Never null: the catalogue refuses an entry without a material.
        const Color& colour = entry.material->color;
        colours[entry.colorId] = {ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b)};
    }
    return {std::move(colours), {}};
}

}  // namespace

int RunLevelsCheck(const LaunchOptions& launch, const std::vector<std::string>& files,
                   std::optional<int64_t> maxStates, bool hints, const char* argv0,
                   std::ostream& out, std::ostream& err) {
    const auto start = Clock::now();
    std::vector<std::string> names = files;
    if (names.empty()) {
        Loaded<std::vector<std::string>> shipped = ShippedLevelFiles(launch, argv0);
        if (!shipped.Ok()) {
            err << "huegates: " << shipped.error << '\n';
            return 2;
        }
        names = std::move(*shipped.data);
    }
    std::vector<Checked> levels(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SolveOne(names[i], maxStates.value_or(kCheckStateLimit), levels[i]);
    }

    // The solved levels become the game's level list, in this order, in a folder of their own.
    TemporaryFolder folder;
    if (folder.Path().empty()) {
        err << "huegates: no temporary folder for the replays\n";
        return 2;
    }
    std::vector<ReplayLevel> replays;
    std::vector<Checked*> replayed;
    for (Checked& level : levels) {
        if (!level.failure.empty()) continue;
        // The levels before the first checked one are copies of it, never played.
        const size_t copies = replays.empty() ? kFirstReplayNumber : 1;
        std::error_code error;
        for (size_t copy = 0; copy < copies && !error; ++copy) {
            char name[32];
            std::snprintf(name, sizeof name, "%05zu.json",
                          replays.size() + kFirstReplayNumber - (copies - 1 - copy));
            fs::copy_file(level.name, folder.Path() / name, error);
        }
        if (error) {
            level.failure = "cannot copy it for the replay: " + error.message();
            continue;
        }
        replays.push_back({&*level.puzzle, &level.solution});
        replayed.push_back(&level);
    }
    LaunchOptions game = launch;
    game.levels = folder.Path();
    const std::vector<ReplayResult> results =
        ReplaySolutions(game, argv0, replays, kFirstReplayNumber);
    for (size_t i = 0; i < results.size(); ++i) {
        replayed[i]->replay = results[i];
        if (!results[i].won) replayed[i]->failure = "the replay failed: " + results[i].failure;
    }
    if (hints) {
        std::vector<const model::Puzzle*> puzzles;
        for (const ReplayLevel& replay : replays) puzzles.push_back(replay.puzzle);
        const std::vector<HintResult> played =
            ReplayHints(game, argv0, puzzles, kFirstReplayNumber, kHintPlan);
        for (size_t i = 0; i < played.size(); ++i) {
            replayed[i]->hints = played[i];
            if (!played[i].passed && replayed[i]->failure.empty())
                replayed[i]->failure = "the hints failed " + played[i].failure;
        }
    }

    size_t failed = 0;
    double slowestSolve = 0;
    std::string slowestName;
    for (const Checked& level : levels) {
        PrintCheckLine(level, out);
        failed += level.failure.empty() ? 0 : 1;
        if (level.solveSeconds > slowestSolve) {
            slowestSolve = level.solveSeconds;
            slowestName = level.name;
        }
    }
    out << "checked " << Plural(levels.size(), "level") << ": " << levels.size() - failed
        << " passed, " << failed << " failed (" << std::fixed << std::setprecision(2)
        << SecondsSince(start) << " s";
    if (!slowestName.empty()) {
        out << "; slowest solve " << std::setprecision(3) << slowestSolve << " s, "
            << fs::path(slowestName).filename().string();
    }
    out << ")" << std::defaultfloat << '\n';
    return failed == 0 ? 0 : 1;
}

int RunLevelsSolve(const std::string& file, const SolveLimits& limits, std::ostream& out,
                   std::ostream& err) {
    const std::optional<model::Puzzle> read = ReadPuzzleOrSay(file, err);
    if (!read) return 2;
    const model::Puzzle& puzzle = *read;
    solver::SolveOptions options{.maxStates = limits.maxStates.value_or(kCheckStateLimit)};
    options.progress = [&](int64_t expanded) {
        err << "huegates: " << file << ": " << expanded << " placements searched so far\n";
    };
    const auto start = Clock::now();
    const solver::Solution solution = solver::Solve(puzzle, options);
    const double seconds = SecondsSince(start);
    if (solution.gaveUp) {
        out << file << ": gave up: the search reached its budget of " << options.maxStates
            << " placements without finding a solution (--max-states raises it)\n";
        return kGaveUpExit;
    }
    if (!solution.solved) {
        out << file << ": no solution: none of its " << solution.statesSearched
            << " reachable placements clears the board\n";
        return 1;
    }
    out << file << ": solved in " << Plural(solution.moves.size(), "drag") << " ("
        << solution.statesSearched << " states searched in " << std::fixed << std::setprecision(3)
        << seconds << " s)" << std::defaultfloat << '\n';
    for (size_t i = 0; i < solution.moves.size(); ++i) {
        out << "  " << i + 1 << ". " << solver::DescribeMove(puzzle, solution.moves[i]) << '\n';
    }
    if (limits.measure) PrintMeasures(puzzle, solution, limits, options.progress, out);
    return 0;
}

int RunLevelsHint(const std::string& file, std::optional<int64_t> maxStates, std::ostream& out,
                  std::ostream& err) {
    const std::optional<model::Puzzle> read = ReadPuzzleOrSay(file, err);
    if (!read) return 2;
    const model::Puzzle& puzzle = *read;
    const int64_t budget = maxStates.value_or(BoardManager::kHintBudget);
    const auto start = Clock::now();
    const solver::Solution solution = solver::SolveFrom(puzzle, model::StartPlacement(puzzle),
                                                        {.maxStates = budget, .guided = true});
    const double seconds = SecondsSince(start);
    if (solution.gaveUp) {
        out << file << ": no hint: the search reached its budget of " << budget
            << " placements first (the game says so and takes no hint)\n";
        return kGaveUpExit;
    }
    if (!solution.solved || solution.moves.empty()) {
        out << file << ": no hint: no chain of drags clears the board\n";
        return 1;
    }
    out << file << ": hint: " << solver::DescribeMove(puzzle, solution.moves.front())
        << " (the first of " << Plural(solution.moves.size(), "drag") << "; "
        << solution.statesSearched << " placements searched in " << std::fixed
        << std::setprecision(3) << seconds << " s)" << std::defaultfloat << '\n';
    return 0;
}

int RunLevelsRender(const LaunchOptions& launch, const std::string& file, const fs::path& picture,
                    const char* argv0, std::ostream& out, std::ostream& err) {
    const std::optional<model::Puzzle> puzzle = ReadPuzzleOrSay(file, err);
    if (!puzzle) return 2;
    const Loaded<fs::path> root = FindGameAssets(launch, argv0);
    if (!root.Ok()) {
        Log::Error(root.error);
        err << "huegates: no assets folder to take the colours from\n";
        return 2;
    }
    const Loaded<std::map<int32_t, levelart::Rgb>> colours = ReadColours(*root.data);
    if (!colours.Ok()) {
        err << "huegates: " << colours.error << '\n';
        return 2;
    }
    if (const auto notSaved =
            levelart::SavePng(levelart::DrawLevel(*puzzle, *colours.data), picture)) {
        err << "huegates: " << *notSaved << '\n';
        return 1;
    }
    out << "wrote " << picture.string() << '\n';
    return 0;
}

}  // namespace hg
