// Every player action that changes several saved values, killed at each of its writes to the
// real save file: what a restart finds on disk is the whole action or none of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/ScratchFolder.h"
#include "ui/MyShop.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1'766'400'000;

nlohmann::json OnDisk(const fs::path& file) {
    PreferenceStore copy(file);
    EXPECT_EQ(copy.Load(), std::nullopt);
    return copy.ToJson();
}

class KillAtEachWriteTest : public GameSceneTest {
  protected:
    struct Case {
        const char* name;
        nlohmann::json saves;  // the player's saves before the game starts
        const char* levels;    // the fixture levels under tests/data/game
        // What the player did before the action (opened a dialog, won a level), not killed.
        std::function<void()> before;
        std::function<void()> action;  // run to its end
        nlohmann::json done;           // values on disk once the action is done; null: no such key
    };
    struct Run {
        nlohmann::json before;  // on disk just before the action
        nlohmann::json after;   // on disk once it ran, or died
        int writes = 0;         // file writes the action made
    };

    void SetUp() override {
        GameSceneTest::SetUp();
        Clock::UseManual(kNow);
        folder_ = testing_support::ScratchFolder("kill_at_each_write");
        file_ = folder_ / "prefs.json";
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        Clock::UseReal();
        fs::remove_all(folder_);
    }

    // One run of the game from the case's saves; the process "dies" after `writesToLive` file
    // writes of the action, when given.
    Run RunCase(const Case& c, std::optional<int> writesToLive) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        PreferenceStore seed(file_);
        // The text table stores its language at its first use in the process, in the first
        // run only: every run starts with it stored, so that all runs start alike.
        seed.SetString("lang", "zh");
        for (const auto& [key, value] : c.saves.items()) {
            if (value.is_string()) {
                seed.SetString(key, value.get<std::string>());
            } else {
                seed.SetInt(key, value.get<int32_t>());
            }
        }
        EXPECT_TRUE(seed.Save());
        Run run;
        EXPECT_EQ(PreferenceStore::Open(file_), std::nullopt);
        LoadAndStart(c.levels);
        if (testing::Test::HasFatalFailure()) return run;
        c.before();
        PreferenceStore& store = PreferenceStore::Instance();
        EXPECT_TRUE(store.Save());  // what came before the action is on disk
        run.before = OnDisk(file_);
        const int writesBefore = store.FileWrites();
        if (writesToLive) store.DieAfterWrites(*writesToLive);
        c.action();
        run.writes = store.FileWrites() - writesBefore;
        run.after = OnDisk(file_);
        TearDown();
        SetUp();
        return run;
    }

    static void ExpectDone(const nlohmann::json& onDisk, const nlohmann::json& done) {
        for (const auto& [key, value] : done.items()) {
            if (value.is_null()) {
                EXPECT_FALSE(onDisk.contains(key)) << key << " is still there";
            } else {
                EXPECT_EQ(onDisk.value(key, nlohmann::json()), value) << key;
            }
        }
    }

    UIManager& Ui() const { return Screens(); }
    MyShop& Shop() const { return *Ui().uiShop->gameObject().GetComponentInChildren<MyShop>(); }
    void PlayLevel() {
        Game().LoadGame();
        Frames(1);
    }
    void WinLevel() {
        PlayLevel();
        Game().GameWin();
        RunFor(2.1);  // the win screen is up and its buttons take clicks
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(KillAtEachWriteTest, AKillAtAnyWriteOfAnActionLeavesAllOfItOrNone) {
    const std::string timer = std::to_string(kNow - 60);
    const std::vector<Case> cases = {
        {"a win's continue: its coins, the next level and the level's time",
         {{"player_coins", 5}},
         "../loop",
         [this] { WinLevel(); },
         [this] {
             Ui().uiGameSuccess->OnContinueClicked();
             RunFor(2.5);  // the coins land and the next level loads
         },
         {{"player_coins", 45}, {"CurrentLevel", 2}, {"BestTime_1", 1}}},
        {"a win doubled by a video",
         {},
         "../loop",
         [this] { WinLevel(); },
         [this] {
             Ui().uiGameSuccess->OnX2CoinClicked();
             RunFor(2.5);
         },
         {{"player_coins", 80}, {"CurrentLevel", 2}, {"BestTime_1", 1}}},
        {"the booster dialog: its price and the booster",
         {{"player_coins", 1000}, {"Prop_Hammer", 0}},
         "../boosters",
         [this] {
             PlayLevel();
             Ui().uiBuyItem->Show(PropType::Hammer);
         },
         [this] { Ui().uiBuyItem->BuyBoosterWithCoin(); },
         {{"player_coins", 0}, {"Prop_Hammer", 1}}},
        {"the shop's booster",
         {{"player_coins", 1500}},
         "../loop",
         [] {},
         [this] { Shop().OnBuyClick(3); },
         {{"player_coins", 500}, {"Prop_Magic", 4}}},
        {"the shop's heart",
         {{"player_coins", 1000}, {"PlayerHeart", 3}, {"HeartTimer", timer}},
         "../loop",
         [] {},
         [this] { Shop().OnBuyClick(4); },
         {{"player_coins", 0}, {"PlayerHeart", 4}, {"HeartTimer", timer}}},
        {"the shop's heart refunded when hearts are full",
         {{"player_coins", 1000}},
         "../loop",
         [] {},
         [this] { Shop().OnBuyClick(4); },
         {{"player_coins", 1000}, {"PlayerHeart", nullptr}}},
        {"the shop's grant of one of everything",
         {{"player_coins", 10}, {"PlayerHeart", 2}, {"HeartTimer", timer}},
         "../loop",
         [] {},
         [this] { Shop().Temp(); },
         {{"player_coins", 11},
          {"PlayerHeart", 5},
          {"HeartTimer", nullptr},
          {"InfiniteHeartTimer", std::to_string(kNow + 1)},
          {"Prop_Freezing", 4},
          {"Prop_Hammer", 4},
          {"Prop_Magic", 4}}},
        {"the heart dialog's refill",
         {{"player_coins", 1200}, {"PlayerHeart", 1}, {"HeartTimer", timer}},
         "../loop",
         [this] { Ui().uiHeartInfo->Show(); },
         [this] { Ui().uiHeartInfo->OnBuyHeart(); },
         {{"player_coins", 200}, {"PlayerHeart", 5}, {"HeartTimer", nullptr}}},
        {"a heart spent on a lost level, with its recovery timer",
         {},
         "zero_time",
         [this] {
             PlayLevel();
             RunFor(0.6);  // the time is out
             Ui().uiOutOfTime->OnCloseClicked();
         },
         [this] { Ui().uiGameFail->OnClose(); },
         {{"PlayerHeart", 4}, {"HeartTimer", std::to_string(kNow)}}},
        {"more time for coins when the clock ran out",
         {{"player_coins", 1000}},
         "zero_time",
         [this] {
             PlayLevel();
             RunFor(0.6);
         },
         [this] { Ui().uiOutOfTime->OnContinueByCoinClicked(); },
         {{"player_coins", 0}}},
        {"a revive for coins",
         {{"player_coins", 950}},
         "../loop",
         [this] { Ui().uiRevive->ShowWithEffect(); },
         [this] { Ui().uiRevive->OnPlayByCoin(); },
         {{"player_coins", 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run whole = RunCase(c, std::nullopt);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GE(whole.writes, 1) << "the action saved nothing";
        ExpectDone(whole.after, c.done);
        for (int lived = 0; lived <= whole.writes; ++lived) {
            SCOPED_TRACE("killed after " + std::to_string(lived) + " of " +
                         std::to_string(whole.writes) + " writes");
            const Run killed = RunCase(c, lived);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(killed.before, whole.before);
            if (lived == 0) {
                EXPECT_EQ(killed.after, whole.before) << "a write before the first";
            } else if (lived == whole.writes) {
                EXPECT_EQ(killed.after, whole.after);
            } else {
                EXPECT_TRUE(killed.after == whole.before || killed.after == whole.after)
                    << "torn: " << killed.after.dump() << "\nbefore: " << whole.before.dump()
                    << "\nafter: " << whole.after.dump();
            }
        }
    }
}

}  // namespace
}  // namespace hg::test
