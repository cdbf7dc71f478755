/*
 * Turns the program's arguments into one CommandLine and runs the command it names.
 * ParseCommandLine first sorts the arguments into words and options, then lets ReadOperands settle
 * the subcommand from the words, and only then has ApplyOption check and store the options,
 * because which ones are allowed depends on the subcommand. Parsing stops at the first UsageError,
 * which RunCommandLine prints before it returns 2. Otherwise it passes the parsed values to the
 * command's runner and returns that runner's exit code.
 */
#include "app/CommandLine.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <set>

#include "app/LevelCommands.h"
#include "app/ScriptRunner.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

// Written by hand, not built from kOptions. A new option needs a line here, an entry in that table
// and a branch in ApplyOption; without the branch it would be accepted and have no effect.
constexpr std::string_view kUsage =
    R"(Usage:
  huegates [OPTIONS]                     play the game
  huegates script FILE [OPTIONS]         run the scenario FILE headless
  huegates levels check [FILE...]        validate level files
  huegates levels solve FILE             print a shortest solution of a level
  huegates levels hint FILE              print the hint the game shows at a level's start
  huegates levels render FILE OUT.png    draw a level's board as a picture
  huegates levels fuzz [FILE...]         play random drags, flicks and taps on random and
                                         shipped levels, checking the board after each frame

Options for every command:
  --assets DIR        the designer data folder (default: the installed or source assets/)
  --prefs PATH        the preference file (play default: the user's data folder;
                      script default: a fresh empty store, gone at exit)
  --help              print this text

Options for play:
  --frames N          stop after N frames
  --lang zh|en        play in Chinese or in English (the language button's choice)
  --size WxH          the window's size in pixels (default 540x960; kept within the display)
  --debug-keys        let the debug keys act: L gives 30 s of infinite hearts, Delete and
                      Space erase every saved value
  --notch             simulate a notched phone: the top 5.5 % and the bottom 2.5 % of the
                      screen are outside the safe area

Options for script:
  --scene NAME        open this scene and skip the launch hook
  --levels DIR        the level list is the *.json files of DIR in name order
  --now SECONDS       the UTC clock starts at this Unix time (default: the real time)
  --seed N            the random source's seed (default: 1, so runs repeat)
  --screenshots DIR   where `screenshot` writes its pictures
  --window            draw and present every frame in a window, as a player's run does
                      (SDL's offscreen driver where there is no display); same results
  --lang zh|en        the language of the texts, as for play
  --debug-keys        accepted; debug keys are always on in scenario runs
  --notch             simulate a notched phone, as for play

Options for levels:
  --max-states N      the search's budget: it gives up after expanding N placements
                      (default 2000000; for the measures 300000)
  --measure           levels solve: also walk every reachable placement for the dead ends
                      and the branching (within the budget)
  --hints             levels check: also play each level by the Hint button alone, from its
                      start and from random positions, each won in the fewest drags
  --seed N            levels fuzz: the seed its levels and steps are drawn from (default 1)
  --seconds S         levels fuzz: stop after S seconds (default 30)
  --steps N           levels fuzz: stop after N steps (a broken invariant names its step)

Exit codes: 0 success; 1 a failed expect or a failed run (levels solve: the level has no
solution); 2 a usage error or a malformed script or level; 3 levels solve gave up at its
budget before it found a solution or proved there is none.
)";

// One bit per command, so that an option can belong to several. --seed has kScript | kLevels,
// which is 6; 6 & kPlay is 0, so play refuses it.
enum Commands : unsigned {
    kPlay = 1,
    kScript = 2,
    kLevels = 4,
    kAll = kPlay | kScript | kLevels,
};

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    unsigned commands;
};

// The table knows the levels command as a whole. Options that fit just some of its subcommands,
// such as --measure, are narrowed down in ApplyOption. The --help entry matters for a form like
// --help=x, which gets "takes no value" instead of "unknown option"; plain --help is caught before
// the table is read.
constexpr auto kOptions = std::to_array<OptionSpec>({
    {"--assets", true, kAll},
    {"--prefs", true, kAll},
    {"--help", false, kAll},
    {"--debug-keys", false, kPlay | kScript},
    {"--notch", false, kPlay | kScript},
    {"--frames", true, kPlay},
    {"--lang", true, kPlay | kScript},
    {"--size", true, kPlay},
    {"--scene", true, kScript},
    {"--levels", true, kScript},
    {"--now", true, kScript},
    {"--seed", true, kScript | kLevels},
    {"--screenshots", true, kScript},
    {"--window", false, kScript},
    {"--max-states", true, kLevels},
    {"--measure", false, kLevels},
    {"--hints", false, kLevels},
    {"--seconds", true, kLevels},
    {"--steps", true, kLevels},
});

// Matches the whole name, so abbreviations are not found. The pointer leads into the constant
// table and stays valid for the whole run.
const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& definition : kOptions) {
        if (definition.name == name) return &definition;
    }
    return nullptr;
}

// Accepts a number that fills the whole text. "12x" stops short of the end, a number too large for
// T sets ec, and from_chars takes neither a leading plus nor spaces; all of these give no value. A
// minus is read for signed types only, so callers with a signed T test the range themselves.
template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "540x960": two whole numbers from 1 to 16384 joined by an x.
std::optional<std::pair<int, int>> ReadWindowSize(std::string_view text) {
    // Splits at the first x. In "540x960x2" the second part is "960x2", which ReadWhole refuses,
    // and "x960" fails on its empty width.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = ReadWhole<int>(text.substr(0, x));
    const auto height = ReadWhole<int>(text.substr(x + 1));
    constexpr int kLargest = 16384;
    if (!width || !height || *width < 1 || *height < 1 || *width > kLargest || *height > kLargest) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

// An option as written, kept until the subcommand is known, since options may stand before the
// command word.
struct GivenOption {
    const OptionSpec* definition;
    std::string value;
};

// Expects a single command bit; whatever is neither play nor script is named levels.
std::string CommandName(unsigned command) {
    switch (command) {
        case kPlay:
            return "play";
        case kScript:
            return "script";
        default:
            return "levels";
    }
}

// Relies on line.subcommand being set already, because several branches test it. The caller has
// checked the option against the command's bit, so only the narrower limits are left to test here.
std::optional<UsageError> ApplyOption(const GivenOption& option, CommandLine& line) {
    const std::string_view name = option.definition->name;
    const std::string& value = option.value;
    // Catches a value that is present but empty, as in "--lang="; a value missing at the end of
    // the line is refused during parsing.
    if (option.definition->takesValue && value.empty()) {
        return UsageError{std::string(name) + " needs a value"};
    }
    if (name == "--assets") {
        line.launch.assets = value;
    } else if (name == "--prefs") {
        line.launch.prefs = std::filesystem::path(value);
    } else if (name == "--debug-keys") {
        line.launch.debugKeys = true;
    } else if (name == "--notch") {
        line.launch.notch = true;
    } else if (name == "--frames") {
        auto frames = ReadWhole<int64_t>(value);
        // "-3" is a readable whole number, so the sign is tested apart; 0 is allowed.
        if (!frames || *frames < 0)
            return UsageError{"--frames needs a frame count, not " + Excerpt(value)};
        line.frames = frames;
    } else if (name == "--lang") {
        if (value != "zh" && value != "en")
            return UsageError{"--lang is zh or en, not " + Excerpt(value)};
        line.launch.lang = value;
    } else if (name == "--size") {
        auto size = ReadWindowSize(value);
        if (!size)
            return UsageError{"--size needs WIDTHxHEIGHT in pixels, such as 540x960, not " +
                              Excerpt(value)};
        line.launch.windowSize = size;
    } else if (name == "--scene") {
        line.launch.scene = value;
    } else if (name == "--levels") {
        line.launch.levels = std::filesystem::path(value);
    } else if (name == "--now") {
        auto now = ReadWhole<int64_t>(value);
        if (!now || *now < 0 || *now > kLatestUnixSeconds) {
            return UsageError{"--now needs Unix seconds from 0 to " +
                              std::to_string(kLatestUnixSeconds) +
                              " (the end of the year 9999), not " + Excerpt(value)};
        }
        line.now = now;
    } else if (name == "--seed") {
        // The table lets --seed through for the whole levels command, so its other subcommands are
        // turned away here.
        if (line.subcommand != Subcommand::Script && line.subcommand != Subcommand::LevelsFuzz) {
            return UsageError{"--seed is an option of script and levels fuzz"};
        }
        // Read as unsigned, so a minus sign fails the parse and the full 64-bit range is open.
        auto seed = ReadWhole<uint64_t>(value);
        if (!seed) return UsageError{"--seed needs a whole number, not " + Excerpt(value)};
        line.seed = seed;
    } else if (name == "--screenshots") {
        line.screenshots = std::filesystem::path(value);
    } else if (name == "--window") {
        line.window = true;
    } else if (name == "--max-states") {
        auto states = ReadWhole<int64_t>(value);
        if (!states || *states < 1 || *states > kMostSearchStates) {
            return UsageError{"--max-states needs a count of placements from 1 to " +
                              std::to_string(kMostSearchStates) + ", not " + Excerpt(value)};
        }
        line.maxStates = states;
    } else if (name == "--measure") {
        if (line.subcommand != Subcommand::LevelsSolve) {
            return UsageError{"--measure is an option of levels solve"};
        }
        line.measure = true;
    } else if (name == "--hints") {
        if (line.subcommand != Subcommand::LevelsCheck) {
            return UsageError{"--hints is an option of levels check"};
        }
        line.hints = true;
    } else if (name == "--seconds" || name == "--steps") {
        if (line.subcommand != Subcommand::LevelsFuzz) {
            return UsageError{std::string(name) + " is an option of levels fuzz"};
        }
        if (name == "--steps") {
            const auto steps = ReadWhole<int64_t>(value);
            if (!steps || *steps < 1) {
                return UsageError{"--steps needs a whole number of steps, not " + Excerpt(value)};
            }
            line.steps = steps;
        } else {
            // Whole seconds: the web build's standard library reads no decimals with from_chars.
            const auto seconds = ReadWhole<int64_t>(value);
            if (!seconds || *seconds < 1 || *seconds > kLongestFuzzSeconds) {
                // The cast puts the limit into the message as a whole number; to_string writes a
                // floating-point value with six decimals.
                return UsageError{"--seconds needs a whole number of seconds up to " +
                                  std::to_string(static_cast<int>(kLongestFuzzSeconds)) + ", not " +
                                  Excerpt(value)};
            }
            line.seconds = static_cast<double>(*seconds);
        }
    }
    return std::nullopt;
}

// Reads the words that are not options: the subcommand and its operands.
std::optional<UsageError> ReadOperands(const std::vector<std::string_view>& words,
                                       CommandLine& line, unsigned& command) {
    // No words at all means play, whatever options are given. There is no word for it: "play" ends
    // in the unknown command error.
    if (words.empty()) {
        line.subcommand = Subcommand::Play;
        command = kPlay;
        return std::nullopt;
    }
    if (words[0] == "script") {
        command = kScript;
        line.subcommand = Subcommand::Script;
        if (words.size() != 2) return UsageError{"script needs exactly one FILE"};
        line.scriptFile = std::filesystem::path(words[1]);
        return std::nullopt;
    }
    if (words[0] == "levels") {
        command = kLevels;
        if (words.size() < 2) return UsageError{"levels needs check, solve, hint, render or fuzz"};
        // Gathers the operands before the subcommand is looked at, so the branches below just
        // check the count. For check and fuzz any number will do, none included.
        for (size_t i = 2; i < words.size(); ++i) line.levelFiles.emplace_back(words[i]);
        if (words[1] == "check") {
            line.subcommand = Subcommand::LevelsCheck;
            return std::nullopt;
        }
        if (words[1] == "solve") {
            line.subcommand = Subcommand::LevelsSolve;
            if (line.levelFiles.size() != 1)
                return UsageError{"levels solve needs exactly one FILE"};
            return std::nullopt;
        }
        if (words[1] == "hint") {
            line.subcommand = Subcommand::LevelsHint;
            if (line.levelFiles.size() != 1)
                return UsageError{"levels hint needs exactly one FILE"};
            return std::nullopt;
        }
        if (words[1] == "render") {
            line.subcommand = Subcommand::LevelsRender;
            if (line.levelFiles.size() != 2)
                return UsageError{"levels render needs a FILE and the OUT.png to write"};
            // The last operand is the picture. Taking it off leaves the level file alone in the
            // list: "levels render a.json b.png" ends with a.json in levelFiles and b.png in
            // picture.
            line.picture = line.levelFiles.back();
            line.levelFiles.pop_back();
            return std::nullopt;
        }
        if (words[1] == "fuzz") {
            line.subcommand = Subcommand::LevelsFuzz;
            return std::nullopt;
        }
        return UsageError{"unknown levels command " + Excerpt(words[1])};
    }
    return UsageError{"unknown command " + Excerpt(words[0])};
}

}  // namespace

std::string_view UsageText() {
    return kUsage;
}

// Gives either a complete CommandLine or the first error met. Unknown, repeated and incomplete
// options are reported before a wrong command, and a wrong command before an option that does not
// fit it.
std::variant<CommandLine, UsageError> ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    // A pass of its own, so that help wins over mistakes elsewhere on the line. It does not look
    // at context: in "--scene --help" the second word counts as a request for help too.
    for (std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            line.subcommand = Subcommand::Help;
            return line;
        }
    }
    std::vector<GivenOption> options;
    std::vector<std::string_view> words;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" counts as a word; anything else that starts with a dash is looked up as an
        // option, so "-5" on its own is unknown.
        if (!arg.starts_with("-") || arg == "-") {
            words.push_back(arg);
            continue;
        }
        const size_t equals = arg.find('=');
        // With no equals sign, `equals` is npos and substr returns the whole argument. The first
        // sign splits, so "--prefs=a=b" has the value "a=b".
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* definition = FindOption(name);
        if (!definition) return UsageError{"unknown option " + Excerpt(name)};
        // A repeat is refused even when both values agree, and whichever of the two spellings,
        // with a space or with an equals sign, each one uses.
        if (!seen.insert(definition->name).second) {
            return UsageError{std::string(name) + " is given more than once"};
        }
        GivenOption given{definition, {}};
        if (equals != std::string_view::npos) {
            if (!definition->takesValue) return UsageError{std::string(name) + " takes no value"};
            given.value = std::string(arg.substr(equals + 1));
        } else if (definition->takesValue) {
            if (i + 1 >= args.size()) return UsageError{std::string(name) + " needs a value"};
            // Takes the next argument as it stands, dash or not, and moves the index past it so it
            // is not read again as a word. "--frames -3" therefore gets the message about frame
            // counts, not one about an unknown option.
            given.value = std::string(args[++i]);
        }
        options.push_back(std::move(given));
    }
    unsigned command = kPlay;
    if (auto error = ReadOperands(words, line, command)) return *error;
    for (const GivenOption& option : options) {
        // "--frames 10 script run.txt" ends here: the option was gathered first, but by now the
        // command is known to be script.
        if ((option.definition->commands & command) == 0) {
            return UsageError{std::string(option.definition->name) + " is not an option of " +
                              CommandName(command)};
        }
        if (auto error = ApplyOption(option, line)) return *error;
    }
    return line;
}

// Usage errors go to the error stream and return 2; a request for help goes to standard output and
// returns 0.
int RunCommandLine(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // argc can be 0, and then there is no program name to pass on.
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "huegates: " << error->message << "\n(huegates --help prints the usage)\n";
        return 2;
    }
    CommandLine& line = std::get<CommandLine>(parsed);
    switch (line.subcommand) {
        case Subcommand::Help:
            std::cout << UsageText();
            return 0;
        case Subcommand::LevelsCheck:
            return RunLevelsCheck(line.launch, line.levelFiles, line.maxStates, line.hints, argv0,
                                  std::cout, std::cerr);
        case Subcommand::LevelsHint:
            // front() rests on the counts ReadOperands enforced for hint, solve and render; a
            // subcommand that accepts an empty list must not use it.
            return RunLevelsHint(line.levelFiles.front(), line.maxStates, std::cout, std::cerr);
        case Subcommand::LevelsSolve:
            return RunLevelsSolve(line.levelFiles.front(), {line.maxStates, line.measure},
                                  std::cout, std::cerr);
        case Subcommand::LevelsRender:
            return RunLevelsRender(line.launch, line.levelFiles.front(), line.picture, argv0,
                                   std::cout, std::cerr);
        case Subcommand::LevelsFuzz: {
            FuzzRun run;
            // Values not given on the line leave the defaults of FuzzRun in place. The step limit
            // has no default to keep, so it is handed on as it is, set or not.
            if (line.seed) run.seed = *line.seed;
            if (line.seconds) run.seconds = *line.seconds;
            run.steps = line.steps;
            return RunLevelsFuzz(line.launch, line.levelFiles, run, argv0, std::cout, std::cerr);
        }
        case Subcommand::Script: {
            ScriptOptions options;
            options.file = line.scriptFile;
            options.launch = line.launch;
            options.now = line.now;
            // Set only when given, so the default seed of ScriptOptions holds otherwise.
            if (line.seed) options.seed = *line.seed;
            options.screenshots = line.screenshots;
            options.window = line.window;
            return RunScriptFile(options, argv0, std::cout, std::cerr);
        }
        case Subcommand::Play:
            return RunPlay(line.launch, line.frames, argv0);
    }
    // Each subcommand above returns from its case; this covers a value that matches none of them.
    return 2;
}

}  // namespace hg
