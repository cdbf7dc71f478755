/*
 * Judges play one frame at a time: from the snapshots before and after a frame, and the clicks,
 * board press and video reward in it, the referee works out which holdings the rules allow and
 * compares the real ones with them. Check wraps CheckFrame, which runs the separate checks in a
 * fixed order and answers the first broken rule as text. The open win, the pending video, the run
 * number and an asked hint outlive a frame, while flags such as extended_ last for one.
 * CheckHoldings runs before the level, win and clock checks because working out the outcomes also
 * sets the state they read. Start resets everything, and frames must then be passed in order.
 */
#include "app/monkey/MonkeyRules.h"

#include <algorithm>
#include <cmath>

namespace hg::test {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Takes up float rounding when two clock readings are subtracted. With one frame of 1/60 s, a loss
// of up to about 0.0177 s passes.
constexpr float kTimeSlack = 1e-3f;
constexpr int32_t kExtension = 20;

// An armed Hammer or Magic counts as play, so a level there must have time left and an extension
// may end there. CheckClock still asks for Playing itself before it lets the clock run.
bool InLevelPlay(GameState state) {
    return state == GameState::Playing || state == GameState::InHammer ||
           state == GameState::InMagic;
}

std::string StateName(GameState state) {
    return std::string(EnumName(state));
}

std::string ShowTime(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(seconds));
    return text;
}

// The type is clamped to 0..3, so a value outside the range lands on the nearest prop instead of
// outside the array. The reference points into `held` and lives no longer than it.
int32_t& PropOf(Holdings& held, int32_t type) {
    return held.props[static_cast<size_t>(std::clamp(type, 0, 3))];
}

// std::unique drops only equal neighbours, so the sort has to come first. Without this step the
// list would double with each optional effect, equal entries included.
void Dedupe(std::vector<Holdings>& outcomes) {
    std::sort(outcomes.begin(), outcomes.end());
    outcomes.erase(std::unique(outcomes.begin(), outcomes.end()), outcomes.end());
}

// Each outcome, changed by `change`; the alternatives of an optional effect keep both.
template <class Change>
void ForEach(std::vector<Holdings>& outcomes, Change change) {
    for (Holdings& held : outcomes) change(held);
}
template <class Change>
void Maybe(std::vector<Holdings>& outcomes, Change change) {
    // The size is taken before the loop because the loop appends to the same vector; reading it
    // anew would never end. For example, hearts {3} with an optional loss of one become {2, 3},
    // and a second such loss gives {1, 2, 3} after Dedupe.
    const size_t count = outcomes.size();
    for (size_t i = 0; i < count; ++i) {
        Holdings changed = outcomes[i];
        change(changed);
        outcomes.push_back(changed);
    }
    Dedupe(outcomes);
}

// These operations pay through ApplyVideoReward, not through the switch in Apply. A new video
// operation left out here would fall to that switch's default and be allowed no reward.
bool IsVideoOp(Op op) {
    return op == Op::SuccessDouble || op == Op::OutOfTimeVideo || op == Op::ShopVideoCoins ||
           op == Op::ShopVideoHeart || op == Op::BuyItemVideo;
}

bool IsReplay(Op op) {
    return op == Op::FailReplay || op == Op::ReplayReplay;
}

bool Clicked(const FrameEvents& events, Op op) {
    return std::any_of(events.clicks.begin(), events.clicks.end(),
                       [op](const FrameEvents::Click& click) { return click.role.op == op; });
}

// The timer is read before the frame and the clock after it, so a refill made within the frame
// still counts as due even if it changed the timer. No running timer means nothing is due.
bool HeartRecoveryDue(const Snapshot& before, const Snapshot& after) {
    return before.heartTimerStart &&
           after.now >= *before.heartTimerStart + MonkeyReferee::kHeartRecovery;
}

}  // namespace

std::string Show(const Holdings& held) {
    return "coins " + std::to_string(held.coins) + ", hearts " + std::to_string(held.hearts) +
           ", Freezing " + std::to_string(held.props[0]) + ", Hammer " +
           std::to_string(held.props[1]) + ", Magic " + std::to_string(held.props[2]) + ", Hint " +
           std::to_string(held.props[3]);
}

std::string_view EnumName(Op op) {
    // There is no default, so a compiler that warns about unhandled enumerators points at a new Op
    // without a text. The text ends up in the reports, whose first line Check uses to tell one
    // fault from the next.
    switch (op) {
        case Op::None:
            return "no ledger effect";
        case Op::HomePlay:
            return "home: play";
        case Op::SuccessContinue:
            return "win: continue";
        case Op::SuccessDouble:
            return "win: double by video";
        case Op::SuccessHome:
            return "win: home";
        case Op::PauseQuit:
            return "pause: quit";
        case Op::OutOfTimeCoins:
            return "out of time: 20 s for coins";
        case Op::OutOfTimeVideo:
            return "out of time: 20 s for a video";
        case Op::FailReplay:
            return "lost: replay";
        case Op::FailHome:
            return "lost: home";
        case Op::ReplayReplay:
            return "replay dialog: replay";
        case Op::HeartInfoBuy:
            return "hearts: refill for coins";
        case Op::ShopBuy:
            return "shop: buy";
        case Op::ShopBuyHint:
            return "shop: buy a hint";
        case Op::ShopVideoCoins:
            return "shop: coins for a video";
        case Op::ShopVideoHeart:
            return "shop: a heart for a video";
        case Op::BuyItemCoins:
            return "booster: buy for coins";
        case Op::BuyItemVideo:
            return "booster: one for a video";
        case Op::Booster:
            return "booster button";
        case Op::ReviveCoins:
            return "revive for coins";
    }
    return "?";
}

void MonkeyReferee::Start(const Snapshot& first) {
    *this = MonkeyReferee();
    // A level already on the board is run 1, since CheckFrame counts a new run only when ids
    // appear that were not there the frame before.
    if (!first.blockIds.empty()) run_ = 1;
}

std::string MonkeyReferee::Describe() const {
    std::string text = "run " + std::to_string(run_);
    if (win_) {
        text += ", win " + std::to_string(win_->id) + (win_->paid ? " paid" : " unpaid") +
                (win_->declined ? " declined" : "");
    }
    if (video_) text += ", video pending: " + std::string(EnumName(video_->op));
    return text;
}

// Gives the button whose video is still owed its reward message, or an empty id. A video that pays
// at once on the desktop is not stored here.
ObjectId MonkeyReferee::PendingVideoButton() const {
    return video_ ? video_->button : ObjectId{};
}

// Changes every outcome it is given, so the reward is compulsory for them. A caller for whom the
// reward is optional passes a copy and keeps the unpaid outcomes beside it, as Outcomes does for a
// late one.
void MonkeyReferee::ApplyVideoReward(const PendingVideo& video, bool onTime, const Snapshot& before,
                                     std::vector<Holdings>& outcomes) {
    switch (video.op) {
        case Op::SuccessDouble:
            // On time it is the win's payment, once; late, the prize it promised, alone.
            if (!onTime) {
                ForEach(outcomes, [](Holdings& held) { held.coins += 2 * kWinReward; });
            } else if (win_ && win_->id == video.win && !win_->paid) {
                ForEach(outcomes, [](Holdings& held) { held.coins += 2 * kWinReward; });
                // Only a note for this frame: the win becomes paid in CheckHoldings, once the real
                // holdings have matched an allowed outcome.
                doublePaid_ = true;
            }
            break;
        // Nothing the player holds changes. The flag lets CheckClock accept the gain in time, and
        // also makes it demand that the level is being played at the end of the frame.
        case Op::OutOfTimeVideo:
            // A level won under the dialog (a block released at 00:00 slid out) buys no time.
            if (before.state != GameState::LevelComplete) extended_ = true;
            break;
        case Op::ShopVideoCoins:
            ForEach(outcomes, [](Holdings& held) { held.coins += kShopVideoCoins; });
            break;
        case Op::ShopVideoHeart:
            ForEach(outcomes, [&before](Holdings& held) {
                // Counted from the hearts before the frame, not from the outcome's own count: 3
                // before gives 4, if kMaxHearts allows, whatever other effects in the frame did to
                // the outcome.
                held.hearts = std::min(kMaxHearts, before.held.hearts + 1);
            });
            break;
        case Op::BuyItemVideo:
            ForEach(outcomes, [&video](Holdings& held) { PropOf(held, video.index) += 1; });
            break;
        default:
            break;
    }
}

// What the player can afford is judged on the snapshot before the frame, while the changes are
// made on every outcome, so the effects of several clicks add up in click order. Clicks also
// change the referee's own state, such as win_ and hintAsked_.
void MonkeyReferee::Apply(const FrameEvents::Click& click, const FrameEvents& events,
                          const Snapshot& before, std::vector<Holdings>& outcomes) {
    const Holdings& had = before.held;
    const bool canPay = had.coins >= kPrice;
    const int32_t index = click.role.index;
    if (IsVideoOp(click.role.op)) {
        // With full hearts the click asks for no video, so a request already pending stays as it
        // is.
        if (click.role.op == Op::ShopVideoHeart && had.hearts >= kMaxHearts) return;
        // The run and the win are kept with the request because both may have changed when the
        // reward comes: Outcomes compares the run, ApplyVideoReward the win. A win id of 0 stands
        // for no open win.
        PendingVideo video{click.role.op, index, click.button, run_, win_ ? win_->id : 0};
        // The booster dialog sells whichever item it was opened for, so the type comes from the
        // snapshot and not from the button's index.
        if (click.role.op == Op::BuyItemVideo)
            video.index = static_cast<int32_t>(before.buyItemType);
        if (events.desktopVideos) {
            // No host: the video pays at once, as it does on the desktop.
            ApplyVideoReward(video, true, before, outcomes);
        } else if (events.hostVideoRequested) {
            // A new request replaces the one before, whose reward can then never come.
            video_ = video;
        }
        return;
    }
    switch (click.role.op) {
        case Op::SuccessContinue:
            // A second click on a paid win adds nothing to the outcomes, so a game that paid twice
            // would fail in CheckHoldings.
            if (win_ && !win_->paid) {
                ForEach(outcomes, [](Holdings& held) { held.coins += kWinReward; });
                win_->paid = true;
            }
            break;
        case Op::SuccessHome:
            // The win screen's own way home is the player turning the reward down.
            if (win_ && !win_->paid) win_->declined = true;
            break;
        case Op::PauseQuit:
            // Not so the pause dialog's: the last block may have left while it was open, and
            // a win the player never saw must still pay.
            break;
        case Op::OutOfTimeCoins:
            if (canPay && before.state != GameState::LevelComplete) {
                ForEach(outcomes, [](Holdings& held) { held.coins -= kPrice; });
                extended_ = true;
            }
            break;
        case Op::FailReplay:
        case Op::FailHome:
        case Op::ReplayReplay:
            // A heart if the replay or the way home went through, which the level flow checks.
            if (!before.infiniteHearts && had.hearts >= 1) {
                Maybe(outcomes, [](Holdings& held) { held.hearts -= 1; });
            }
            break;
        case Op::HeartInfoBuy:
            // The refill looks at the saved balance.
            if (before.saved.coins >= kPrice) {
                ForEach(outcomes, [](Holdings& held) {
                    held.coins -= kPrice;
                    held.hearts = kMaxHearts;
                });
            }
            break;
        case Op::ShopBuy:
            if (!canPay) break;
            // Shop offers count from 1 and props from 0: offer 2 raises props[1], the Hammer.
            // Offer 4 is a heart and costs nothing when the hearts are full; any other index may
            // change nothing.
            if (index >= 1 && index <= 3) {
                ForEach(outcomes, [index](Holdings& held) {
                    held.coins -= kPrice;
                    PropOf(held, index - 1) += 1;
                });
            } else if (index == 4 && had.hearts < kMaxHearts) {
                ForEach(outcomes, [](Holdings& held) {
                    held.coins -= kPrice;
                    held.hearts += 1;
                });
            }
            break;
        case Op::ShopBuyHint:
            if (canPay) {
                ForEach(outcomes, [](Holdings& held) {
                    held.coins -= kPrice;
                    held.props[3] += 1;
                });
            }
            break;
        case Op::BuyItemCoins:
            if (canPay) {
                const auto type = static_cast<int32_t>(before.buyItemType);
                ForEach(outcomes, [type](Holdings& held) {
                    held.coins -= kPrice;
                    PropOf(held, type) += 1;
                });
            }
            break;
        case Op::Booster:
            // Hammer and Magic only arm here; their use is taken on the board.
            if (index == static_cast<int32_t>(PropType::Freezing) &&
                before.state == GameState::Playing && !before.freezing && had.props[0] >= 1) {
                ForEach(outcomes, [](Holdings& held) { held.props[0] -= 1; });
            }
            // A hint may be taken in this frame or a later one, so the press only raises a flag.
            // Outcomes keeps allowing the loss until the stock falls or the level is no longer
            // playing.
            if (index == static_cast<int32_t>(PropType::Hint) &&
                before.state == GameState::Playing && had.props[3] >= 1) {
                hintAsked_ = true;
            }
            break;
        case Op::ReviveCoins:
            if (before.saved.coins >= kRevivePrice) {
                ForEach(outcomes, [](Holdings& held) { held.coins -= kRevivePrice; });
            }
            break;
        default:
            break;
    }
}

// Starts from the holdings before the frame as the one outcome; compulsory effects change each
// entry, optional ones add alternatives. It uses up the pending video and updates wins and flags,
// so it must run once per frame.
std::vector<Holdings> MonkeyReferee::Outcomes(const FrameEvents& events, const Snapshot& before,
                                              const Snapshot& after) {
    std::vector<Holdings> outcomes{before.held};
    for (const FrameEvents::Click& click : events.clicks) Apply(click, events, before, outcomes);
    if (events.rewardDelivered) {
        // A reward counts as late until it is matched to a request. A repeated message finds no
        // pending video, allows no payment and stays late for the last checks in CheckFrame.
        rewardLate_ = true;
        if (video_) {
            const PendingVideo video = *video_;
            // One video, one reward: the request is used up by its first reward message.
            video_.reset();
            // On time means that the asking screen is still up and the level is the same.
            // CheckFrame has already counted a new run by now, so a video asked for in run 3 is
            // late even when its reward comes in the very frame that builds run 4.
            if (events.rewardRequesterUp && video.run == run_) {
                rewardLate_ = false;
                ApplyVideoReward(video, true, before, outcomes);
            } else {
                // Late: the screen that asked is gone. The reward may still be paid, but it
                // must not move the game (checked apart).
                std::vector<Holdings> paid = outcomes;
                // ApplyVideoReward may set the extension flag, which would let CheckClock accept
                // extra time. Putting the old value back keeps a late reward from buying time, yet
                // keeps an extension paid for by a click in the same frame.
                const bool extendedBefore = extended_;
                ApplyVideoReward(video, false, before, paid);
                extended_ = extendedBefore;
                outcomes.insert(outcomes.end(), paid.begin(), paid.end());
                Dedupe(outcomes);
            }
        }
    }
    if (events.boardPress &&
        (before.state == GameState::InHammer || before.state == GameState::InMagic)) {
        const size_t type = before.state == GameState::InHammer ? 1 : 2;
        // A press on the board need not use up the armed booster, so both the old stock and one
        // less are allowed.
        Maybe(outcomes, [type](Holdings& held) { held.props[type] -= 1; });
    }
    // The heart counters refill the whole stock once the recovery time has passed.
    if (HeartRecoveryDue(before, after)) {
        // Optional, because the refill need not come in the first frame it is due.
        // CheckRecoveryCame limits how long it may take.
        Maybe(outcomes, [](Holdings& held) { held.hearts = kMaxHearts; });
    }
    if (hintAsked_) {
        Maybe(outcomes, [](Holdings& held) { held.props[3] -= 1; });
        // One press, one use at most: taken, or the level it was asked on has stopped playing.
        if (after.held.props[3] < before.held.props[3] || after.state != GameState::Playing) {
            hintAsked_ = false;
        }
    }
    return outcomes;
}

std::optional<std::string> MonkeyReferee::CheckHoldings(const FrameEvents& events,
                                                        const Snapshot& before,
                                                        const Snapshot& after) {
    const std::vector<Holdings> outcomes = Outcomes(events, before, after);
    // One match among the allowed outcomes is enough. On a mismatch the report lists them all, so
    // the reader can see which effect is missing or too many.
    if (std::find(outcomes.begin(), outcomes.end(), after.held) == outcomes.end()) {
        std::string ops;
        for (const FrameEvents::Click& click : events.clicks) {
            ops += " [" + std::string(EnumName(click.role.op)) + " " + click.path + "]";
        }
        if (events.rewardDelivered) ops += " [a rewarded video's reward]";
        if (ops.empty()) ops = " none";
        std::string expected;
        for (const Holdings& held : outcomes) expected += "\n    " + Show(held);
        return "the player's holdings changed by more than what they did\n  before: " +
               Show(before.held) + " (" + StateName(before.state) +
               ")\n  after:  " + Show(after.held) + " (" + StateName(after.state) +
               ")\n  operations:" + ops + "\n  allowed:" + expected;
    }
    // Compared at the end of every frame, so a change must be saved in the same frame in which it
    // is made.
    if (after.saved != after.held) {
        return "what the player holds is not what is saved\n  live:  " + Show(after.held) +
               "\n  saved: " + Show(after.saved);
    }
    // Reached only when the holdings matched and were saved. CheckWin, later in the same frame,
    // then moves the paid win to paidWin_.
    if (doublePaid_ && win_) win_->paid = true;
    doublePaid_ = false;
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckLevelEntry(const FrameEvents& events,
                                                          const Snapshot& before,
                                                          const Snapshot& after, bool newRun) {
    // Read before the frame, because the heart a replay costs may already be gone afterwards: one
    // heart before and none after is a fair replay.
    const bool mayPlay = before.held.hearts >= 1 || before.infiniteHearts;
    const bool played = Clicked(events, Op::HomePlay);
    if (before.state == GameState::InHome && after.state != GameState::InHome) {
        if (!played) {
            return "home reached " + StateName(after.state) + " without the play button";
        }
        if (!mayPlay) return "the play button started a level with no heart left";
    }
    if (auto broken = CheckHeartSpent(events, before, after, newRun)) return broken;
    if (!newRun) return std::nullopt;
    // CheckWin has not run yet in this frame, so this is a win opened in an earlier one. A payment
    // made in this frame has already been marked by the holdings check.
    if (win_ && !win_->paid && !win_->declined) {
        return "a won level (win " + std::to_string(win_->id) +
               ") was left for another level without paying its reward";
    }
    win_.reset();
    const bool replayed =
        std::any_of(events.clicks.begin(), events.clicks.end(),
                    [](const FrameEvents::Click& click) { return IsReplay(click.role.op); });
    if (replayed) {
        if (!mayPlay) return "a replay with no heart left cost nothing";
        return std::nullopt;
    }
    // A level started from home needs no win behind it. Dropping the paid win here keeps it from
    // vouching for a later level.
    if (played && mayPlay) {
        paidWin_.reset();
        return std::nullopt;
    }
    if (paidWin_ && before.state == GameState::LevelComplete) {
        // The payment may move the stored level on before the next one loads.
        const int32_t next = paidWin_->level + 1;
        // Cleared before the comparison, so one paid win opens one level. The level was noted when
        // it was won: after level 7 the next must be 8.
        paidWin_.reset();
        if (after.level != next) {
            return "the level after a paid win is " + std::to_string(after.level) + ", not " +
                   std::to_string(next);
        }
        return std::nullopt;
    }
    return "a level was built (state " + StateName(before.state) + " -> " + StateName(after.state) +
           ") without play, a paid replay or a paid win";
}

// A lost level left or replayed costs one heart; a replay that did not happen costs none.
std::optional<std::string> MonkeyReferee::CheckHeartSpent(const FrameEvents& events,
                                                          const Snapshot& before,
                                                          const Snapshot& after, bool newRun) {
    // The counters' refill, due in the same frame, can hide the heart spent.
    if (HeartRecoveryDue(before, after)) return std::nullopt;
    // With no heart to spend, or infinite ones, a missing cost is no fault here; CheckLevelEntry
    // separately refuses a replay without hearts.
    const bool free = before.infiniteHearts || before.held.hearts < 1;
    const bool spent = after.held.hearts < before.held.hearts;
    for (const FrameEvents::Click& click : events.clicks) {
        const bool replay = IsReplay(click.role.op);
        if (!replay && click.role.op != Op::FailHome) continue;
        // A replay went through if a new level was built, the way home if the frame ended at home.
        // Apply allows the heart to go or stay, and this is where the two are told apart.
        const bool wentThrough = replay ? newRun : after.state == GameState::InHome;
        if (wentThrough && !free && !spent) {
            return std::string(EnumName(click.role.op)) + " cost no heart";
        }
        if (!wentThrough && spent) {
            return std::string(EnumName(click.role.op)) + " took a heart and did not go through";
        }
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckWin(const Snapshot& before, const Snapshot& after) {
    // Only the change into LevelComplete with an empty board opens a win, so staying on the win
    // screen does not open another. The new id keeps a video asked for on an earlier win from
    // paying this one.
    if (before.state != GameState::LevelComplete && after.state == GameState::LevelComplete &&
        after.boardCount == 0) {
        win_ = OpenWin{++wins_, run_, after.level, false, false};
    }
    if (!win_) return std::nullopt;
    // The win leaves win_ as soon as it is paid, so a later continue click pays nothing. It waits
    // in paidWin_ for CheckLevelEntry, which lets it open the next level.
    if (win_->paid) {
        paidWin_ = win_;
        win_.reset();
        return std::nullopt;
    }
    if (win_->declined) return std::nullopt;
    // The pause dialog may lie over a won level, so InPause still leaves the reward owed. Any
    // other state means the game moved on without paying.
    if (after.state != GameState::LevelComplete && after.state != GameState::InPause) {
        return "a won level (win " + std::to_string(win_->id) + ") went to " +
               StateName(after.state) + " without paying its reward";
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckClock(const FrameEvents& events,
                                                     const Snapshot& before, const Snapshot& after,
                                                     bool newRun) {
    if (before.state != GameState::OutOfTimer && after.state == GameState::OutOfTimer) {
        ++timeOuts_;
    }
    // A board with no blocks left is let through, even at zero time.
    if (InLevelPlay(after.state) && after.timeLeft <= 0 && !after.blockIds.empty()) {
        return "a timed-out level goes on being played (state " + StateName(after.state) +
               ", time left " + ShowTime(after.timeLeft) + ")";
    }
    // The flag holds for this frame alone, so an extension has to bring the level back into play
    // in the same frame in which it is granted.
    if (extended_ && !InLevelPlay(after.state)) {
        return "an extension of the clock was bought and the game is in " + StateName(after.state);
    }
    // At home the clock is left as it was; the next level sets it anew.
    if (newRun || (before.state == GameState::InHome && after.state == GameState::InHome)) {
        return std::nullopt;
    }
    const float change = after.timeLeft - before.timeLeft;
    if (change < -kTimeSlack) {
        // A click or a reward may have resumed play before the clock's tick in that frame.
        const bool mayHaveResumed = !events.clicks.empty() || events.rewardDelivered;
        // One of the two snapshots in Playing is enough, since a frame that enters or leaves play
        // may still tick. The freeze and dialog rules below likewise need both snapshots to agree
        // before they object.
        if (before.state != GameState::Playing && after.state != GameState::Playing &&
            !mayHaveResumed) {
            return "the clock ran in " + StateName(before.state) + " -> " + StateName(after.state);
        }
        if (before.freezing && after.freezing) return "the clock ran during a freeze";
        if (before.levelCovered && after.levelCovered) {
            return "the clock ran while a dialog covered the level";
        }
        if (change < -kFrameSeconds - kTimeSlack) {
            return "the clock lost " + ShowTime(-change) + " s in one frame";
        }
    } else if (change > kTimeSlack) {
        if (!extended_) {
            return "the clock gained " + ShowTime(change) + " s without an extension" +
                   (events.rewardDelivered ? " (a late or repeated reward)" : "");
        }
        // The frame that grants the extension may also tick once, so a gain of 19.983 s passes
        // while 19.9 s does not.
        if (std::fabs(change - static_cast<float>(kExtension)) > kFrameSeconds + kTimeSlack) {
            return "an extension gave " + ShowTime(change) + " s, not 20";
        }
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckRecoveryCame(const Snapshot& after) {
    const bool due = after.heartTimerStart && after.now >= *after.heartTimerStart + kHeartRecovery;
    // Counts frames in a row in which the refill is due and hearts are missing; one frame without
    // both sets it back to 0. The fault comes only after more than kRecoveryGraceFrames of them.
    recoveryDueFrames_ = due && after.held.hearts < kMaxHearts ? recoveryDueFrames_ + 1 : 0;
    if (recoveryDueFrames_ > kRecoveryGraceFrames) {
        return "the hearts were not refilled " + std::to_string(kHeartRecovery) +
               " s after the first was spent";
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckTaps(const FrameEvents& events) const {
    for (const FrameEvents::Click& click : events.clicks) {
        if (click.covered) {
            return "a tap went through what covers it and clicked " + click.path + " (" +
                   std::string(EnumName(click.role.op)) + ")";
        }
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyReferee::Check(const FrameEvents& events, const Snapshot& before,
                                                const Snapshot& after) {
    // Whoever goes on after a broken rule starts from the game as it then stands: an open
    // win may still pay once, but is no longer owed.
    if (resync_) {
        // A declined win is no longer demanded by CheckLevelEntry or CheckWin, while Apply looks
        // only at whether it is paid and so still allows the reward.
        if (win_) win_->declined = true;
        recoveryDueFrames_ = 0;
        resync_ = false;
    }
    std::optional<std::string> broken = CheckFrame(events, before, after);
    // A rule that stays broken from frame to frame is one fault, reported when it begins.
    const std::string rule = broken ? broken->substr(0, broken->find('\n')) : std::string();
    // Only the first line is compared, because the lines below it hold details such as the
    // holdings. A frame without a fault clears the stored rule, so the same fault is reported
    // again if it returns later.
    const bool again = broken && rule == lastBroken_;
    lastBroken_ = rule;
    if (again) return std::nullopt;
    resync_ = broken.has_value();
    return broken;
}

std::optional<std::string> MonkeyReferee::CheckFrame(const FrameEvents& events,
                                                     const Snapshot& before,
                                                     const Snapshot& after) {
    extended_ = false;
    rewardLate_ = false;
    bool newRun = false;
    for (uint64_t id : after.blockIds) {
        // Blocks that leave only shrink the set: {1, 2, 3} to {1, 3} is the same level, while a
        // single id not seen the frame before means a new one was built.
        if (!before.blockIds.count(id)) newRun = true;
    }
    // Counted before the checks, so that a pending video is compared with the run that stands at
    // the end of the frame.
    if (newRun) ++run_;
    if (auto broken = CheckTaps(events)) return broken;
    if (auto broken = CheckHoldings(events, before, after)) return broken;
    if (auto broken = CheckLevelEntry(events, before, after, newRun)) return broken;
    if (auto broken = CheckWin(before, after)) return broken;
    if (auto broken = CheckClock(events, before, after, newRun)) return broken;
    // A reward callback resumes play (the out-of-time and booster dialogs do); nothing else
    // in a frame without input does, but a coin flight landing on the next level.
    if (events.rewardDelivered && rewardLate_ && after.state == GameState::Playing &&
        before.state != GameState::Playing && before.state != GameState::LevelComplete) {
        return "a late or repeated reward moved the game from " + StateName(before.state) + " to " +
               StateName(after.state);
    }
    // Offers may still be filling up; only going from complete to incomplete breaks the rule.
    if (before.shopOffersAll && !after.shopOffersAll) return "an offer of the shop went away";
    return CheckRecoveryCame(after);
}

}  // namespace hg::test
