/*
 * Tests the command line at two levels: the parse tests call ParseCommandLine in process and look
 * at which alternative of the variant comes back, while the fixture tests start the built program
 * through the shell and judge it by its exit code, its output and the files it leaves. In the
 * fixture, Script writes a script file and returns arguments for it, and Run executes arguments
 * and reads both output streams back from files. Those files live in a folder that SetUp makes and
 * TearDown removes. In these tests exit code 2 goes with refused input and 1 with a run that
 * failed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

// The arguments are views on string literals, which outlive the vector holding them here.
std::variant<CommandLine, UsageError> Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

TEST(CommandLineParseTest, UsageErrors) {
    // Several rows are options that are fine elsewhere but not with this subcommand: --frames and
    // --size belong to play, --scene to script, and levels takes no --lang. The --now value
    // 253402300800 is one above the largest accepted value, which a program test below runs
    // successfully.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--bogus"},
        {"script"},
        {"script", "a.hgs", "b.hgs"},
        {"script", "a.hgs", "--now"},
        {"script", "a.hgs", "--now", "soon"},
        {"script", "a.hgs", "--now", "-5"},
        {"script", "a.hgs", "--now", "9223372036854775807"},
        {"script", "a.hgs", "--now", "253402300800"},
        {"script", "a.hgs", "--seed", "-1"},
        {"script", "a.hgs", "--seed=", "1"},
        {"script", "a.hgs", "--frames", "3"},
        {"script", "a.hgs", "--debug-keys=yes"},
        {"script", "a.hgs", "--notch=top"},
        {"levels", "check", "--notch"},
        {"script", "a.hgs", "--assets", "a", "--assets", "b"},
        {"--scene", "Game"},
        {"--levels", "dir"},
        {"--frames", "many"},
        {"play"},
        {"levels"},
        {"levels", "fix"},
        {"levels", "solve"},
        {"levels", "render", "a.json"},
        {"levels", "check", "--now", "1"},
        {"--lang", "fr"},
        {"--lang"},
        {"levels", "check", "--lang", "en"},
        {"--size", "540"},
        {"--size", "0x960"},
        {"--size", "540x-1"},
        {"--size", "540x960x2"},
        {"--size", "99999x960"},
        {"script", "a.hgs", "--size", "540x960"},
    };
    for (const auto& args : bad) {
        // The row is joined back into one line so that a failure names it; EXPECT rather than
        // ASSERT lets the remaining rows run.
        std::string line;
        for (auto a : args) line += std::string(a) + " ";
        EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(args))) << line;
    }
}

TEST(CommandLineParseTest, ScriptOptionsInAnyPositionAndBothSpellings) {
    // Options stand both before and after the subcommand, and values come both as --name=value and
    // as the next argument.
    const auto parsed = Parse({"--assets=/a", "script", "s.hgs", "--scene", "Game", "--now",
                               "1766400000", "--seed=7", "--levels", "lv", "--screenshots", "shots",
                               "--prefs", "p.json", "--debug-keys", "--notch"});
    // This must be an ASSERT: std::get on the wrong alternative throws. The std::get<UsageError>
    // in the message is evaluated only when the check fails.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
        << std::get<UsageError>(parsed).message;
    const CommandLine& line = std::get<CommandLine>(parsed);
    EXPECT_EQ(line.subcommand, Subcommand::Script);
    EXPECT_EQ(line.scriptFile, fs::path("s.hgs"));
    EXPECT_EQ(line.launch.assets, "/a");
    EXPECT_EQ(line.launch.scene, "Game");
    EXPECT_EQ(line.now, 1766400000);
    EXPECT_EQ(line.seed, 7u);
    EXPECT_EQ(line.launch.levels, fs::path("lv"));
    EXPECT_EQ(line.screenshots, fs::path("shots"));
    EXPECT_EQ(line.launch.prefs, fs::path("p.json"));
    EXPECT_TRUE(line.launch.debugKeys);
    EXPECT_TRUE(line.launch.notch);
}

TEST(CommandLineParseTest, PlayHelpAndLevels) {
    const auto play = Parse({"--frames", "120", "--prefs", "p.json"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(play));
    EXPECT_EQ(std::get<CommandLine>(play).subcommand, Subcommand::Play);
    EXPECT_EQ(std::get<CommandLine>(play).frames, 120);
    EXPECT_FALSE(std::get<CommandLine>(play).launch.notch) << "no notch unless asked for";
    // Help wins over other mistakes: --bogus and the missing script file would each be a usage
    // error without it.
    EXPECT_EQ(std::get<CommandLine>(Parse({"script", "--bogus", "--help"})).subcommand,
              Subcommand::Help);
    const auto check = Parse({"levels", "check", "a.json", "b.json"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(check));
    EXPECT_EQ(std::get<CommandLine>(check).subcommand, Subcommand::LevelsCheck);
    EXPECT_EQ(std::get<CommandLine>(check).levelFiles.size(), 2u);
    EXPECT_EQ(std::get<CommandLine>(Parse({"levels", "solve", "a.json"})).subcommand,
              Subcommand::LevelsSolve);
}

TEST(CommandLineParseTest, LanguageAndWindowSize) {
    const auto play = Parse({"--lang", "en", "--size=720x1280"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(play)) << std::get<UsageError>(play).message;
    EXPECT_EQ(std::get<CommandLine>(play).launch.lang, "en");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(std::get<CommandLine>(play).launch.windowSize, (std::pair{720, 1280}));
    const auto script = Parse({"script", "s.hgs", "--lang=zh"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(script));
    EXPECT_EQ(std::get<CommandLine>(script).launch.lang, "zh");
    EXPECT_FALSE(std::get<CommandLine>(Parse({})).launch.lang) << "the saved choice otherwise";
}

// Runs the built huegates program and collects what it printed.
class HuegatesProgramTest : public testing::Test {
  protected:
    struct Result {
        // Stays -1 when there is no exit code to report, so it cannot pass for an expected 0, 1 or
        // 2.
        int code = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("huegates-cli-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left; a folder that does not
        // exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of its statement, so the whole text is in the file
    // before the path is returned and the program reads it.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same to the caller.
    static std::string Slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the program to its end in a shell. The environment text goes in front of the program's
    // name, so it can be an assignment or an env command. args is inserted as it is: callers put
    // paths in single quotes themselves, and a path must not contain one. Input comes from
    // /dev/null, so the program cannot wait for a terminal. Each run overwrites the out and err
    // files of the one before.
    Result Run(const std::string& args, const std::string& environment = "") {
        const std::string command = environment + " '" + HG_HUEGATES_BIN + "' " + args + " >'" +
                                    (dir / "out").string() + "' 2>'" + (dir / "err").string() +
                                    "' </dev/null";
        const int status = std::system(command.c_str());
        Result result;
        // std::system returns a wait status, not the exit code, so the code has to be taken out of
        // it.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Slurp(dir / "out");
        result.err = Slurp(dir / "err");
        return result;
    }

    // Only writes the file and builds the arguments; Run does the rest. The file is called s.hgs
    // each time, which is why tests look for messages such as "s.hgs:2:", and a second call in one
    // test replaces the first script.
    std::string Script(const std::string& text, const std::string& extra = "") {
        return "script '" + Write("s.hgs", text).string() + "' --assets '" HG_TEST_ASSETS "' " +
               extra;
    }

    fs::path dir;
};

TEST_F(HuegatesProgramTest, HelpAndBadInput) {
    const Result help = Run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("huegates script FILE"), std::string::npos) << help.out;
    const Result levels = Run("levels solve '" + (dir / "absent.json").string() + "'");
    EXPECT_EQ(levels.code, 2);
    EXPECT_NE(levels.err.find("absent.json"), std::string::npos) << levels.err;
    const Result bogus = Run("--bogus");
    EXPECT_EQ(bogus.code, 2);
    EXPECT_NE(bogus.err.find("--bogus"), std::string::npos) << bogus.err;
}

TEST_F(HuegatesProgramTest, PassingScriptPrintsOneJsonLinePerDump) {
    const Result r =
        Run(Script("pref player_coins 1000\nframes 3\nexpect frame == 3\ndump\n"
                   "expect scene == ScriptTest\nclock +5\ndump\n",
                   "--now 1766400000 --scene ScriptTest"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    std::string second;
    std::string rest;
    // Two dump commands must give exactly two lines, so the third read has to fail. The first two
    // are ASSERTs because parsing an empty string as JSON would throw.
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    EXPECT_FALSE(std::getline(lines, rest)) << r.out;
    const auto state = nlohmann::json::parse(first);
    EXPECT_EQ(state["frame"], 3);
    EXPECT_EQ(state["scene"], "ScriptTest");
    EXPECT_EQ(state["prefs"]["player_coins"], 1000);
}

TEST_F(HuegatesProgramTest, ExitCodesForFailedMalformedAndMissingScripts) {
    const Result failed = Run(Script("frames 2\nexpect frame == 3\n"));
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.err.find("s.hgs:2:"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("actual:   2"), std::string::npos) << failed.err;

    const Result malformed = Run(Script("frames 2\n\nwait for it\n"));
    EXPECT_EQ(malformed.code, 2);
    EXPECT_NE(malformed.err.find("s.hgs:3:"), std::string::npos) << malformed.err;
    EXPECT_NE(malformed.err.find("wait for it"), std::string::npos) << malformed.err;

    const Result missing = Run("script '" + (dir / "none.hgs").string() + "'");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("none.hgs"), std::string::npos) << missing.err;

    // The script itself is well formed here, so the unknown scene counts as a failed run, 1, and
    // not as bad input, 2.
    const Result noScene = Run(Script("frames 1\n", "--scene NoSuchScene"));
    EXPECT_EQ(noScene.code, 1);
    EXPECT_NE(noScene.err.find("NoSuchScene"), std::string::npos) << noScene.err;
}

// Before the bounds these overflowed under UBSan or ran for ever; now nothing runs and the
// exit names the line.
TEST_F(HuegatesProgramTest, OutOfBoundNumbersStopTheScriptBeforeItRuns) {
    for (const char* line : {"wait 1e300", "clock +1e300", "clock +9.3e18",
                             "frames 9223372036854775807", "drag 0 0 1 1 2147483647"}) {
        SCOPED_TRACE(line);
        const Result r = Run(Script(std::string("dump\n") + line + "\n"));
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("s.hgs:2: `" + std::string(line) + "`"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing ran";
    }
    const Result lateNow = Run(Script("wait 2\n", "--now 9223372036854775807"));
    EXPECT_EQ(lateNow.code, 2) << lateNow.err;
    EXPECT_NE(lateNow.err.find("--now needs Unix seconds from 0 to 253402300799"),
              std::string::npos)
        << lateNow.err;
    // The upper bound itself is accepted, even though the script then waits two seconds past it.
    EXPECT_EQ(Run(Script("wait 2\n", "--now 253402300799")).code, 0);
}

TEST_F(HuegatesProgramTest, ScriptWithPrefsFileSavesAtTheEnd) {
    const fs::path prefs = dir / "prefs.json";
    const Result r =
        Run(Script("pref player_coins 42\nframes 1\n", "--prefs '" + prefs.string() + "'"));
    ASSERT_EQ(r.code, 0) << r.err;
    // The saved file keeps preferences under "values", while a dump shows them under "prefs".
    const auto saved = nlohmann::json::parse(Slurp(prefs));
    EXPECT_EQ(saved["values"]["player_coins"], 42);
}

// A store that cannot be saved (refused at open, or a disk that will not take it) makes the
// run fail, and the player's folder stays exactly as it was.
TEST_F(HuegatesProgramTest, ScriptWhoseStoreCannotBeSavedExitsNonZero) {
    fs::create_directories(dir / "mydocs" / "inner");
    std::ofstream(dir / "mydocs" / "letter.txt") << "dear";
    std::ofstream(dir / "plain-file") << "x";
    // The first path is a folder where a file is needed; the second has a plain file in the place
    // of its parent folder.
    for (const fs::path& prefs : {dir / "mydocs", dir / "plain-file" / "prefs.json"}) {
        SCOPED_TRACE(prefs.string());
        const Result r = Run(Script("frames 1\n", "--prefs '" + prefs.string() + "'"));
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(prefs.string()), std::string::npos) << r.err;
    }
    EXPECT_EQ(Slurp(dir / "mydocs" / "letter.txt"), "dear");
    EXPECT_TRUE(fs::is_directory(dir / "mydocs" / "inner"));
    // The folder must not have been moved aside under another name either.
    EXPECT_FALSE(fs::exists(dir / "mydocs.corrupt-1"));
}

// Both display variables are removed for the child process alone, so the result is the same on a
// machine with a desktop.
TEST_F(HuegatesProgramTest, PlayRunsBoundedHeadlessAndSavesOnExit) {
    const fs::path prefs = dir / "play" / "prefs.json";
    fs::create_directories(prefs.parent_path());
    // No display, as on CI: the game says plainly that it runs without a window.
    const Result r =
        Run("--frames 3 --assets '" HG_TEST_ASSETS "' --prefs '" + prefs.string() + "'",
            "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("headless"), std::string::npos) << "says plainly there is no window";
    EXPECT_TRUE(fs::exists(prefs)) << "a clean exit saves";
}

TEST_F(HuegatesProgramTest, PlaySavesInTheUsersDataFolderByDefault) {
    // Pointing the data folder into the test's own keeps the real user's preferences untouched. It
    // is not created here, so the program has to make both xdg and huegates.
    const fs::path data = dir / "xdg";
    const Result r =
        Run("--frames 1 --assets '" HG_TEST_ASSETS "'", "XDG_DATA_HOME='" + data.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "huegates" / "prefs.json")) << "the folder is created";
}

TEST_F(HuegatesProgramTest, PlayRefusesScriptOptions) {
    // --frames alone would be accepted by play; --scene is what makes the program refuse.
    const Result r = Run("--scene ScriptTest --frames 1");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--scene"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hg
