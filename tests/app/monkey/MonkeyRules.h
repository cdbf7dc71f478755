#pragma once

// The rules a random player's session must keep, checked after every frame: what the player
// holds (coins, hearts, boosters) changes only by what the operations they performed give or
// cost, and the level flow never hands out or takes away more than that: home reaches a
// level only through play or replay, a timed-out level is not played on, a won level pays
// once, and a rewarded video pays at most once and only what it offered.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/GameState.h"
#include "board/PropType.h"
#include "platform/core/Object.h"

namespace hg {

namespace test {

// What the player owns, live or as saved.
struct Holdings {
    int32_t coins = 0;
    int32_t hearts = 0;
    std::array<int32_t, 4> props{};  // by PropType
    bool operator==(const Holdings&) const = default;
    auto operator<=>(const Holdings&) const = default;
};
std::string Show(const Holdings& held);

// The game as the rules see it at the end of a frame.
struct Snapshot {
    GameState state = GameState::InHome;
    int32_t level = 1;
    Holdings held;
    Holdings saved;  // what the preference store holds for the same values
    bool infiniteHearts = false;
    std::optional<int64_t> heartTimerStart;  // the stored start of the heart recovery
    int64_t now = 0;                         // UTC seconds
    float timeLeft = 0;
    bool timerRunning = false;
    bool freezing = false;
    int32_t boardCount = 0;
    std::set<uint64_t> blockIds;  // every block object on the board, by its identity
    // A dialog or panel that covers the level and takes the pointer (the clock must stand).
    bool levelCovered = false;
    bool winScreenShown = false;
    bool shopOffersAll = true;  // every offer of the shop is still there
    PropType buyItemType = PropType::Freezing;
};

// What a player's tap can do, one entry per button the rules care about; every other button
// (settings switches, host buttons, closing a dialog) must change nothing the player holds.
enum class Op {
    None,
    HomePlay,
    SuccessContinue,
    SuccessDouble,  // a rewarded video for twice the reward
    SuccessHome,
    PauseQuit,  // the pause dialog's quit, which leaves a level for home
    OutOfTimeCoins,
    OutOfTimeVideo,
    FailReplay,
    FailHome,
    ReplayReplay,
    HeartInfoBuy,
    ShopBuy,  // index 1..4
    ShopBuyHint,
    ShopVideoCoins,
    ShopVideoHeart,
    BuyItemCoins,
    BuyItemVideo,
    Booster,  // a booster button; index is the PropType
    ReviveCoins,
};
std::string_view EnumName(Op op);

// One button the rules know: which operation a click on it performs.
struct ButtonRole {
    Op op = Op::None;
    int32_t index = 0;
};

// What happened in one frame, as the monkey made it happen.
struct FrameEvents {
    // The buttons clicked in this frame (a release on the button it was pressed on).
    struct Click {
        ObjectId button;
        ButtonRole role;
        // The release landed under something other than this button: it is covered.
        bool covered = false;
        std::string path;
    };
    std::vector<Click> clicks;
    bool rewardDelivered = false;     // a rewarded video's reward arrived at this frame
    bool boardPress = false;          // the pointer went down on the board in this frame
    bool hostVideoRequested = false;  // the bridge asked the host for a video in this frame
    // At a reward: the button that asked for the video can still be pressed (it is on time).
    bool rewardRequesterUp = false;
    bool desktopVideos = false;  // no host: a video pays at once
};

// Keeps the expected ledger and the state of the level flow from frame to frame; answers
// the first rule a frame broke.
class MonkeyReferee final {
  public:
    static constexpr int32_t kWinReward = 40;
    static constexpr int32_t kPrice = 1000;
    static constexpr int32_t kShopVideoCoins = 2000;
    static constexpr int32_t kRevivePrice = 900;
    static constexpr int32_t kMaxHearts = 5;
    static constexpr int64_t kHeartRecovery = 1800;
    // A due recovery is seen by the heart counters' once-a-second ticks.
    static constexpr int kRecoveryGraceFrames = 150;

    void Start(const Snapshot& first);
    std::optional<std::string> Check(const FrameEvents& events, const Snapshot& before,
                                     const Snapshot& after);

    // For the step log: what the ledger waits for.
    std::string Describe() const;
    int wins() const { return wins_; }
    int timeOuts() const { return timeOuts_; }
    // The button whose rewarded video is awaited, if any.
    ObjectId PendingVideoButton() const;

  private:
    // A rewarded video asked for and not yet paid.
    struct PendingVideo {
        Op op = Op::None;
        int32_t index = 0;
        ObjectId button;
        int run = 0;
        int win = 0;
    };
    // The level being won: from the moment its last block left until it paid or the player
    // declined on the win screen.
    struct OpenWin {
        int id = 0;
        int run = 0;
        int32_t level = 0;  // the level won
        bool paid = false;
        bool declined = false;
    };

    std::optional<std::string> CheckFrame(const FrameEvents& events, const Snapshot& before,
                                          const Snapshot& after);
    std::vector<Holdings> Outcomes(const FrameEvents& events, const Snapshot& before,
                                   const Snapshot& after);
    void Apply(const FrameEvents::Click& click, const FrameEvents& events, const Snapshot& before,
               std::vector<Holdings>& outcomes);
    void ApplyVideoReward(const PendingVideo& video, bool onTime, const Snapshot& before,
                          std::vector<Holdings>& outcomes);

    std::optional<std::string> CheckHoldings(const FrameEvents& events, const Snapshot& before,
                                             const Snapshot& after);
    std::optional<std::string> CheckLevelEntry(const FrameEvents& events, const Snapshot& before,
                                               const Snapshot& after, bool newRun);
    std::optional<std::string> CheckHeartSpent(const FrameEvents& events, const Snapshot& before,
                                               const Snapshot& after, bool newRun);
    std::optional<std::string> CheckWin(const Snapshot& before, const Snapshot& after);
    std::optional<std::string> CheckClock(const FrameEvents& events, const Snapshot& before,
                                          const Snapshot& after, bool newRun);
    std::optional<std::string> CheckRecoveryCame(const Snapshot& after);
    std::optional<std::string> CheckTaps(const FrameEvents& events) const;

    int run_ = 0;  // one count per level built
    int wins_ = 0;
    int timeOuts_ = 0;
    std::optional<OpenWin> win_;
    // The last paid win whose next level has not been built yet.
    std::optional<OpenWin> paidWin_;
    std::optional<PendingVideo> video_;
    // Within one frame's check:
    bool extended_ = false;    // an extension of the clock was bought
    bool rewardLate_ = false;  // the reward that came found its screen gone, or none pending
    // The Hint was pressed in play: its use is taken when the hand shows, which may be frames
    // later (it waits for the blocks to rest), or not at all (no way found).
    bool hintAsked_ = false;
    bool doublePaid_ = false;  // the doubled win reward is due in this frame
    int recoveryDueFrames_ = 0;
    std::string lastBroken_;  // the rule the previous frame broke, if any
    bool resync_ = false;     // a rule broke in the previous frame
};

}  // namespace test
}  // namespace hg
