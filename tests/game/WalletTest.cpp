/*
 * Checks the coin balance, the on/off switches and the booster calls of the game manager,
 * comparing what the running game holds with what the preference store holds. A test first puts
 * values in the store, then loads the scene, calls the game and reads both sides back. The store
 * is process-wide and the scene reads it while starting, so a value that stands for an earlier run
 * has to be written before the load. Tests that care about the disk swap in a file-backed store
 * before loading and read the file through a second store. Loops that load the scene once per row
 * reset the engine and empty the store at the end of each row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/PropManager.h"
#include "game/SoundManager.h"
#include "game/VibrationManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/ScratchFolder.h"

namespace hg::test {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

// Adds two ways to begin on top of the scene fixture: a saved balance, or a store backed by a real
// file. A test that never opens a file leaves folder_ empty, and the clean-up relies on that.
class WalletTest : public GameSceneTest {
  protected:
    // The game with this balance saved from an earlier run.
    void StartWith(int32_t coins) {
        Store().SetInt("player_coins", coins);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart());
        // Only balances of zero or more pass here, because a stored negative one is read as 0. A
        // test that needs a negative balance has to reach it with AddCoins after the start.
        ASSERT_EQ(Game().CurrentCoins, coins);
    }
    // The game's store on a file of its own, as a player's is; returns the file.
    std::filesystem::path OpenStoreOnDisk(const char* name) {
        folder_ = testing_support::ScratchFolder(name);
        // Leftovers of an earlier run that was cut short would otherwise be loaded as this
        // player's saves.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::filesystem::path file = folder_ / "prefs.json";
        EXPECT_TRUE(PreferenceStore::Open(file));
        return file;
    }
    void TearDown() override {
        GameSceneTest::TearDown();  // back to a store in memory
        // The folder goes only after the base class has switched the store back to memory, so the
        // store in use no longer points at a file inside it.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
};

TEST_F(WalletTest, AFreshInstallHasNoCoins) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_EQ(Game().CurrentCoins, 0);
    EXPECT_EQ(Game().GetCoin(), 0);
    // A price of 0 is affordable even with an empty wallet, so the comparison has to include
    // equality.
    EXPECT_TRUE(Game().HasEnoughCoins(0));
    EXPECT_FALSE(Game().HasEnoughCoins(1));
}

// Every change of the balance reaches the disk at once: a crash right after a purchase must
// not give the coins back, nor lose a reward.
TEST_F(WalletTest, EarningAndSpendingAreSavedToDiskAtOnce) {
    const std::filesystem::path file = OpenStoreOnDisk("wallet");
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    // Reads the file through a separate store, so a value that is still only in the game's memory
    // does not count. The default of -1 tells a missing key from a balance of 0.
    auto onDisk = [&file] {
        PreferenceStore copy(file);
        EXPECT_TRUE(copy.Load());
        return copy.GetInt("player_coins", -1);
    };

    Game().AddCoins(40);
    EXPECT_EQ(Game().CurrentCoins, 40);
    EXPECT_EQ(Game().GetCoin(), 40);
    EXPECT_EQ(onDisk(), 40);
    EXPECT_TRUE(Game().SpendCoins(15));
    EXPECT_EQ(onDisk(), 25);
}

TEST_F(WalletTest, SpendingNeedsTheWholeAmount) {
    // Spending is all or nothing: 999 against a price of 1000 is refused and stays 999, while 1040
    // less 900 leaves 140. An exact match empties the wallet, and a price of 0 succeeds on a
    // balance of 0.
    const struct {
        int32_t balance;
        int32_t amount;
        bool spent;
        int32_t after;
    } cases[] = {
        {1000, 1000, true, 0}, {999, 1000, false, 999}, {0, 0, true, 0}, {1040, 900, true, 140}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartWith(c.balance));
        EXPECT_EQ(Game().HasEnoughCoins(c.amount), c.spent) << c.balance << " " << c.amount;
        EXPECT_EQ(Game().SpendCoins(c.amount), c.spent) << c.balance << " " << c.amount;
        EXPECT_EQ(Game().CurrentCoins, c.after);
        EXPECT_EQ(Store().GetInt("player_coins", -1), c.after);
        // The next row loads the scene again, so the engine is emptied first and no key of this
        // row is left for it to read.
        Engine::Get().ResetForTest();
        Store().DeleteAll();
    }
}

// The balance is a 32-bit count; past its ends it stays at the end instead of wrapping.
TEST_F(WalletTest, TheBalanceSaturatesAtItsLimits) {
    // In the first row the sum would pass the upper end by 90 and is held at kMax. The last row
    // lands exactly on kMin, which still fits and needs no holding.
    const struct {
        int32_t balance;
        int32_t added;
        int32_t after;
    } cases[] = {{kMax - 10, 100, kMax}, {kMax, kMax, kMax}, {0, kMin, kMin}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartWith(c.balance));
        Game().AddCoins(c.added);
        EXPECT_EQ(Game().CurrentCoins, c.after) << c.balance << " + " << c.added;
        EXPECT_EQ(Store().GetInt("player_coins", 0), c.after);
        Engine::Get().ResetForTest();
        Store().DeleteAll();
    }
    ASSERT_NO_FATAL_FAILURE(StartWith(0));
    // The low end is reached in two steps inside one run: 0 becomes kMin + 5, and taking 10 more
    // would give kMin - 5, one past which the type cannot go, so it stops at kMin.
    Game().AddCoins(kMin + 5);
    Game().AddCoins(-10);
    EXPECT_EQ(Game().CurrentCoins, kMin) << "the low end holds too";
}

// A save can be damaged or edited by hand; a negative balance in it is no debt.
TEST_F(WalletTest, AStoredNegativeBalanceReadsAsNoCoins) {
    for (int32_t stored : {-1, -40, kMin}) {
        Store().SetInt("player_coins", stored);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart());
        EXPECT_EQ(Game().CurrentCoins, 0) << stored;
        EXPECT_EQ(Game().GetCoin(), 0) << stored;
        EXPECT_FALSE(Game().SpendCoins(1));
        // The reward is added to 0 and not to the stored number. With -40 in the save, a plain sum
        // would give 0 instead of 40.
        Game().AddCoins(40);
        EXPECT_EQ(Game().CurrentCoins, 40) << "the next reward pays in full";
        EXPECT_EQ(Store().GetInt("player_coins", 0), 40);
        Engine::Get().ResetForTest();
        Store().DeleteAll();
    }
}

// No caller spends a negative price, but one must not overflow the balance either.
TEST_F(WalletTest, SpendingANegativeAmountSaturatesInsteadOfOverflowing) {
    ASSERT_NO_FATAL_FAILURE(StartWith(5));
    // Taking away kMin means adding 2147483648, a number that int32_t cannot hold even before the
    // 5 is added. The true result, 2147483653, is past kMax, so the balance stops there, and the
    // call still reports success.
    EXPECT_TRUE(Game().SpendCoins(kMin));
    EXPECT_EQ(Game().CurrentCoins, kMax);
    EXPECT_EQ(Store().GetInt("player_coins", 0), kMax);
}

TEST_F(WalletTest, GetCoinReadsTheStoreNotTheBalanceInMemory) {
    ASSERT_NO_FATAL_FAILURE(StartWith(100));
    // Writes past the game manager on purpose, so that the two sources differ: GetCoin follows the
    // store to 7, while CurrentCoins keeps the 100 read at the start.
    Store().SetInt("player_coins", 7);
    EXPECT_EQ(Game().GetCoin(), 7);
    EXPECT_EQ(Game().CurrentCoins, 100);
}

TEST_F(WalletTest, NotificationsToggleBetweenOffAndOn) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_TRUE(Game().IsNotificationOn());
    Game().ToggleNotification();
    EXPECT_EQ(Store().GetInt("Notification", -1), 0);
    EXPECT_FALSE(Game().IsNotificationOn());
    Game().ToggleNotification();
    EXPECT_EQ(Store().GetInt("Notification", -1), 1);
    EXPECT_TRUE(Game().IsNotificationOn());

    // Only 1 is on; any other stored value is off, and toggling it turns it on.
    Store().SetInt("Notification", 5);
    EXPECT_FALSE(Game().IsNotificationOn());
    Game().ToggleNotification();
    EXPECT_EQ(Store().GetInt("Notification", -1), 1);
}

// Each switch reaches the disk the moment it flips: a kill right after must not undo it.
TEST_F(WalletTest, EverySwitchIsOnDiskTheMomentItFlips) {
    const std::filesystem::path file = OpenStoreOnDisk("switches");
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    const struct {
        const char* key;
        void (GameManager::*toggle)();
    } switches[] = {
        {"Sound", &GameManager::ToggleSound},
        {"Music", &GameManager::ToggleMusic},
        {"Shock", &GameManager::ToggleShock},
        {"Notification", &GameManager::ToggleNotification},
    };
    // All four switches flip within one run, and the file is opened afresh after each flip. They
    // start out on, so a single toggle must leave 0; -1 would mean the key never reached the file.
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        (Game().*s.toggle)();
        PreferenceStore onDisk(file);
        ASSERT_TRUE(onDisk.Load());
        EXPECT_EQ(onDisk.GetInt(s.key, -1), 0);
    }
}

// The sound, music and vibration switches flip between 1 and 0 through the game manager, and
// the vibration follows its switch at once.
TEST_F(WalletTest, TheSoundMusicAndVibrationSwitchesToggleThroughTheGameManager) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    Game().ToggleSound();
    Game().ToggleMusic();
    Game().ToggleShock();
    EXPECT_EQ(Store().GetInt("Sound", -1), 0);
    EXPECT_EQ(Store().GetInt("Music", -1), 0);
    EXPECT_EQ(Store().GetInt("Shock", -1), 0);
    EXPECT_FALSE(Game().IsSoundOn());
    EXPECT_FALSE(Game().IsMusicOn());
    // The vibration manager keeps its own copy of the switch, so a right value in the store alone
    // would not prove that vibration stopped.
    EXPECT_EQ(VibrationManager::Instance()->isShock, 0);
    // Empties the recorder of sounds started so far, so the next call returns only the effect
    // played below.
    TakeSounds();
    SoundManager::Instance()->PlaySFX("clickSfx", 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"clickSfx (muted)"}) << "effects are off";
    Game().ToggleSound();
    Game().ToggleShock();
    EXPECT_EQ(Store().GetInt("Sound", -1), 1);
    EXPECT_EQ(VibrationManager::Instance()->isShock, 1);
}

TEST_F(WalletTest, SwitchesAreOnWhenAbsentAndOnlyOneMeansOn) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    using Reader = bool (GameManager::*)() const;
    const struct {
        const char* key;
        Reader read;
    } switches[] = {{"Sound", &GameManager::IsSoundOn},
                    {"Music", &GameManager::IsMusicOn},
                    {"Shock", &GameManager::IsShockOn},
                    {"Notification", &GameManager::IsNotificationOn}};
    for (const auto& s : switches) {
        // Removes the key first, so the absent case holds even if loading the scene has written a
        // value.
        Store().DeleteKey(s.key);
        EXPECT_TRUE((Game().*s.read)()) << s.key << " absent";
        for (int32_t value : {0, 2, -1}) {
            Store().SetInt(s.key, value);
            EXPECT_FALSE((Game().*s.read)()) << s.key << " " << value;
        }
        Store().SetInt(s.key, 1);
        EXPECT_TRUE((Game().*s.read)()) << s.key << " 1";
    }
}

TEST_F(WalletTest, BoosterForwardsReachThePropManager) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    PropManager& props = *PropManager::Instance();
    Game().MoreBooster(3, PropType::Hammer);
    // The count starts at 3, so three more make 6, and the store must show the same number as the
    // manager.
    EXPECT_EQ(props.GetPropUses(PropType::Hammer), 6);
    EXPECT_EQ(Store().GetInt("Prop_Hammer", -1), 6);
    // The amount is ignored: 99 takes a single use and leaves 2 of 3. Freezing, which no call here
    // touches, stays at 3.
    Game().SpendBooster(99, PropType::Magic);
    EXPECT_EQ(props.GetPropUses(PropType::Magic), 2) << "one use, whatever the amount";
    EXPECT_EQ(props.GetPropUses(PropType::Freezing), 3);
}

TEST_F(WalletTest, BoosterForwardsDoNothingWithoutAPropManager) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    Destroy(&PropManager::Instance()->gameObject());
    // Destruction is finished by a frame, so the instance is checked for null only after one has
    // run.
    Frames(1);
    ASSERT_EQ(PropManager::Instance(), nullptr);
    Game().MoreBooster(3, PropType::Hammer);
    Game().SpendBooster(1, PropType::Hammer);
    // The store was empty before the load, so a missing key shows that neither the two calls nor
    // the start wrote a count.
    EXPECT_FALSE(Store().HasKey("Prop_Hammer"));
}

}  // namespace
}  // namespace hg::test
