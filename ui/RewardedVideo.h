#pragma once

#include <functional>

namespace hg {

// Every rewarded video of the screens goes through here: a video is shown and, when the
// player earns it, onReward runs. Until the host bridge plays real videos this answers as a
// host without videos does (a desktop, headless runs): the reward is earned at once.
void OpenRewardedVideo(std::function<void()> onReward);

}  // namespace hg
