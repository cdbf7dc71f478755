// The monkey's referee on its own: frames written by hand, each a case of what a player may
// and may not be given, so the rules are known to hold a sound game and to catch a faulty one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/monkey/MonkeyRules.h"

namespace hg::test {
namespace {

// A player in the middle of a level, with saved holdings equal to the held ones, so a test that
// alters one field breaks only the rule it is after. Each booster starts at 3, the clock at 10 and
// the wall time at 1000, and the tests below count from these numbers.
Snapshot Level(GameState state, int32_t coins = 1000, int32_t hearts = 3) {
    Snapshot s;
    s.state = state;
    s.held = {coins, hearts, {3, 3, 3}};
    s.saved = s.held;
    s.timeLeft = 10;
    s.timerRunning = true;
    s.boardCount = 1;
    s.blockIds = {7};
    s.now = 1000;
    return s;
}

// Built from Level with the board emptied; the clock fields keep Level's values.
Snapshot Home(int32_t coins = 1000, int32_t hearts = 3) {
    Snapshot s = Level(GameState::InHome, coins, hearts);
    s.boardCount = 0;
    s.blockIds.clear();
    return s;
}

// The same snapshot with what a frame changed.
Snapshot With(Snapshot s, int32_t coinChange, int32_t heartChange = 0) {
    s.held.coins += coinChange;
    s.held.hearts += heartChange;
    // Saving along with the change keeps the saved-holdings rule quiet, so a wrong amount is
    // reported as a wrong amount.
    s.saved = s.held;
    return s;
}

// The holdings stay as they were: the payment belongs to a later frame, and a test adds it using
// With.
Snapshot Won(Snapshot s) {
    s.state = GameState::LevelComplete;
    s.boardCount = 0;
    s.blockIds.clear();
    s.timerRunning = false;
    return s;
}

Snapshot Rebuilt(Snapshot s, GameState state = GameState::Playing) {
    s.state = state;
    s.boardCount = 1;
    // The new board needs a block id the old one did not have, which tells a rebuilt level from
    // the same one: {7} becomes {8}, and an emptied board also gets 8. No heart is charged here; a
    // replay adds that using With(..., 0, -1).
    s.blockIds = {s.blockIds.empty() ? 8u : *s.blockIds.begin() + 1};
    s.timeLeft = 12;
    s.timerRunning = true;
    return s;
}

FrameEvents Click(Op op, int32_t index = 0) {
    FrameEvents events;
    // The object id is derived from the operation, so clicks on different operations come from
    // different objects, and the + 1 keeps the id's first number above zero.
    events.clicks.push_back({ObjectId{static_cast<uint32_t>(op) + 1, 1}, {op, index}, false, "b"});
    return events;
}

FrameEvents Reward(bool onTime) {
    FrameEvents events;
    events.rewardDelivered = true;
    events.rewardRequesterUp = onTime;
    return events;
}

// Plays the frames; answers the first broken rule, or "" when every frame held.
struct Frame {
    FrameEvents events;
    Snapshot after;
};
// One referee sees the whole list, so what it remembers from an early frame, such as an unpaid win
// or a requested video, still counts in a later one. Each frame's after is the next frame's
// before, so a test writes down only the results.
std::string Play(const Snapshot& first, const std::vector<Frame>& frames) {
    MonkeyReferee referee;
    referee.Start(first);
    Snapshot before = first;
    for (const Frame& frame : frames) {
        if (auto broken = referee.Check(frame.events, before, frame.after)) return *broken;
        before = frame.after;
    }
    return "";
}

// Looks for part of the message, so a test need not repeat its numbers. A run that held gives "",
// in which no rule's text is found, so the check then fails as it should.
bool Breaks(const std::string& broken, const std::string& rule) {
    return broken.find(rule) != std::string::npos;
}

TEST(MonkeyRulesTest, AWinPaysFortyOnceAndTheNextLevelFollows) {
    // Starting from 100 coins, the win makes 140. A payment of 80 in its place, or a second 40 on
    // top, has to be reported.
    const Snapshot playing = Level(GameState::Playing, 100);
    const Snapshot won = Won(playing);
    const Snapshot paid = With(won, 40);
    Snapshot next = Rebuilt(paid);
    next.level = 2;
    EXPECT_EQ(Play(playing, {{{}, won}, {Click(Op::SuccessContinue), paid}, {{}, next}}), "");
    EXPECT_TRUE(Breaks(Play(playing, {{{}, won}, {Click(Op::SuccessContinue), With(won, 80)}}),
                       "holdings changed"));
    // Paid, the same win cannot pay again.
    EXPECT_TRUE(Breaks(Play(playing, {{{}, won},
                                      {Click(Op::SuccessContinue), paid},
                                      {Click(Op::SuccessContinue), With(paid, 40)}}),
                       "holdings changed"));
}

TEST(MonkeyRulesTest, AWonLevelLeftUnpaidBreaksTheRuleUnlessTheWinScreenWentHome) {
    const Snapshot playing = Level(GameState::Playing);
    const Snapshot won = Won(playing);
    Snapshot paused = won;
    paused.state = GameState::InPause;
    Snapshot resumed = won;
    resumed.state = GameState::Playing;
    // The pause itself is allowed; the rule breaks when play resumes with the win still unpaid.
    EXPECT_TRUE(Breaks(Play(playing, {{{}, won}, {{}, paused}, {{}, resumed}}),
                       "a won level (win 1) went to Playing"));
    // Replayed in the second before the win screen: the win is lost.
    EXPECT_TRUE(
        Breaks(Play(playing, {{{}, won}, {Click(Op::ReplayReplay), With(Rebuilt(won), 0, -1)}}),
               "left for another level"));
    // Home() holds the same 1000 coins as the won level, so leaving by this button gives the
    // reward up without a complaint.
    EXPECT_EQ(Play(playing, {{{}, won}, {Click(Op::SuccessHome), Home()}}), "");
}

TEST(MonkeyRulesTest, HomeReachesALevelOnlyThroughPlayWithAHeart) {
    const Snapshot home = Home();
    EXPECT_EQ(Play(home, {{Click(Op::HomePlay), Rebuilt(home)}}), "");
    EXPECT_TRUE(Breaks(Play(home, {{{}, Rebuilt(home)}}), "home reached Playing without"));
    // The click is the right one here, so the missing heart is the sole reason to refuse the
    // level.
    EXPECT_TRUE(Breaks(Play(Home(1000, 0), {{Click(Op::HomePlay), Rebuilt(Home(1000, 0))}}),
                       "no heart left"));
}

TEST(MonkeyRulesTest, AReplayCostsAHeartAndIsNotFreeWithNone) {
    // The last heart may still be spent: the replay below takes the count from 1 to 0 and is
    // allowed.
    Snapshot lost = Level(GameState::GameOver, 1000, 1);
    lost.timeLeft = 0;
    lost.timerRunning = false;
    EXPECT_EQ(Play(lost, {{Click(Op::FailReplay), With(Rebuilt(lost), 0, -1)}}), "");
    EXPECT_TRUE(Breaks(Play(lost, {{Click(Op::FailReplay), Rebuilt(lost)}}), "cost no heart"));
    // A replay the game refused (a won level, say) takes nothing.
    EXPECT_EQ(Play(lost, {{Click(Op::FailReplay), lost}}), "");
    // The heart is gone but the board and the state are those of the lost level, so the player
    // paid for nothing.
    EXPECT_TRUE(
        Breaks(Play(lost, {{Click(Op::FailReplay), With(lost, 0, -1)}}), "did not go through"));
    Snapshot broke = lost;
    // Both copies are set to 0, otherwise the difference between held and saved would be a second
    // broken rule.
    broke.held.hearts = broke.saved.hearts = 0;
    EXPECT_TRUE(Breaks(Play(broke, {{Click(Op::FailReplay), Rebuilt(broke)}}),
                       "a replay with no heart left cost nothing"));
}

TEST(MonkeyRulesTest, PurchasesCostTheirPriceAndGiveWhatTheyBuy) {
    const Snapshot shop = Home(1000, 4);
    Snapshot hammer = With(shop, -1000);
    // Shop index 2 sells the booster kept at props[1]: 1000 coins go to 0 and the count from 3 to
    // 4. Index 4 sells a heart, taking 4 to 5.
    hammer.held.props[1] = hammer.saved.props[1] = 4;
    EXPECT_EQ(Play(shop, {{Click(Op::ShopBuy, 2), hammer}}), "");
    EXPECT_EQ(Play(shop, {{Click(Op::ShopBuy, 4), With(shop, -1000, 1)}}), "");
    // Short of coins, nothing changes.
    const Snapshot poor = Home(999);
    Snapshot given = poor;
    given.held.props[1] = given.saved.props[1] = 4;
    EXPECT_TRUE(Breaks(Play(poor, {{Click(Op::ShopBuy, 2), given}}), "holdings changed"));
    // Spent in memory but not saved.
    Snapshot unsaved = hammer;
    // The held coins are 0 and the saved ones 1000: after a restart the player would have the
    // money back.
    unsaved.saved.coins = 1000;
    EXPECT_TRUE(Breaks(Play(shop, {{Click(Op::ShopBuy, 2), unsaved}}), "not what is saved"));
}

TEST(MonkeyRulesTest, AVideoPaysOnceWhatItOffered) {
    const Snapshot playing = Level(GameState::Playing, 0);
    const Snapshot won = Won(playing);
    FrameEvents ask = Click(Op::SuccessDouble);
    // The click only asks for the video, so the frame that carries it changes no holdings. The 80
    // coins, twice the usual 40, arrive with the reward, and that uses the request up: a second
    // reward must add nothing.
    ask.hostVideoRequested = true;
    const Snapshot doubled = With(won, 80);
    EXPECT_EQ(Play(playing, {{{}, won}, {ask, won}, {Reward(true), doubled}}), "");
    EXPECT_TRUE(Breaks(
        Play(playing,
             {{{}, won}, {ask, won}, {Reward(true), doubled}, {Reward(true), With(doubled, 80)}}),
        "holdings changed"));
    // With no video asked for, a reward pays nothing.
    EXPECT_TRUE(Breaks(Play(Home(), {{Reward(false), With(Home(), 2000)}}), "holdings changed"));
}

TEST(MonkeyRulesTest, ALateRewardMayPayButNotResumeTheGame) {
    Snapshot store = Level(GameState::InPause);
    store.buyItemType = PropType::Hammer;
    FrameEvents ask = Click(Op::BuyItemVideo);
    ask.hostVideoRequested = true;
    const Snapshot home = Home();
    Snapshot booster = home;
    booster.held.props[1] = booster.saved.props[1] = 4;
    // The player has gone home before the reward arrives, so Reward(false) marks its requester as
    // gone. The hammer is still owed, and the count may go from 3 to 4 as long as the state stays
    // InHome.
    EXPECT_EQ(Play(store, {{ask, store}, {Click(Op::None), home}, {Reward(false), booster}}), "");
    Snapshot resumed = Level(GameState::Playing);
    resumed.held.props[1] = resumed.saved.props[1] = 4;
    Snapshot paused = Level(GameState::InPause);
    EXPECT_TRUE(
        Breaks(Play(store, {{ask, store}, {Click(Op::None), paused}, {Reward(false), resumed}}),
               "a late or repeated reward moved the game"));
}

TEST(MonkeyRulesTest, TheClockCountsOnlyInPlayAndATimedOutLevelStops) {
    const Snapshot playing = Level(GameState::Playing);
    Snapshot ticked = playing;
    ticked.timeLeft -= 1.0f / 60;
    EXPECT_EQ(Play(playing, {{{}, ticked}}), "");
    // The flag is set both before and after the tick, so the moving clock is the one difference
    // between the two frames. The freeze case below is built the same way.
    Snapshot covered = playing;
    covered.levelCovered = true;
    Snapshot coveredTicked = ticked;
    coveredTicked.levelCovered = true;
    EXPECT_TRUE(Breaks(Play(covered, {{{}, coveredTicked}}), "while a dialog covered"));
    Snapshot frozen = playing;
    frozen.freezing = true;
    Snapshot frozenTicked = ticked;
    frozenTicked.freezing = true;
    EXPECT_TRUE(Breaks(Play(frozen, {{{}, frozenTicked}}), "during a freeze"));
    Snapshot over = playing;
    over.timeLeft = 0;
    EXPECT_TRUE(Breaks(Play(playing, {{{}, over}}), "a timed-out level goes on being played"));
}

TEST(MonkeyRulesTest, HeartsComeBackOnlyWhenTheRecoveryIsDue) {
    Snapshot spent = Home(0, 2);
    spent.heartTimerStart = 1000;
    Snapshot due = spent;
    // Recovery is due 1800 after the timer's start, at 2800. The refill takes 2 hearts to 5 and
    // clears the timer; at 2799 the same refill is one too early.
    due.now = 1000 + 1800;
    Snapshot refilled = With(due, 0, 3);
    refilled.heartTimerStart.reset();
    EXPECT_EQ(Play(spent, {{{}, refilled}}), "");
    Snapshot early = With(spent, 0, 3);
    early.now = 1000 + 1799;
    EXPECT_TRUE(Breaks(Play(spent, {{{}, early}}), "holdings changed"));
    // Due hearts may be missing for kRecoveryGraceFrames frames, so the list holds one frame more
    // than that, all of them unchanged.
    std::vector<Frame> waiting(MonkeyReferee::kRecoveryGraceFrames + 1, Frame{{}, due});
    EXPECT_TRUE(Breaks(Play(spent, waiting), "were not refilled"));
}

TEST(MonkeyRulesTest, ATapThroughADialogsDimLayerBreaksTheRule) {
    FrameEvents through = Click(Op::None);
    // Home is the same before and after, so the covered click alone breaks the rule, even though
    // it had no effect.
    through.clicks.front().covered = true;
    EXPECT_TRUE(Breaks(Play(Home(), {{through, Home()}}), "went through what covers it"));
}

}  // namespace
}  // namespace hg::test
