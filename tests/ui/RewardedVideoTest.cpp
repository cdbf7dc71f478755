// What a rewarded video's reward may do, by when it comes: in time, late, twice or never.

#include <gtest/gtest.h>

#include <string>

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "platform/host/HostActivity.h"
#include "platform/ui/Text.h"
#include "ui/RewardedVideo.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class RewardedVideoTest : public GameSceneTest {};

// Each row opens one video, sends the given number of host reports and compares totals afterwards.
// An on-time reward runs the screen's callback and leaves the coin total at 0, while a late one
// skips the callback and pays the prize itself.
TEST_F(RewardedVideoTest, ARewardPaysOnceOnTimeThroughItsScreenAndLateItsPrizeAloneWithAToast) {
    struct Case {
        const char* name;
        VideoPrize prize;
        // Handed back by the request's second member, which is how a reward learns whether its
        // screen still waits for it.
        bool onTime;
        int reports;
        int screenRewards;
        int32_t coins;
        int32_t hammers;
        int32_t hearts;
        const char* toast;
    };
    const Case cases[] = {
        {"never rewarded", VideoPrize::Coins(80), true, 0, 0, 0, 3, 3, ""},
        {"on time", VideoPrize::Coins(80), true, 1, 1, 0, 3, 3, ""},
        {"on time, reported twice", VideoPrize::Coins(80), true, 2, 1, 0, 3, 3, ""},
        {"late coins", VideoPrize::Coins(80), false, 1, 0, 80, 3, 3, "视频奖励：80金币"},
        {"late coins, reported twice", VideoPrize::Coins(80), false, 2, 0, 80, 3, 3,
         "视频奖励：80金币"},
        {"late booster", VideoPrize::Booster(PropType::Hammer, 1), false, 1, 0, 0, 4, 3,
         "视频奖励：锤子 +1"},
        {"late heart", VideoPrize::OneHeart(), false, 1, 0, 0, 3, 4, "视频奖励：1点体力"},
        {"late, worth nothing now", VideoPrize::Nothing(), false, 1, 0, 0, 3, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
        // An Android host: the video's reward comes only when the host sends it.
        HostActivity::StartMessageDelivery();
        backend.recorder().SetHostAnswer("getChannel", "vivo");
        HeartManager::Instance()->SetHeart(3);
        // Set so that the state check below means something: a reward that resumed play would move
        // the game out of InPause.
        Game().SetGameState(GameState::InPause);
        int screenRewards = 0;
        // The callbacks hold references to the row and to the local counter, and both outlive the
        // TearDown at the end of the pass.
        OpenRewardedVideo(
            {c.prize, [&c] { return c.onTime; }, [&screenRewards] { ++screenRewards; }});
        // With no report sent yet, these frames would let an unasked reward show up in the "never
        // rewarded" row.
        Frames(5);
        for (int i = 0; i < c.reports; ++i) {
            HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
            Frames(1);
        }
        EXPECT_EQ(screenRewards, c.screenRewards);
        EXPECT_EQ(Game().CurrentCoins, c.coins);
        EXPECT_EQ(PropManager::Instance()->GetPropUses(PropType::Hammer), c.hammers);
        EXPECT_EQ(HeartManager::Instance()->GetHeart(), c.hearts);
        EXPECT_EQ(Game().currentState, GameState::InPause) << "nothing resumes";
        UIToast& toast = *Screens().uiToast;
        // The first character decides: a row without text expects no toast, and the wording is
        // compared just for the others.
        EXPECT_EQ(toast.isShowing, *c.toast != '\0');
        if (*c.toast) {
            EXPECT_EQ(toast.uiTxt->text, c.toast);
        }
        // The fixture is rebuilt by hand so that coins, hearts and stock do not carry over to the
        // next row. The final SetUp leaves a scene for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(RewardedVideoTest, ALateHeartWithHeartsFullAddsNothingAndSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    HostActivity::StartMessageDelivery();
    backend.recorder().SetHostAnswer("getChannel", "vivo");
    OpenRewardedVideo({VideoPrize::OneHeart(), [] { return false; }, [] {}});
    // Hearts are filled after the video opens and before its reward arrives, so the limit has to
    // be applied when the reward is paid.
    HeartManager::Instance()->SetHeart(HeartManager::MAX_HEART);
    HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
    Frames(1);
    EXPECT_EQ(HeartManager::Instance()->GetHeart(), HeartManager::MAX_HEART);
    EXPECT_FALSE(Screens().uiToast->isShowing);
}

TEST_F(RewardedVideoTest, ALateRewardsToastWaitsForTheOneShowingAndIsNotDropped) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../boosters"));
    UIToast& toast = *Screens().uiToast;
    toast.ShowToast("earlier", 1);
    // Without a video host the reward comes at once.
    OpenRewardedVideo({VideoPrize::Coins(2000), [] { return false; }, [] {}});
    // The coins are paid at once, and it is the message alone that waits.
    EXPECT_EQ(Game().CurrentCoins, 2000);
    EXPECT_EQ(toast.uiTxt->text, "earlier");
    // The earlier toast lasts 1 s, so at 1.1 s it has ended and the waiting one has taken its
    // place.
    RunFor(1.1);
    EXPECT_TRUE(toast.isShowing);
    EXPECT_EQ(toast.uiTxt->text, "视频奖励：2000金币");
}

}  // namespace
}  // namespace hg::test
