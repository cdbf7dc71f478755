/*
 * Drives a HeartManager through engine frames with a hand-moved clock and an in-memory store, then
 * checks both its answers and the keys it leaves behind. A test that needs an earlier save writes
 * it to the store, calls Create, then moves the clock and runs Frame or DisplayTick to let the new
 * time take effect. Engine, store, clock and debug-key switch are shared by the whole process, so
 * the fixture resets them around every test. Recovery works from a stored start time, infinite
 * hearts from a stored end time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/HeartManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60;
// In seconds. Expected timer values are written as offsets from it, such as kStart + 70.
constexpr int64_t kStart = 1'766'400'000;

// A HeartManager on its own against a clock the test moves, with the saves in memory. Values
// put in the store before Create are the saves the game finds when it starts.
class HeartManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        Clock::UseManual(kStart);
    }
    void TearDown() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
        Clock::UseReal();
        // One test switches the debug keys on; without this they would stay on for the tests that
        // follow.
        DebugKeys::SetEnabled(false);
    }

    // Saves must be in the store before this call, because the first frame already acts on them:
    // it ends an infinite period that is over and starts a missing recovery timer.
    HeartManager& Create() {
        hearts = GameObject::Create("HeartManager")->AddComponent<HeartManager>();
        Frame();  // it starts
        return *hearts;
    }
    static void Frame() { Engine::Get().Frame(kFrame); }
    static PreferenceStore& Store() { return PreferenceStore::Instance(); }
    // A missing key reads as "(none)", so a comparison with a time fails with a readable message.
    static std::string Stored(std::string_view key) { return Store().GetString(key, "(none)"); }

    // What the heart displays do once a second: with no recovery time left they add a heart,
    // and every heart added refreshes them, so they add the next one at once.
    void DisplayTick() const {
        // The stock limit is what ends this loop. A full stock has no timer and GetHeartTimer then
        // gives 0, so the first condition alone would stay true forever. From 1 heart with the
        // time run out, one call adds 4.
        while (hearts->GetHeartTimer() <= 0 && hearts->GetHeart() < HeartManager::MAX_HEART) {
            hearts->AddHeart();
        }
    }

    // Set by Create, which must run before DisplayTick, as that uses the pointer unchecked. A
    // later Create replaces it.
    HeartManager* hearts = nullptr;
};

TEST_F(HeartManagerTest, AFreshInstallHasAFullStockAndNoTimer) {
    HeartManager& h = Create();
    EXPECT_EQ(h.GetHeart(), 5);
    // Both checks are needed: GetHeartTimer also gives 0 when a timer exists but has run out, so
    // only HasHeartTimer tells the two apart.
    EXPECT_FALSE(h.HasHeartTimer());
    EXPECT_EQ(h.GetHeartTimer(), 0);
    EXPECT_FALSE(h.isInfiniteHeart);
    EXPECT_EQ(HeartManager::Instance(), &h);
}

TEST_F(HeartManagerTest, SpendingFromAFullStockStartsTheOneTimerThatRefillsEverything) {
    HeartManager& h = Create();
    EXPECT_TRUE(h.SpendHeart());
    EXPECT_EQ(Store().GetInt("PlayerHeart", -1), 4);
    // The key holds the moment recovery began, not its end; the time left is 1800 minus the
    // seconds since then.
    EXPECT_EQ(Stored("HeartTimer"), std::to_string(kStart));
    EXPECT_EQ(h.GetHeartTimer(), 1800);

    // Three more, a minute apart: the first start time stands.
    for (int i = 0; i < 3; ++i) {
        Clock::Advance(60);
        EXPECT_TRUE(h.SpendHeart());
    }
    EXPECT_EQ(h.GetHeart(), 1);
    EXPECT_EQ(Stored("HeartTimer"), std::to_string(kStart));

    // The loop above used 180 seconds, so this brings the total to 1799 and leaves exactly 1.
    Clock::Advance(1800 - 180 - 1);
    DisplayTick();
    EXPECT_EQ(h.GetHeartTimer(), 1);
    EXPECT_EQ(h.GetHeart(), 1) << "one second early, nothing comes back";
    Clock::Advance(1);
    DisplayTick();
    EXPECT_EQ(h.GetHeart(), 5) << "the whole stock at once, not one heart";
    EXPECT_FALSE(h.HasHeartTimer());
}

TEST_F(HeartManagerTest, WithNoHeartLeftSpendingFailsAndChangesNothing) {
    Store().SetInt("PlayerHeart", 0);
    // A timer has to be in place already. Without one the start would write its own, and the last
    // check could not show that a failed spend leaves the running timer alone.
    Store().SetString("HeartTimer", std::to_string(kStart - 60));
    HeartManager& h = Create();
    Clock::Advance(10);
    EXPECT_FALSE(h.SpendHeart());
    EXPECT_EQ(h.GetHeart(), 0);
    EXPECT_EQ(Stored("HeartTimer"), std::to_string(kStart - 60)) << "the timer is not restarted";
}

TEST_F(HeartManagerTest, TheCountIsHeldWithinTheStockAndAFullStockEndsRecovery) {
    HeartManager& h = Create();
    // Spending first creates the timer that the full stock must then remove.
    h.SpendHeart();
    h.SetHeart(7);
    EXPECT_EQ(Store().GetInt("PlayerHeart", -1), 5);
    EXPECT_FALSE(h.HasHeartTimer());
    h.SetHeart(-3);
    EXPECT_EQ(Store().GetInt("PlayerHeart", -1), 0);
    h.SetHeart(5);
    h.AddHeart();
    EXPECT_EQ(h.GetHeart(), 5) << "adding to a full stock changes nothing";
    // A save edited by hand gives no more than a full stock.
    Store().SetInt("PlayerHeart", 99);
    EXPECT_EQ(h.GetHeart(), 5);
}

TEST_F(HeartManagerTest, InfiniteHeartsReplaceRatherThanExtendAndMakeSpendingFree) {
    Store().SetInt("PlayerHeart", 2);
    Store().SetString("HeartTimer", std::to_string(kStart - 100));
    HeartManager& h = Create();
    h.ActivateInfiniteHeart(30);
    EXPECT_TRUE(h.isInfiniteHeart);
    EXPECT_EQ(h.GetHeart(), 5);
    EXPECT_FALSE(h.HasHeartTimer()) << "a full stock ends recovery";
    EXPECT_TRUE(h.SpendHeart());
    EXPECT_EQ(h.GetHeart(), 5) << "spending is free";
    EXPECT_FALSE(h.HasHeartTimer());

    // Ten seconds in, 20 of the first 30 are left. The second call ends at 10 + 60 = 70; adding to
    // the old end would give 30 + 60 = 90.
    Clock::Advance(10);
    h.ActivateInfiniteHeart(60);
    EXPECT_EQ(Stored("InfiniteHeartTimer"), std::to_string(kStart + 70)) << "now + 60, not 90";
    EXPECT_EQ(h.GetInfiniteHeartRemainingTime(), 60);

    // This reaches kStart + 69, one second before the end. The flag changes during a frame, so
    // every move of the clock here is followed by one.
    Clock::Advance(59);
    Frame();
    EXPECT_TRUE(h.isInfiniteHeart);
    Clock::Advance(1);
    Frame();  // the first frame at the end time
    EXPECT_FALSE(h.isInfiniteHeart);
    EXPECT_FALSE(Store().HasKey("InfiniteHeartTimer"));
    EXPECT_EQ(h.GetHeart(), 5);
    EXPECT_EQ(h.GetInfiniteHeartRemainingTime(), 0);
}

TEST_F(HeartManagerTest, AtStartAPastEndRefillsAndARunningOneGoesOn) {
    Store().SetInt("PlayerHeart", 1);
    // Recovery began only 60 seconds ago and has 1740 to go, so the full stock expected below can
    // come only from the infinite period that ended.
    Store().SetString("HeartTimer", std::to_string(kStart - 60));
    Store().SetString("InfiniteHeartTimer", std::to_string(kStart - 10));
    HeartManager& h = Create();
    EXPECT_FALSE(h.isInfiniteHeart);
    EXPECT_FALSE(Store().HasKey("InfiniteHeartTimer"));
    EXPECT_FALSE(h.HasHeartTimer());
    EXPECT_EQ(h.GetHeart(), 5);

    // The engine is reset but the store is kept, which stands for the game being started again on
    // the same saves.
    Engine::Get().ResetForTest();
    Store().SetString("InfiniteHeartTimer", std::to_string(kStart + 90));
    // Create is not used here because it would run a frame, and this checks the state before the
    // first one.
    EXPECT_EQ(GameObject::Create("HeartManager")
                  ->AddComponent<HeartManager>()
                  ->GetInfiniteHeartRemainingTime(),
              0)
        << "off until the first check, even with a future end stored";
    Frame();
    EXPECT_TRUE(HeartManager::Instance()->isInfiniteHeart);
    EXPECT_EQ(HeartManager::Instance()->GetInfiniteHeartRemainingTime(), 90);
}

// A save short of hearts with no recovery timer (written before a heart and its timer were
// saved together, or edited by hand) starts its recovery when the game starts; a stock that
// is full or infinite has nothing to recover.
TEST_F(HeartManagerTest, AShortStockWithoutATimerStartsItsRecoveryAtStart) {
    const struct {
        const char* name;
        int32_t hearts;
        // Only tested for null; the time stored for a running period is kStart + 100.
        const char* infiniteEnd;  // or none
        bool recovers;
    } cases[] = {
        {"four hearts", 4, nullptr, true},
        {"no heart", 0, nullptr, true},
        {"a full stock", 5, nullptr, false},
        {"infinite hearts running", 3, "+100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().ResetForTest();
        // A fresh store for each case, so that no timer written by the case before is found.
        PreferenceStore::UseInMemory();
        Store().SetInt("PlayerHeart", c.hearts);
        if (c.infiniteEnd) Store().SetString("InfiniteHeartTimer", std::to_string(kStart + 100));
        HeartManager& h = Create();
        EXPECT_EQ(h.HasHeartTimer(), c.recovers);
        if (!c.recovers) continue;
        EXPECT_EQ(Stored("HeartTimer"), std::to_string(kStart));
        Clock::Advance(1800);
        DisplayTick();
        EXPECT_EQ(h.GetHeart(), 5);
        EXPECT_FALSE(h.HasHeartTimer());
        // A recovering case moved the clock on by 1800 seconds. The next case expects its timer to
        // start at kStart again.
        Clock::UseManual(kStart);
    }
}

TEST_F(HeartManagerTest, TimesThatAreNotNumbersReadAsNoTimeButStay) {
    Store().SetInt("PlayerHeart", 3);
    Store().SetString("HeartTimer", "soon");
    Store().SetString("InfiniteHeartTimer", "");
    HeartManager& h = Create();
    // HasHeartTimer goes by the key being there and GetHeartTimer by its value, so an unreadable
    // value counts as a timer with no time left.
    EXPECT_TRUE(h.HasHeartTimer());
    EXPECT_EQ(h.GetHeartTimer(), 0);
    EXPECT_FALSE(h.isInfiniteHeart);
    EXPECT_TRUE(Store().HasKey("InfiniteHeartTimer")) << "left as it was";
    DisplayTick();
    EXPECT_EQ(h.GetHeart(), 5) << "no time left: the next tick refills";
    EXPECT_FALSE(h.HasHeartTimer()) << "and the key goes with the refill";
}

TEST_F(HeartManagerTest, ATimeFarFromNowSaturatesRatherThanWrapping) {
    Store().SetInt("PlayerHeart", 3);
    // 2^32 seconds ahead: worked out in 32 bits by wrapping it would read 1800 seconds left.
    Store().SetString("HeartTimer", std::to_string(kStart + (int64_t{1} << 32)));
    HeartManager& h = Create();
    // The true remainder is 4294967296 + 1800 = 4294969096 seconds, above the 32-bit maximum of
    // 2147483647.
    EXPECT_EQ(h.GetHeartTimer(), std::numeric_limits<int32_t>::max());
    Store().SetString("HeartTimer", "-9223372036854775807");  // would overflow 64 bits too
    // The new value is read without a frame in between. Subtracting this start from the present
    // time passes the 64-bit maximum, so the result has to be settled before that sum is made.
    EXPECT_EQ(h.GetHeartTimer(), 0);
    // Here the risk is on the other side: adding 1800 to this start would overflow.
    Store().SetString("HeartTimer", "9223372036854775807");
    EXPECT_EQ(h.GetHeartTimer(), std::numeric_limits<int32_t>::max());
}

TEST_F(HeartManagerTest, TheLKeyGivesThirtySecondsOfInfiniteHeartsOnlyWithDebugKeysOn) {
    HeartManager& h = Create();
    LogCapture log;
    // A queued key takes effect in the next frame, so each press is followed by one.
    Input::QueueKeyDown(Key::L);
    Frame();
    EXPECT_FALSE(h.isInfiniteHeart) << "a player's stray key does nothing";

    DebugKeys::SetEnabled(true);
    Input::QueueKeyDown(Key::L);
    Frame();
    EXPECT_TRUE(h.isInfiniteHeart);
    EXPECT_EQ(h.GetInfiniteHeartRemainingTime(), 30);
    EXPECT_TRUE(log.Contains("Infinitive Heart Active"));
}

TEST_F(HeartManagerTest, ASecondCopyDestroysItselfAndTheFirstStaysTheInstance) {
    HeartManager& first = Create();
    GameObject* copy = GameObject::Create("HeartManager (copy)");
    copy->AddComponent<HeartManager>();
    // The second component is gone only after a frame has run, so the count below has to wait for
    // it.
    Frame();
    EXPECT_EQ(HeartManager::Instance(), &first);
    EXPECT_EQ(Engine::Get().FindComponents<HeartManager>().size(), 1u);
}

}  // namespace
}  // namespace hg
