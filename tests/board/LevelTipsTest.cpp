// Reading the tips file beside the levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/model/LevelTips.h"
#include "platform/files/WholeFile.h"
#include "support/ScratchFolder.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

// Each test writes its own JSON text to a real file in a scratch folder and parses it back, so
// writing, reading and error text are covered together. Read depends on the folder that SetUp
// creates.
class LevelTipsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = testing_support::ScratchFolder("level_tips");
        fs::create_directories(folder);
    }
    // Runs even when a test stops at a failed ASSERT, so no files are left behind.
    void TearDown() override { fs::remove_all(folder); }
    Loaded<LevelTips> Read(const std::string& text) {
        const fs::path file = folder / kLevelTipsFile;
        // A false result means the write succeeded.
        EXPECT_FALSE(ReplaceFileAtomically(file, text));
        return ReadLevelTips(file);
    }
    fs::path folder;
};

TEST_F(LevelTipsTest, ReadsEachLevelsTipAndNoFileMeansNoTips) {
    const Loaded<LevelTips> tips = Read(
        R"({"tips": [{"level": 3, "text": "tip_vertical"}, {"level": 11, "text": "tip_turned"}]})");
    ASSERT_TRUE(tips.Ok()) << tips.error;
    EXPECT_EQ(*tips.data, (LevelTips{{3, "tip_vertical"}, {11, "tip_turned"}}));

    // Nothing writes this name, so a missing file must count as a successful read with an empty
    // map, not an error.
    const Loaded<LevelTips> none = ReadLevelTips(folder / "absent.json");
    ASSERT_TRUE(none.Ok()) << none.error;
    EXPECT_TRUE(none.data->empty());
}

TEST_F(LevelTipsTest, ARefusedFileSaysWhyAndNamesItself) {
    // Level 0 is a number but not positive, "3" is a string, and empty text is refused like a
    // missing key.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"{\"tips\": [", "malformed JSON"},
        {"[]", "not a tips file"},
        {R"({"tips": [{"level": 0, "text": "a"}]})", "no positive whole \"level\""},
        {R"({"tips": [{"level": "3", "text": "a"}]})", "no positive whole \"level\""},
        {R"({"tips": [{"level": 3}]})", "no \"text\" key"},
        {R"({"tips": [{"level": 3, "text": ""}]})", "no \"text\" key"},
        {R"({"tips": [{"level": 3, "text": "a"}, {"level": 3, "text": "b"}]})", "level 3 has two"},
        {R"({"tips": [7]})", "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Loaded<LevelTips> tips = Read(c.text);
        // A wrongly accepted text ends the whole test here, so later cases don't run.
        ASSERT_FALSE(tips.Ok());
        EXPECT_NE(tips.error.find(kLevelTipsFile), std::string::npos) << tips.error;
        // Only a fragment is matched, so the wording around it may change.
        EXPECT_NE(tips.error.find(c.why), std::string::npos) << tips.error;
    }
}

}  // namespace
}  // namespace hg
