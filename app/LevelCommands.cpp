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
#include <random>
#include <system_error>
#include <utility>

#include "app/BoardFuzz.h"
#include "app/LevelReplay.h"
#include "board/BoardManager.h"
#include "board/Catalogues.h"
#include "board/model/LevelFile.h"
#include "board/solver/MoveText.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "tools/levelart/LevelPicture.h"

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
// `levels fuzz`: the random levels it makes from its seed, and the solver's budget for the
// verdict on each level's start (a level it gives up on is made again, or, for a level file,
// taken as winnable, so no verdict is ever a guess).
constexpr int kFuzzGeneratedLevels = 40;
constexpr int kFuzzGenerationTries = 40 * kFuzzGeneratedLevels;
constexpr int64_t kFuzzVerdictStates = 200'000;

// Reads the steady clock, so a change of the system time during a run can't distort the figure or
// make it negative.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder final {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "huegates-levels-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string. If it fails, path_ stays empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The empty check keeps a folder that was never made from being removed. The error_code
        // overload reports a failed removal there instead of throwing out of the destructor.
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // Two copies would both remove the same folder, the first while the other still needed it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be created; test this before building file paths on it.
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Copies `file` into `folder` as the next level of the game's list there; the first one also
// stands in for the levels before kFirstReplayNumber, which are never played. `listed` counts
// the levels listed so far.
std::error_code AddToLevelList(const fs::path& folder, const fs::path& file, size_t& listed) {
    const size_t copies = listed == 0 ? kFirstReplayNumber : 1;
    std::error_code error;
    for (size_t copy = 0; copy < copies && !error; ++copy) {
        char name[32];
        std::snprintf(name, sizeof name, "%05zu.json",
                      listed + kFirstReplayNumber - (copies - 1 - copy));
        fs::copy_file(file, folder / name, error);
    }
    if (!error) ++listed;
    return error;
}

// One level on its way through the check.
struct Checked {
    std::string name;
    std::optional<model::Puzzle> puzzle;
    solver::Solution solution;
    double solveSeconds = 0;
    std::string failure;
    ReplayResult replay;      // at a slow player's pace
    ReplayResult fastReplay;  // at the fastest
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

// Adds a plain "s" unless n is 1, so 0 gives "0 drags" and 1 gives "1 drag". It suits only words
// with a regular plural.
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
        << " s left (" << level.fastReplay.timeLeft << " at full speed)" << std::defaultfloat;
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

// The level files named, or without any the shipped list; none once the reason is told.
std::optional<std::vector<std::string>> FilesOrShipped(const LaunchOptions& launch,
                                                       const std::vector<std::string>& files,
                                                       const char* argv0, std::ostream& err) {
    if (!files.empty()) return files;
    Loaded<std::vector<std::string>> shipped = ShippedLevelFiles(launch, argv0);
    if (!shipped.Ok()) {
        err << "huegates: " << shipped.error << '\n';
        return std::nullopt;
    }
    return std::move(*shipped.data);
}

// A material's channel (0 to 1, as its loader checks) as a byte of the picture.
uint8_t ColourByte(float channel) {
    // Rounds instead of cutting off: 0.5 becomes 127.5 and then 128, and 1 becomes 255. A channel
    // outside 0 to 1 would not fit the byte.
    return static_cast<uint8_t>(std::lround(channel * 255));
}

// The colour of each colour id, as the colour catalogue's materials give it, read the way the
// game reads them: the process's assets folder becomes `root`.
Loaded<std::map<int32_t, levelart::Rgb>> ReadColours(const fs::path& root) {
    using Colours = Loaded<std::map<int32_t, levelart::Rgb>>;
    // The root has to be set and the catalogue types registered before the load below. The root
    // holds for the whole process, so it stays changed after this returns.
    Assets::SetRoot(root);
    RegisterCatalogueAssets();
    const auto catalogue = Resources::TryLoad<ColorConfigSO>("catalogues/ColorConfig");
    if (!catalogue.Ok()) return Colours::Failure(catalogue.error);
    std::map<int32_t, levelart::Rgb> colours;
    for (const ColorConfigSO::ColorConfig& entry : (*catalogue.data)->colorConfigs) {
        // Never null: the catalogue refuses an entry without a material.
        const Color& colour = entry.material->color;
        // If a colour id appears twice, the later entry wins.
        colours[entry.colorId] = {ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b)};
    }
    return {std::move(colours), {}};
}

}  // namespace

int RunLevelsCheck(const LaunchOptions& launch, const std::vector<std::string>& files,
                   std::optional<int64_t> maxStates, bool hints, const char* argv0,
                   std::ostream& out, std::ostream& err) {
    const auto start = Clock::now();
    const std::optional<std::vector<std::string>> named = FilesOrShipped(launch, files, argv0, err);
    if (!named) return 2;
    const std::vector<std::string>& names = *named;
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
        size_t listed = replays.size();
        if (const std::error_code error = AddToLevelList(folder.Path(), level.name, listed)) {
            level.failure = "cannot copy it for the replay: " + error.message();
            continue;
        }
        replays.push_back({&*level.puzzle, &level.solution});
        replayed.push_back(&level);
    }
    LaunchOptions game = launch;
    game.levels = folder.Path();
    const std::vector<ReplayResult> slow =
        ReplaySolutions(game, argv0, replays, kFirstReplayNumber, Pace::Slow);
    const std::vector<ReplayResult> fast =
        ReplaySolutions(game, argv0, replays, kFirstReplayNumber, Pace::Fast);
    for (size_t i = 0; i < replayed.size(); ++i) {
        replayed[i]->replay = slow[i];
        replayed[i]->fastReplay = fast[i];
        if (!slow[i].won) {
            replayed[i]->failure = "the replay failed: " + slow[i].failure;
        } else if (!fast[i].won) {
            replayed[i]->failure = "the replay at full speed failed: " + fast[i].failure;
        }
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

namespace {

// The fuzzer's levels, written into `folder` as the game's list: random ones drawn from the
// seed first (their files in `generated`), then the files named. False once the reason is
// told on `err`.
bool MakeFuzzLevels(const FuzzRun& run, const std::vector<std::string>& files,
                    const fs::path& folder, const fs::path& generated,
                    std::vector<FuzzLevel>& levels, std::vector<fs::path>& sources,
                    std::ostream& err) {
    size_t listed = 0;
    const auto add = [&](const fs::path& file, FuzzLevel level) {
        if (const std::error_code error = AddToLevelList(folder, file, listed)) {
            err << "huegates: cannot copy " << file.string()
                << " for the fuzzer: " << error.message() << '\n';
            return false;
        }
        levels.push_back(std::move(level));
        sources.push_back(file);
        return true;
    };
    std::mt19937_64 random(run.seed);
    int made = 0;
    for (int attempt = 0; attempt < kFuzzGenerationTries && made < kFuzzGeneratedLevels;
         ++attempt) {
        const BoardData data = RandomFuzzBoard(random);
        if (FindLevelFault(data)) continue;
        model::PuzzleBuild built = model::MakePuzzle(data);
        if (!built.Ok()) continue;
        const solver::Solution verdict =
            solver::Solve(*built.data, {.maxStates = kFuzzVerdictStates});
        if (verdict.gaveUp) continue;
        ++made;
        char name[40];
        std::snprintf(name, sizeof name, "generated-%03d.json", made);
        const fs::path file = generated / name;
        if (const auto notSaved = SaveLevelFile(file, data)) {
            err << "huegates: " << *notSaved << '\n';
            return false;
        }
        const std::string label =
            "generated level " + std::to_string(made) + " of seed " + std::to_string(run.seed);
        if (!add(file, {label, std::move(*built.data), verdict.solved})) return false;
    }
    for (const std::string& file : files) {
        model::PuzzleBuild built = ReadPuzzle(file);
        if (!built.Ok()) {
            err << "huegates: " << built.error << '\n';
            return false;
        }
        const solver::Solution verdict =
            solver::Solve(*built.data, {.maxStates = kFuzzVerdictStates});
        // Undecided within the budget: taken as winnable, so it never raises a false alarm.
        const bool winnable = verdict.solved || verdict.gaveUp;
        if (!add(file, {file, std::move(*built.data), winnable})) return false;
    }
    return true;
}

// Where the level of a broken invariant is kept for its replay: beside the system's
// temporary files, named by the seed and the step.
std::optional<fs::path> KeepLevel(const fs::path& source, const FuzzRun& run, int64_t step) {
    const fs::path kept =
        fs::temp_directory_path() / ("huegates-fuzz-seed" + std::to_string(run.seed) + "-step" +
                                     std::to_string(step) + ".json");
    std::error_code error;
    fs::copy_file(source, kept, fs::copy_options::overwrite_existing, error);
    if (error) return std::nullopt;
    return kept;
}

}  // namespace

int RunLevelsFuzz(const LaunchOptions& launch, const std::vector<std::string>& files,
                  const FuzzRun& run, const char* argv0, std::ostream& out, std::ostream& err) {
    const std::optional<std::vector<std::string>> named = FilesOrShipped(launch, files, argv0, err);
    if (!named) return 2;
    const std::vector<std::string>& names = *named;
    TemporaryFolder folder, generated;
    if (folder.Path().empty() || generated.Path().empty()) {
        err << "huegates: no temporary folder for the fuzzer's levels\n";
        return 2;
    }
    std::vector<FuzzLevel> levels;
    std::vector<fs::path> sources;
    if (!MakeFuzzLevels(run, names, folder.Path(), generated.Path(), levels, sources, err)) {
        return 2;
    }
    size_t unwinnable = 0, made = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        unwinnable += levels[i].winnable ? 0 : 1;
        made += sources[i].parent_path() == generated.Path() ? 1 : 0;
    }
    err << "huegates: fuzzing " << Plural(levels.size(), "level") << " (" << made << " generated; "
        << unwinnable << " the solver calls unwinnable), seed " << run.seed << '\n';

    FuzzOptions options;
    options.seed = run.seed;
    options.seconds = run.seconds;
    options.steps = run.steps;
    options.progress = [&err](double seconds, int64_t steps, int turns) {
        err << "huegates: fuzz: " << static_cast<int>(seconds) << " s, " << steps << " steps over "
            << turns << " turns\n";
    };
    LaunchOptions game = launch;
    game.levels = folder.Path();
    const FuzzReport report = FuzzBoards(game, argv0, levels, kFirstReplayNumber, options);
    if (!report.setupFailure.empty()) {
        err << "huegates: the fuzzer could not play: " << report.setupFailure << '\n';
        return 2;
    }
    out << "fuzzed " << report.steps << " steps (" << report.drags << " drags, " << report.flicks
        << " flicks, " << report.taps << " taps, " << report.grabs << " grabs of leaving blocks, "
        << report.waits << " waits; " << report.frames << " frames) over "
        << Plural(static_cast<size_t>(report.levelsPlayed), "turn")
        << " on the levels: " << report.wins << " won; " << report.unwinnablePlayed
        << " on unwinnable levels and " << report.doomed
        << " brought to a dead end, none of them won (" << std::fixed << std::setprecision(1)
        << report.seconds << " s, seed " << run.seed << ")" << std::defaultfloat << '\n';
    if (report.broken.empty()) {
        out << "no invariant broken\n";
        return 0;
    }
    out << "BROKEN: " << report.broken << '\n';
    for (size_t i = 0; i < levels.size(); ++i) {
        if (report.broken.find(levels[i].name + " (level ") == std::string::npos) continue;
        if (const auto kept = KeepLevel(sources[i], run, report.steps)) {
            out << "  the level is kept at " << kept->string() << '\n';
        }
        break;
    }
    out << "  replay: huegates levels fuzz --seed " << run.seed << " --steps " << report.steps;
    for (const std::string& file : files) out << " '" << file << "'";
    out << '\n';
    return 1;
}

}  // namespace hg
