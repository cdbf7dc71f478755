/*
 * Exercises PreferenceStore on real files: values are set and saved through one store, then
 * usually read back through a second store on the same path, so the checks see the disk and not
 * the first store's memory. The fixture gives the tests a folder and a file path, and the store's
 * companion files sit next to that path under the suffixes .bak, .tmp and .corrupt-N. Load answers
 * nullopt when nothing was wrong, and LogCapture must exist before the call whose log lines a test
 * counts. Later tests cover paths and versions the store must leave alone, batches of saves,
 * failing disks, and a forked child killed in the middle of saving.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as given, which the byte-for-byte comparisons need. The
// stream closes on return, so a store opened on the next line sees the whole text.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A missing file reads as an empty string, the same as an empty file, so a test that must tell
// them apart checks fs::exists first.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Relies on captured lines starting with their level letter and a space; a change to that log
// format would make the negative checks pass without testing anything.
bool HasErrorLine(const LogCapture& log) {
    for (const auto& line : log.Lines()) {
        if (line.starts_with("E ")) return true;
    }
    return false;
}

class PreferenceStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs of the test binary apart, and the test name keeps the
        // tests of one run apart.
        dir_ = fs::temp_directory_path() /
               ("hg-prefs-" + std::to_string(::getpid()) + "-" + test->name());
        // Process ids are reused, so a run that died before TearDown can have left files under the
        // same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload does not throw on a file system error, so a failed cleanup does
        // not turn a passing test into a failing one.
        fs::remove_all(dir_, ignored);
    }

    fs::path WithSuffix(std::string_view suffix) const {
        // Appends to the full file name instead of replacing the extension: prefs.json with ".bak"
        // gives prefs.json.bak. The names must match the ones the store builds itself.
        fs::path path = file_;
        path += std::string(suffix);
        return path;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndLoad) {
    PreferenceStore store(file_);
    store.SetInt("player_coins", 1000);
    // Both ends of the int32_t range must pass through JSON unchanged; the unusable-file cases
    // below test the first value beyond each end.
    store.SetInt("min", std::numeric_limits<int32_t>::min());
    store.SetInt("max", std::numeric_limits<int32_t>::max());
    store.SetString("HeartTimer", "1766400000");
    // Quotes and a newline in the key force JSON escaping, and the Chinese text checks that
    // multi-byte UTF-8 comes back intact.
    store.SetString("语言 \"key\"\n", "中文");
    store.SetString("empty", "");
    store.SetInt("Tutorial", 1);
    store.DeleteKey("Tutorial");
    ASSERT_TRUE(store.Save());

    PreferenceStore loaded(file_);
    ASSERT_EQ(loaded.Load(), std::nullopt);
    // Tutorial is left out here, so comparing the whole object also proves that a deleted key is
    // not written. The empty string is kept, because an empty value is different from no key.
    const nlohmann::json expected = {{"player_coins", 1000},
                                     {"min", std::numeric_limits<int32_t>::min()},
                                     {"max", std::numeric_limits<int32_t>::max()},
                                     {"HeartTimer", "1766400000"},
                                     {"语言 \"key\"\n", "中文"},
                                     {"empty", ""}};
    EXPECT_EQ(loaded.ToJson(), expected);
    EXPECT_FALSE(loaded.HasKey("Tutorial"));
    EXPECT_TRUE(loaded.HasKey("empty"));
    EXPECT_EQ(loaded.GetInt("player_coins"), 1000);
    EXPECT_EQ(loaded.GetString("语言 \"key\"\n"), "中文");

    // The file is the documented format, readable by other tools.
    const auto onDisk = nlohmann::json::parse(ReadText(file_));
    EXPECT_EQ(onDisk["version"], 1);
    EXPECT_EQ(onDisk["values"], expected);

    // Saving a store with no keys must give a file that loads without a problem, not one that
    // counts as unusable.
    loaded.DeleteAll();
    EXPECT_EQ(loaded.ToJson(), nlohmann::json::object());
    ASSERT_TRUE(loaded.Save());
    PreferenceStore erased(file_);
    ASSERT_EQ(erased.Load(), std::nullopt);
    EXPECT_EQ(erased.ToJson(), nlohmann::json::object());
}

TEST_F(PreferenceStoreTest, KeyHoldsOneKindAndTheOtherReadsAsDefault) {
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetString("k", "d"), "d");

    // A key has one value of one kind. Setting the other kind replaces it, and a getter of the
    // wrong kind gives the caller's default instead of converting.
    store.SetString("k", "12");
    EXPECT_EQ(store.GetInt("k", 7), 7);  // text that looks like a number is still text
    EXPECT_EQ(store.GetString("k"), "12");

    store.SetInt("k", 5);
    EXPECT_EQ(store.GetInt("k", 7), 5);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    ASSERT_TRUE(store.Save());

    PreferenceStore loaded(file_);
    ASSERT_EQ(loaded.Load(), std::nullopt);
    // The whole object is compared to show that the earlier text "12" left no second entry behind
    // in the file.
    EXPECT_EQ(loaded.ToJson(), (nlohmann::json{{"k", 5}}));
    loaded.SetString("k", "back");
    EXPECT_EQ(loaded.GetInt("k", -1), -1);
    EXPECT_EQ(loaded.GetString("k"), "back");
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedAndSavingStillWorks) {
    PreferenceStore store(file_);
    LogCapture log;
    // C3 opens a two-byte sequence, but 28 is a plain "(" and not a continuation byte. FF occurs
    // nowhere in UTF-8, and ED A0 80 encodes the surrogate U+D800, which UTF-8 forbids. Each of
    // the three calls must be refused when the value is set, with one log line apiece, for a bad
    // key as well as a bad value.
    store.SetString("bad_value", std::string("\xC3\x28", 2));
    store.SetInt(std::string("\xFF", 1), 3);
    store.SetString("surrogate", "\xED\xA0\x80");
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("bad_value"));
    EXPECT_EQ(store.ToJson(), nlohmann::json::object());

    // A refused value must leave nothing behind that could make the next save fail.
    store.SetString("ok", "fine");
    ASSERT_TRUE(store.Save());
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStore) {
    PreferenceStore store(file_);
    // Load replaces what the store holds and does not merge into it, so this value must be gone
    // even when there is no file to read.
    store.SetInt("stale", 1);
    LogCapture log;
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_EQ(store.ToJson(), nlohmann::json::object());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, MissingFileWithABackupUsesTheBackup) {
    PreferenceStore store(file_);
    store.SetInt("player_coins", 40);
    ASSERT_TRUE(store.Save());
    // The second save turns the first one into the backup: afterwards the file holds 80 and .bak
    // holds 40. A single save would leave no backup to test with.
    store.SetInt("player_coins", 80);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(fs::exists(WithSuffix(".bak")));
    fs::remove(file_);

    PreferenceStore loaded(file_);
    // Recovering from a missing main file does not count as a problem, so Load still answers
    // nullopt, unlike the recovery from a damaged file further down.
    EXPECT_EQ(loaded.Load(), std::nullopt);
    EXPECT_EQ(loaded.GetInt("player_coins"), 40);
}

struct UnusableFileCase {
    const char* name;
    std::string content;
    const char* problem;  // part of the logged reason
};

TEST_F(PreferenceStoreTest, UnusableFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    // The number cases sit just outside int32_t: 2147483648 is one above the maximum and
    // -2147483649 one below the minimum. 18446744073709551615 is the largest unsigned 64-bit
    // value, which a careless cast to a signed type would turn into -1 and accept.
    const std::vector<UnusableFileCase> cases = {
        {"truncated", R"({"version":1,"values":{"a":1)", "malformed JSON"},
        {"empty file", "", "malformed JSON"},
        {"array", "[1,2]", "top level is not an object"},
        {"no version", R"({"values":{}})", "\"version\""},
        {"version 0", R"({"version":0,"values":{}})", "version 0 is not supported"},
        {"no values", R"({"version":1})", "\"values\""},
        {"too big", R"({"version":1,"values":{"a":2147483648}})", "32-bit"},
        {"too small", R"({"version":1,"values":{"a":-2147483649}})", "32-bit"},
        {"huge unsigned", R"({"version":1,"values":{"a":18446744073709551615}})", "32-bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(file_, c.content);
        PreferenceStore store(file_);
        store.SetInt("stale", 1);
        LogCapture log;
        EXPECT_NE(store.Load(), std::nullopt);
        EXPECT_EQ(store.ToJson(), nlohmann::json::object());
        EXPECT_TRUE(HasErrorLine(log));
        EXPECT_TRUE(log.Contains(file_.string())) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains(c.problem)) << testing::PrintToString(log.Lines());

        const fs::path aside = WithSuffix(".corrupt-1");
        // The main path must be free again, with the original bytes kept under the new name, so
        // nothing is lost for a later look.
        EXPECT_FALSE(fs::exists(file_));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadText(aside), c.content);
        // Frees the name for the next case; otherwise its copy would get the next free number and
        // the check for .corrupt-1 would read this case's content.
        fs::remove(aside);
    }
}

TEST_F(PreferenceStoreTest, UnusableFileFallsBackToTheBackupAndNoCorruptCopyIsOverwritten) {
    PreferenceStore store(file_);
    store.SetInt("player_coins", 40);
    ASSERT_TRUE(store.Save());
    store.SetInt("player_coins", 80);
    ASSERT_TRUE(store.Save());

    // At this point the backup holds 40 and the file held 80, so reading 40 below can only come
    // from the backup.
    WriteText(file_, "{garbage");
    PreferenceStore first(file_);
    // Load reports the damage even though the values were recovered, so a returned problem does
    // not mean that the store is empty.
    EXPECT_NE(first.Load(), std::nullopt);
    EXPECT_EQ(first.GetInt("player_coins"), 40);

    // The recovered store saves normally; a second corruption gets its own copy.
    first.SetInt("player_coins", 120);
    ASSERT_TRUE(first.Save());
    WriteText(file_, "{more garbage");
    PreferenceStore second(file_);
    EXPECT_NE(second.Load(), std::nullopt);
    // Still 40 and not 120: the damaged file had been moved aside, so the save of 120 found no
    // main file to turn into a backup, and .bak kept its old content. The garbage must not have
    // reached the backup either.
    EXPECT_EQ(second.GetInt("player_coins"), 40);
    EXPECT_EQ(ReadText(WithSuffix(".corrupt-1")), "{garbage");
    EXPECT_EQ(ReadText(WithSuffix(".corrupt-2")), "{more garbage");
}

TEST_F(PreferenceStoreTest, SaveThatCannotWriteReturnsFalseLogsAndKeepsTheOldFile) {
    PreferenceStore good(file_);
    good.SetInt("player_coins", 40);
    ASSERT_TRUE(good.Save());

    struct Case {
        const char* name;
        fs::path target;
        fs::path blocker;  // a directory created where a file must go
    };
    // A regular file used as a parent folder makes it impossible to create anything below it,
    // whatever rights the test runs with.
    WriteText(dir_ / "plain-file", "x");
    const std::vector<Case> cases = {
        {"parent is a file", dir_ / "plain-file" / "prefs.json", {}},
        {"target is a directory", dir_ / "dir-target", dir_ / "dir-target"},
        {"temporary is a directory", file_, WithSuffix(".tmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner folder keeps the blocker from being empty, because a plain remove deletes an
        // empty directory and the save could then succeed.
        if (!c.blocker.empty()) fs::create_directories(c.blocker / "inside");
        PreferenceStore store(c.target);
        store.SetInt("player_coins", 80);
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(HasErrorLine(log));
        EXPECT_TRUE(log.Contains(c.target.parent_path().string()))
            << testing::PrintToString(log.Lines());
        if (!c.blocker.empty()) fs::remove_all(c.blocker);
    }
    // The last case saved 80 to this same path, so reading 40 shows that a failed save leaves the
    // previous file in place.
    PreferenceStore reloaded(file_);
    ASSERT_EQ(reloaded.Load(), std::nullopt);
    EXPECT_EQ(reloaded.GetInt("player_coins"), 40);
}

// --- Hostile files and bad disks ----------------------------------------------------------

// What a path held before the store looked at it, to show the store left it exactly so.
std::string Snapshot(const fs::path& path) {
    // symlink_status looks at the link itself and reports a missing path as a type instead of
    // throwing. Pipes, devices and links are recorded by type only, since opening a pipe here
    // would block the test.
    const auto status = fs::symlink_status(path);
    std::string shot = std::to_string(static_cast<int>(status.type())) + ":";
    if (fs::is_directory(status)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            shot += entry.path().filename().string() + "=" +
                    (entry.is_regular_file() ? ReadText(entry.path()) : "") + ";";
        }
    } else if (fs::is_regular_file(status)) {
        shot += ReadText(path);
    }
    return shot;
}

size_t ErrorLines(const LogCapture& log) {
    return static_cast<size_t>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                             [](const auto& l) { return l.starts_with("E "); }));
}

// A refused store says why once, at Load, and every later save fails without a word more.
void ExpectRefusedOnceAndNeverSaved(PreferenceStore& store, const LogCapture& log,
                                    const char* problem) {
    // Call this after Load, with a capture that was started before it: the single error line
    // expected below is the one Load wrote, and the two failing saves must add none.
    store.SetInt("player_coins", 7);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ErrorLines(log), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(problem)) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("runs on defaults without saving"));
    EXPECT_NE(store.Problem().find(problem), std::string::npos) << store.Problem();
}

// Only a regular file is ever opened, read, moved aside or replaced. Anything else at the
// store's paths is refused with one line; the game runs on defaults and never saves over it.
TEST_F(PreferenceStoreTest, AnythingButARegularFileIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;  // returns the store's path
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"a folder with the player's files",
         [](const fs::path& dir) {
             fs::create_directories(dir / "mydocs" / "inner");
             WriteText(dir / "mydocs" / "letter.txt", "dear");
             return dir / "mydocs";
         },
         "is a folder"},
        // A device of its own (the null device's numbers) in the test's folder: a store that
        // did move it aside would never touch the system's /dev/null.
        {"a character device",
         [](const fs::path& dir) {
             // Making a device needs privileges that a test run often lacks. The expected text for
             // this case is only "is a", so that it fits both the device and the pipe used in its
             // place.
             if (::mknod((dir / "null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) {
                 ::mkfifo((dir / "null").c_str(), 0600);  // without the right to make devices
             }
             return dir / "null";
         },
         "is a"},
        {"a FIFO, which must not block the start",
         [](const fs::path& dir) {
             // Opening a pipe for reading blocks until a writer appears, so a store that opened it
             // would hang here instead of failing.
             EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
             return dir / "pipe";
         },
         "is a pipe"},
        {"a symbolic link",
         [](const fs::path& dir) {
             // The link's target is a valid store, so the refusal can only be due to the link.
             WriteText(dir / "real.json", R"({"version":1,"values":{"a":1}})");
             fs::create_symlink(dir / "real.json", dir / "link.json");
             return dir / "link.json";
         },
         "symbolic link"},
        {"a backup that is a folder",
         [](const fs::path& dir) {
             // The main file does not exist here: a folder at the backup path is enough to refuse
             // the whole store, and the message must name that path.
             fs::create_directories(dir / "b.json.bak" / "keep");
             return dir / "b.json";
         },
         "b.json.bak' is a folder"},
        {"a temporary file that is a folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / "t.json.tmp" / "keep");
             return dir / "t.json";
         },
         "t.json.tmp' is a folder"},
        {"a store over 4 MiB",
         [](const fs::path& dir) {
             // The run of x alone is 4 * 1024 * 1024 = 4194304 bytes, so the JSON around it takes
             // the file just over the limit.
             WriteText(dir / "big.json", R"({"version":1,"values":{"a":")" +
                                             std::string(4 * 1024 * 1024, 'x') + "\"}}");
             return dir / "big.json";
         },
         "more than the 4194304 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.make(dir_);
        std::map<std::string, std::string> before;
        // Paths that do not exist are recorded too, so a backup, temporary or .corrupt-1 file
        // created by the store shows up as a change.
        for (const char* suffix : {"", ".bak", ".tmp", ".corrupt-1"}) {
            before[suffix] = Snapshot(file.string() + suffix);
        }
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_NE(store.Load(), std::nullopt);
        ExpectRefusedOnceAndNeverSaved(store, log, c.problem);
        for (const auto& [suffix, shot] : before) {
            EXPECT_EQ(Snapshot(file.string() + suffix), shot) << "touched " << file << suffix;
        }
    }
}

// A store that a newer build may have written is not this build's to judge: it and its backup
// stay exactly as they are, so going back to that build finds the player's progress. The game
// runs on defaults, says so once and never saves over them.
TEST_F(PreferenceStoreTest, AStoreOfANewerVersionAndItsBackupAreLeftAsTheyAre) {
    // A sound backup holding 40 stands beside most of the cases. The store must not fall back to
    // it, which the empty ToJson below proves.
    const std::string valid = R"({"version":1,"values":{"player_coins":40}})";
    struct Case {
        const char* name;
        std::string main;
        std::string backup;
        const char* problem;
    };
    // A value of an unknown kind counts as written by a newer build, unlike a number outside 32
    // bits, which counts as damage and is moved aside. In the last case the main file is plain
    // garbage, yet the newer backup is enough to leave both files where they are.
    const std::vector<Case> cases = {
        {"a higher version", R"({"version":2,"values":{"player_coins":5000}})", valid,
         "version 2 is not supported"},
        {"a version past 64 bits", R"({"version":18446744073709551615,"values":{}})", valid,
         "a newer version"},
        {"a fraction", R"({"version":1,"values":{"player_coins":1.5}})", valid, "is number"},
        {"a boolean", R"({"version":1,"values":{"Sound":true}})", valid, "is boolean"},
        {"a null", R"({"version":1,"values":{"a":null}})", valid, "is null"},
        {"a list", R"({"version":1,"values":{"a":[1]}})", valid, "is array"},
        {"an object", R"({"version":1,"values":{"a":{"b":1}}})", valid, "is object"},
        {"a damaged store with a newer backup", "{garbage",
         R"({"version":3,"values":{"player_coins":5000}})", "version 3 is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each starts from an empty folder and sees no files of the
        // one before.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteText(file_, c.main);
        WriteText(WithSuffix(".bak"), c.backup);
        LogCapture log;
        PreferenceStore store(file_);
        EXPECT_NE(store.Load(), std::nullopt);
        EXPECT_EQ(store.ToJson(), nlohmann::json::object()) << "the game runs on defaults";
        ExpectRefusedOnceAndNeverSaved(store, log, c.problem);
        EXPECT_EQ(ReadText(file_), c.main);
        EXPECT_EQ(ReadText(WithSuffix(".bak")), c.backup);
        EXPECT_FALSE(fs::exists(WithSuffix(".corrupt-1")));
    }
}

// A batch defers every save inside it to one write at the end of the outermost batch, and
// writes nothing when nothing inside asked for a save.
TEST_F(PreferenceStoreTest, ABatchSavesOnceWhenTheOutermostBatchEnds) {
    PreferenceStore store(file_);
    // Reads through a separate store, so the result is what was written and not what the batching
    // store holds in memory.
    auto onDisk = [this] {
        PreferenceStore copy(file_);
        EXPECT_EQ(copy.Load(), std::nullopt);
        return copy.ToJson();
    };
    {
        PreferenceStore::Batch outer(store);
        store.SetInt("player_coins", 960);
        // Inside a batch Save answers true without writing; it only notes that a write is owed.
        EXPECT_TRUE(store.Save());
        {
            PreferenceStore::Batch inner(store);
            store.SetInt("Prop_Hammer", 4);
            EXPECT_TRUE(store.Save());
        }
        // Changed after the last Save and after the inner batch has ended, so the zero writes
        // below show that the inner end does not trigger the write.
        store.DeleteKey("HeartTimer");
        EXPECT_EQ(store.FileWrites(), 0);
        EXPECT_FALSE(fs::exists(file_)) << "written inside the batch";
    }
    // Two saves were asked for, and one write was made when the outer batch ended.
    EXPECT_EQ(store.FileWrites(), 1);
    EXPECT_EQ(onDisk(), (nlohmann::json{{"player_coins", 960}, {"Prop_Hammer", 4}}));
    {
        PreferenceStore::Batch unsaved(store);
        store.SetInt("Tutorial", 1);
    }
    EXPECT_EQ(store.FileWrites(), 1) << "a batch adds no save of its own";
    // A store replaced inside a batch (the app opening another file) owes the batch nothing.
    {
        PreferenceStore::Batch batch(store);
        store.Save();
        // The batch outlives the store's old content. When it ends it must not write on behalf of
        // the new content, whose own write count starts at 0.
        store = PreferenceStore(file_);
    }
    EXPECT_EQ(store.FileWrites(), 0);
    EXPECT_TRUE(store.Save()) << "saves work again after the batch";
}

// A save that cannot be written is said once, never touches the last good save, is tried
// again at the next save and works once the disk does.
TEST_F(PreferenceStoreTest, FailingSaveIsReportedOnceAndRetried) {
    PreferenceStore store(file_);
    store.SetInt("player_coins", 40);
    ASSERT_TRUE(store.Save());
    const std::string good = ReadText(file_);

    // A folder where the temporary file must go: no write can start.
    fs::create_directories(WithSuffix(".tmp") / "inside");
    LogCapture log;
    // Four saves fail, for 41 to 44, but only the first may log an error.
    for (int32_t coins = 41; coins < 45; ++coins) {
        store.SetInt("player_coins", coins);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(ErrorLines(log), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("next save tries again"));
    EXPECT_FALSE(store.Problem().empty());
    EXPECT_EQ(ReadText(file_), good);

    fs::remove_all(WithSuffix(".tmp"));
    // No value is set again before this save: the 44 from the last failed round is still in memory
    // and must be what reaches the disk.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(log.Contains("works again"));
    EXPECT_TRUE(store.Problem().empty());
    PreferenceStore reloaded(file_);
    ASSERT_EQ(reloaded.Load(), std::nullopt);
    EXPECT_EQ(reloaded.GetInt("player_coins"), 44);
}

// The file saves, but the storage under it keeps nothing (a browser refusing its database).
TEST_F(PreferenceStoreTest, StorageThatKeepsNothingIsAProblemUntilItKeepsAgain) {
    PreferenceStore store(file_);
    store.SetStorageProblem("IndexedDB refused the saves");
    store.SetInt("player_coins", 40);
    // Writing the file itself works, so Save answers true. The storage problem is reported
    // separately, through HasProblem and Problem, until an empty text clears it.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.HasProblem());
    EXPECT_EQ(store.Problem(), "IndexedDB refused the saves");
    store.SetStorageProblem("");
    EXPECT_FALSE(store.HasProblem());
    EXPECT_TRUE(store.Problem().empty());
}

TEST_F(PreferenceStoreTest, MissingFoldersAreCreatedAtSave) {
    const fs::path nested = dir_ / "new" / "deeper" / "prefs.json";
    PreferenceStore store(nested);
    // A missing folder is treated like a missing file, as an empty store and no problem; Save then
    // has to create both levels.
    EXPECT_EQ(store.Load(), std::nullopt);
    store.SetInt("player_coins", 5);
    ASSERT_TRUE(store.Save());
    PreferenceStore reloaded(nested);
    ASSERT_EQ(reloaded.Load(), std::nullopt);
    EXPECT_EQ(reloaded.GetInt("player_coins"), 5);
}

TEST_F(PreferenceStoreTest, StaleTemporaryFileIsRemovedAtOpen) {
    // Holds JSON that is cut short, as an interrupted save could leave it. Load must neither take
    // it for the store nor report it.
    WriteText(WithSuffix(".tmp"), R"({"version":1,"values":{"half":)");
    PreferenceStore store(file_);
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_FALSE(fs::exists(WithSuffix(".tmp")));
}

// Nesting past the limit is unusable like any broken store: moved aside byte for byte.
TEST_F(PreferenceStoreTest, DeeplyNestedStoreIsMovedAsideWhole) {
    // The brackets balance, so the text is well-formed JSON and only its depth makes it unusable.
    // At about 200 KB it stays far below the 4 MiB limit, where the store would be left in place
    // instead of being moved aside.
    const std::string deep = R"({"version":1,"values":{"a":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}";
    WriteText(file_, deep);
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_NE(store.Load(), std::nullopt);
    EXPECT_TRUE(log.Contains("deeper than 64 levels")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(ReadText(WithSuffix(".corrupt-1")), deep);
}

TEST_F(PreferenceStoreTest, ProcessWideStoreOpensAFileAndCanGoBackToMemory) {
    PreferenceStore seed(file_);
    seed.SetInt("player_coins", 1000);
    ASSERT_TRUE(seed.Save());

    PreferenceStore& instance = PreferenceStore::Instance();
    EXPECT_EQ(PreferenceStore::Open(file_), std::nullopt);
    // Open changes the content of the one shared object and does not create a new one.
    EXPECT_EQ(&PreferenceStore::Instance(), &instance);  // references kept by callers stay valid
    EXPECT_EQ(instance.GetInt("player_coins"), 1000);
    instance.SetInt("player_coins", 960);
    ASSERT_TRUE(instance.Save());

    PreferenceStore::UseInMemory();
    EXPECT_TRUE(instance.IsInMemory());
    EXPECT_FALSE(instance.HasKey("player_coins"));
    instance.SetInt("player_coins", 1);
    // In memory, Save succeeds without touching a file; the 960 read back at the end shows that
    // the value 1 never reached the old path.
    EXPECT_TRUE(instance.Save());
    // The instance is shared by the whole process, so this drops the value before another test can
    // see it.
    PreferenceStore::UseInMemory();

    PreferenceStore onDisk(file_);
    ASSERT_EQ(onDisk.Load(), std::nullopt);
    EXPECT_EQ(onDisk.GetInt("player_coins"), 960);
}

// --- Crash safety -----------------------------------------------------------------------------

// Every value of one save carries the same generation, so a store mixing two saves, or a file
// cut short, is detected.
constexpr int CRASH_INT_KEYS = 24;
// Makes the file larger, so that a kill has more chance to land during a write: generation 12
// gives 600 times "12,", which is 1800 bytes.
constexpr int CRASH_PAD_REPEAT = 600;

void FillGeneration(PreferenceStore& store, int32_t generation) {
    for (int k = 0; k < CRASH_INT_KEYS; ++k) store.SetInt("gen" + std::to_string(k), generation);
    const std::string text = std::to_string(generation);
    store.SetString("text", text);
    std::string pad;
    for (int i = 0; i < CRASH_PAD_REPEAT; ++i) pad += text + ",";
    store.SetString("pad", pad);
}

// The generation the store holds, 0 for an empty store, or -1 when it is not one whole save.
int32_t GenerationOf(const PreferenceStore& store) {
    // Rebuilds the save that gen0 claims to be and compares all of it. With gen0 at 8 and gen1 at
    // 7, the rebuilt store has 8 in both and the answer is -1. A missing gen0 also ends in -1,
    // through the default.
    if (store.ToJson().empty()) return 0;
    const int32_t generation = store.GetInt("gen0", -1);
    PreferenceStore expected;
    FillGeneration(expected, generation);
    return store.ToJson() == expected.ToJson() ? generation : -1;
}

// Runs in the forked child until it is killed: resumes from what is on disk, as the game would
// after a crash, and saves ever newer generations.
[[noreturn]] void SaveForever(const fs::path& file, int readyFd) {
    // The child is a copy of the test process, so an exception must not unwind into the test
    // framework and run the remaining tests twice. _exit also skips exit handlers and the flushing
    // of output buffers copied from the parent. The codes 3, 4 and 5 show up in the parent's
    // failure message.
    try {
        PreferenceStore store(file);
        store.Load();
        int32_t generation = std::max(GenerationOf(store), 0);
        // Sent only after loading, so the parent's random delay is spent on saves and not on
        // process start.
        if (::write(readyFd, "r", 1) != 1) ::_exit(5);
        for (;;) {
            FillGeneration(store, ++generation);
            if (!store.Save()) ::_exit(3);
        }
    } catch (...) {
        ::_exit(4);
    }
}

// Kills and reaps the child if the test leaves an iteration early.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        // The check matters because kill gives other meanings to the remaining values: 0 signals
        // the whole process group, and -1 every process the user may signal. The field is -1
        // before the fork, after a failed fork and after the child has been reaped.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Delays up to a few save durations, so kills land before, during and between saves.
std::chrono::microseconds MaxKillDelay(const fs::path& scratchFile) {
    PreferenceStore store(scratchFile);
    constexpr int SAMPLES = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= SAMPLES; ++i) {
        FillGeneration(store, i);
        store.Save();
    }
    // Averages ten saves and takes three times that, kept between 2 and 40 ms. A save of 1.5 ms
    // gives 4.5 ms; one of 0.2 ms gives 0.6 ms, raised to 2 ms; one of 20 ms gives 60 ms, cut to
    // 40 ms.
    const auto perSave = (std::chrono::steady_clock::now() - start) / SAMPLES;
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(perSave * 3);
    return std::clamp(delay, std::chrono::microseconds(2000), std::chrono::microseconds(40000));
}

TEST_F(PreferenceStoreTest, KillAtAnyMomentLeavesOneWholeSave) {
    constexpr int ITERATIONS = 200;
    // Timed on a separate file, so the store under test still begins empty at generation 0.
    const auto maxDelay = MaxKillDelay(dir_ / "scratch.json");
    // The seed differs on each run and is put in the trace, so a failure shows which delays were
    // drawn.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", max delay " +
                 std::to_string(maxDelay.count()) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> delayUs(0, maxDelay.count());

    int32_t lastGeneration = 0;
    int advancedIterations = 0;
    for (int i = 0; i < ITERATIONS; ++i) {
        SCOPED_TRACE("iteration " + std::to_string(i));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        ChildGuard child;
        child.pid = ::fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            ::close(ready[0]);
            SaveForever(file_, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end by now, so if the child dies before it is ready,
        // read returns 0 instead of waiting forever.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        // The child is reaped and its id may be given to another process, so the guard must no
        // longer act on it.
        child.pid = -1;
        // Only a child ended by a signal was still saving; one that exited had a failed save, an
        // exception or a broken pipe.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, exit code "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        LogCapture log;
        PreferenceStore store(file_);
        // A kill before the very first save leaves no file, which is an empty store and still no
        // problem.
        ASSERT_EQ(store.Load(), std::nullopt) << testing::PrintToString(log.Lines());
        EXPECT_FALSE(HasErrorLine(log)) << testing::PrintToString(log.Lines());
        const int32_t generation = GenerationOf(store);
        // An equal generation is allowed, since the kill can come before the next save is
        // complete. A lower one means that a finished save was lost, and -1 means a mixture of
        // saves.
        ASSERT_GE(generation, lastGeneration) << "a torn store or a lost save";

        // Opens the backup as a store of its own. If no backup exists yet it loads empty, which
        // counts as generation 0 and passes.
        PreferenceStore backup(WithSuffix(".bak"));
        ASSERT_EQ(backup.Load(), std::nullopt);
        const int32_t backupGeneration = GenerationOf(backup);
        ASSERT_GE(backupGeneration, 0) << "a torn backup";
        ASSERT_LE(backupGeneration, generation);

        if (generation > lastGeneration) ++advancedIterations;
        lastGeneration = generation;
    }
    // A kill must not even leave a file that a later load, in the child or the parent, had to move
    // aside.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    // Guards against a test that never let the child save at all.
    EXPECT_GE(advancedIterations, ITERATIONS / 10);
}

}  // namespace
}  // namespace hg
