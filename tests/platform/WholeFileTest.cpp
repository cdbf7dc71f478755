/*
 * Checks whole-file reading and atomic replacement against real files in a scratch folder. SetUp
 * empties that folder for the running test and TearDown deletes it, so no test sees another's
 * files. The read test walks a table of paths and limits; the replace tests look at the target and
 * at the level.json.tmp beside it, before, during or after the swap.
 */
#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchFolder.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_support::ScratchFolder(
            std::string("whole-file-") +
            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that died is cleared first;
        // remove_all accepts a path that does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        // The unnamed stream is flushed and closed at the end of this statement, so the text is in
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
};

TEST_F(WholeFileTest, ReadsTheWholeFileAndSaysWhyNot) {
    const fs::path text = Write("text", "line one\nline two\n");
    ASSERT_TRUE(fs::create_directory(dir_ / "folder"));
    fs::create_symlink(text, dir_ / "link");
    // Nothing writes to this pipe, so a reader that simply opened it would block and hang the
    // test.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);

    struct Case {
        const char* name;
        FileReadLimits limits;
        FileReadStatus status;
    };
    // The text is 18 bytes, newlines included: a limit of 18 still loads it and 17 refuses it,
    // though the result then still reports the size as 18.
    const Case cases[] = {
        {"text", {}, FileReadStatus::Loaded},
        {"absent", {}, FileReadStatus::Missing},
        {"folder", {}, FileReadStatus::NotRegular},
        {"pipe", {}, FileReadStatus::NotRegular},
        {"link", {}, FileReadStatus::Loaded},
        {"link", {.links = LinkRule::Refuse}, FileReadStatus::SymbolicLink},
        {"text", {.maxBytes = 18}, FileReadStatus::Loaded},
        {"text", {.maxBytes = 17}, FileReadStatus::TooLarge},
    };
    for (const Case& c : cases) {
        const FileRead read = ReadWholeFile(dir_ / c.name, c.limits);
        EXPECT_EQ(read.status, c.status) << c.name << " up to " << c.limits.maxBytes;
        EXPECT_EQ(read.text, c.status == FileReadStatus::Loaded ? "line one\nline two\n" : "")
            << c.name;
    }
    EXPECT_EQ(ReadWholeFile(text, {.maxBytes = 17}).size, 18u);
}

TEST_F(WholeFileTest, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
    const fs::path file = Write("level.json", "old");
    // Without this flag a callback that never ran would go unnoticed, as its own expectations
    // would be skipped.
    bool backupTaken = false;
    const auto problem = ReplaceFileAtomically(file, "new text", FileAccess::OwnerOnly, [&] {
        // The old text still stands while the new one waits, whole, beside it.
        EXPECT_EQ(ReadWholeFile(file).text, "old");
        EXPECT_EQ(ReadWholeFile(dir_ / "level.json.tmp").text, "new text");
        backupTaken = true;
    });
    EXPECT_FALSE(problem) << *problem;
    EXPECT_TRUE(backupTaken);
    EXPECT_EQ(ReadWholeFile(file).text, "new text");
    EXPECT_FALSE(fs::exists(dir_ / "level.json.tmp"));
}

TEST_F(WholeFileTest, AFailedReplaceKeepsTheOldFile) {
    const fs::path file = Write("level.json", "old");
    // A folder where the temporary file would go: the write cannot start.
    ASSERT_TRUE(fs::create_directory(dir_ / "level.json.tmp"));
    const auto problem = ReplaceFileAtomically(file, "new");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot create"), std::string::npos) << *problem;
    EXPECT_EQ(ReadWholeFile(file).text, "old");

    // A missing parent folder is reported as a problem, not created on the way.
    const auto intoNowhere = ReplaceFileAtomically(dir_ / "absent" / "level.json", "new");
    ASSERT_TRUE(intoNowhere);
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

}  // namespace
}  // namespace hg
