#pragma once

#include <cstdint>
#include <functional>

#include "board/PropType.h"
#include "platform/core/Object.h"

namespace hg {

// What a rewarded video promises the player, paid as it is when the reward comes after the
// screen that offered it has moved on.
struct VideoPrize {
    enum class Kind { Nothing, Coins, Booster, Heart };

    Kind kind = Kind::Nothing;
    int32_t amount = 0;
    PropType booster = PropType::Freezing;

    static VideoPrize Coins(int32_t amount) { return {Kind::Coins, amount, PropType::Freezing}; }
    static VideoPrize Booster(PropType type, int32_t amount) {
        return {Kind::Booster, amount, type};
    }
    static VideoPrize OneHeart() { return {Kind::Heart, 1, PropType::Freezing}; }
    // What is worth something only where it was offered (more time on a level that has ended).
    static VideoPrize Nothing() { return {}; }
};

// A rewarded video asked for by a screen.
struct VideoRequest {
    // Paid when the reward comes late.
    VideoPrize prize;
    // Whether the screen is still where the player asked for the video, read when the reward
    // comes; empty: always.
    std::function<bool()> onTime;
    // The screen's own reward, on time only: it pays and goes on as its button says.
    std::function<void()> reward;
};

// Every rewarded video of the screens goes through here, and so does the whole of what its
// reward may do. A video not watched to the end pays nothing. Its first reward, on the main
// thread, pays once: on time, through the screen's own reward; late (the player went home, to
// the next level, closed the dialog or paused meanwhile), the prize alone, told with a toast,
// and nothing is started, stopped or resumed. Any further report of the same reward pays
// nothing. The host bridge, a layer above the screens, installs how a video is opened.
void OpenRewardedVideo(VideoRequest request);

// On time while this showing of the screen lasts: the same opening of the dialog or panel,
// not closed since.
template <class Screen>
std::function<bool()> WhileShowing(Screen& screen) {
    return [ref = Ref<Screen>(&screen), showing = screen.Showing()] {
        const Screen* alive = ref.Get();
        return alive && alive->IsStillShowing(showing);
    };
}

// Opens a video and answers true, or answers false when there is nothing to show it with.
using VideoOpener = std::function<bool(std::function<void()> onReward)>;
// Without an opener, or when it has nothing to show the video with (a scene without a bridge),
// the reward is given at once, as a host without videos does.
void SetVideoOpener(VideoOpener opener);

}  // namespace hg
