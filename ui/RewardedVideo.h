#pragma once

#include <functional>

namespace hg {

// Every rewarded video of the screens goes through here: a video is shown and, when the
// player earns it, onReward runs, once, on the main thread; a video not watched to the end
// runs nothing. The host bridge, a layer above the screens, installs how a video is opened.
void OpenRewardedVideo(std::function<void()> onReward);

// Opens a video and answers true, or answers false when there is nothing to show it with.
using VideoOpener = std::function<bool(std::function<void()> onReward)>;
// Without an opener, or when it has nothing to show the video with (a scene without a bridge),
// the reward is given at once, as a host without videos does.
void SetVideoOpener(VideoOpener opener);

}  // namespace hg
