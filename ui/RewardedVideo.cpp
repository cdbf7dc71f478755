#include "ui/RewardedVideo.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "ui/ScreenSupport.h"
#include "ui/UIBuyItem.h"
#include "ui/UIManager.h"

namespace hg {
namespace {

constexpr float kLateNoticeSeconds = 3;

VideoOpener& Opener() {
    static VideoOpener opener;
    return opener;
}

std::string TextOf(std::string_view key) {
    const std::string* text = LocalizationManager::GetInstance().Find(key);
    return text ? *text : std::string(key);
}

void TellPlayer(std::string message) {
    Log::Info(message);
    if (UIManager* ui = Manager()) ui->Tell(std::move(message), kLateNoticeSeconds);
}

// The prize alone, with nothing else the screen would have done: the player gets what the
// video promised wherever the game is now.
void PayLate(const VideoPrize& prize) {
    GameManager* game = GameManager::Instance();
    switch (prize.kind) {
        case VideoPrize::Kind::Coins:
            if (!game) return;
            game->AddCoins(prize.amount);
            TellPlayer(Format(TextOf("reward_late_coins"), prize.amount));
            return;
        case VideoPrize::Kind::Booster:
            if (!game) return;
            game->MoreBooster(prize.amount, prize.booster);
            TellPlayer(Format(TextOf("reward_late_booster"),
                              TextOf(UIBuyItem::NameKeyOf(prize.booster)), prize.amount));
            return;
        case VideoPrize::Kind::Heart: {
            HeartManager* hearts = HeartManager::Instance();
            if (!hearts || hearts->GetHeart() >= HeartManager::MAX_HEART) {
                Log::Info("A late video reward of a heart: hearts are full, nothing to add");
                return;
            }
            hearts->AddHeart();
            TellPlayer(TextOf("reward_late_heart"));
            return;
        }
        case VideoPrize::Kind::Nothing:
            Log::Info("A video reward came after its offer ended: it pays nothing now");
            return;
    }
}

}  // namespace

void SetVideoOpener(VideoOpener opener) {
    Opener() = std::move(opener);
}

// The bridge keeps a request's callback until the next request, so a host that reports one
// video's reward twice would pay it twice: the reward runs for the first report only. The
// report may come long after the request, when the screen that asked is gone or has moved on;
// acting on that screen then would start a level from home or resume a paused one.
void OpenRewardedVideo(VideoRequest request) {
    auto pending = std::make_shared<std::optional<VideoRequest>>(std::move(request));
    auto once = [pending] {
        if (!pending->has_value()) {
            Log::Info("A video reward came again: it was paid already");
            return;
        }
        VideoRequest due = std::move(**pending);
        pending->reset();
        if (!due.onTime || due.onTime()) {
            if (due.reward) due.reward();
            return;
        }
        PayLate(due.prize);
    };
    if (Opener() && Opener()(once)) return;
    Log::Info("No video host: the reward is given at once");
    once();
}

}  // namespace hg
