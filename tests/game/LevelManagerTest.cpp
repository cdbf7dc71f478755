/*
 * Checks LevelManager inside a started game scene: how it numbers levels, which list it serves,
 * and how it reads and stores progress. A test calls LoadAndStart first, optionally naming a
 * folder of levels, and then reaches the managers through Levels and Game. Both read the
 * CurrentLevel key of the shared PreferenceStore, so a level saved through the game is seen by
 * LevelManager too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include "board/LevelManager.h"
#include "board/model/LevelFile.h"
#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/ScratchFolder.h"

namespace hg::test {
namespace {

// Loads the expected level straight from its file, without LevelManager; 1 becomes level001.json.
// A failed load is recorded as a test failure and gives an empty board, so the caller's comparison
// can still run.
BoardData ClassicLevel(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03d.json", number);
    LevelLoadResult loaded = LoadLevelFile(std::string(HG_TEST_DATA) + "/game/classic/" + name);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return loaded.Ok() ? *loaded.data : BoardData{};
}

using LevelManagerTest = GameSceneTest;

TEST_F(LevelManagerTest, GetLevelDataCountsFromOneAndIsNoneOutsideTheList) {
    LoadAndStart();
    const LevelManager& levels = Levels();
    ASSERT_EQ(levels.LevelCount(), 10u);
    const BoardData* first = levels.GetLevelData(1);
    const BoardData* last = levels.GetLevelData(10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*first, ClassicLevel(1));
    EXPECT_EQ(*last, ClassicLevel(10));
    // Drops whatever loading and starting logged, so that the check at the end covers the misses
    // alone.
    log->Clear();
    for (int32_t outside :
         {0, -1, 11, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(levels.GetLevelData(outside), nullptr) << outside;
    }
    EXPECT_TRUE(log->Lines().empty()) << "the game flow reports a miss, not the list";
}

TEST_F(LevelManagerTest, AFolderOfLevelsReplacesTheShippedList) {
    LoadAndStart("zero_time");
    ASSERT_EQ(Levels().LevelCount(), 1u);
    ASSERT_NE(Levels().GetLevelData(1), nullptr);
    EXPECT_EQ(Levels().GetLevelData(1)->limitTime, 0);
    // Number 2 exists in the default list of ten, so getting none shows that the folder replaces
    // that list and does not add to it.
    EXPECT_EQ(Levels().GetLevelData(2), nullptr);
}

// LevelManager keeps its own view of progress, which starts at 0; the game's starts at 1.
TEST_F(LevelManagerTest, ItsOwnLevelReadsZeroWhenAbsentWhileTheGameReadsOne) {
    LoadAndStart();
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("CurrentLevel"));
    EXPECT_EQ(Levels().GetCurrentLevel(), 0);
    EXPECT_EQ(Game().GetCurrentLevel(), 1);
    Game().SaveCurrentLevel(7);
    EXPECT_EQ(Levels().GetCurrentLevel(), 7);
    EXPECT_EQ(Game().GetCurrentLevel(), 7);
}

TEST_F(LevelManagerTest, CompleteLevelStoresTheNextNumberOnDiskAtOnce) {
    // A folder of its own: the store keeps a backup beside its file.
    const std::filesystem::path folder = testing_support::ScratchFolder("level_manager_prefs");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.json";
    // The store must be opened before the scene starts, so that the game works on this file from
    // its first read.
    ASSERT_EQ(PreferenceStore::Open(file), std::nullopt);
    LoadAndStart();
    Levels().CompleteLevel();
    EXPECT_EQ(Levels().GetCurrentLevel(), 1) << "absent reads 0, so the first completion stores 1";
    Levels().CompleteLevel();

    // A second store reads the file afresh. Asking the shared one would show only what it holds in
    // memory.
    PreferenceStore onDisk(file);
    ASSERT_EQ(onDisk.Load(), std::nullopt);
    EXPECT_EQ(onDisk.GetInt("CurrentLevel", -1), 2);
    // The shared store has to leave the file before its folder is removed.
    PreferenceStore::UseInMemory();
    std::filesystem::remove_all(folder);
}

TEST_F(LevelManagerTest, ItsHardModeIsEveryFifthLevelCountingZero) {
    LoadAndStart();
    EXPECT_TRUE(Levels().IsHardMode()) << "absent reads 0, a multiple of 5";
    const struct {
        int32_t level;
        bool hard;
    } cases[] = {{0, true}, {1, false}, {4, false}, {5, true}, {10, true}, {11, false}};
    for (const auto& c : cases) {
        // The level is changed behind the manager's back, so the answer must be worked out from
        // the store on each call.
        PreferenceStore::Instance().SetInt("CurrentLevel", c.level);
        EXPECT_EQ(Levels().IsHardMode(), c.hard) << c.level;
    }
}

}  // namespace
}  // namespace hg::test
