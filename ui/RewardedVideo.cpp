#include "ui/RewardedVideo.h"

#include "platform/core/Log.h"

namespace hg {

void OpenRewardedVideo(std::function<void()> onReward) {
    Log::Info("No video host: the reward is given at once");
    if (onReward) onReward();
}

}  // namespace hg
