#include "ui/RewardedVideo.h"

#include <memory>
#include <utility>

#include "platform/core/Log.h"

namespace hg {
namespace {

VideoOpener& Opener() {
    static VideoOpener opener;
    return opener;
}

}  // namespace

void SetVideoOpener(VideoOpener opener) {
    Opener() = std::move(opener);
}

// The bridge keeps a request's callback until the next request, so a host that reports one
// video's reward twice would pay it twice: the reward runs for the first report only.
void OpenRewardedVideo(std::function<void()> onReward) {
    if (!onReward) return;
    auto pending = std::make_shared<std::function<void()>>(std::move(onReward));
    auto once = [pending] {
        std::function<void()> reward = std::exchange(*pending, nullptr);
        if (reward) reward();
    };
    if (Opener() && Opener()(once)) return;
    Log::Info("No video host: the reward is given at once");
    once();
}

}  // namespace hg
