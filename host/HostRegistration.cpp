#include "host/HostRegistration.h"

#include "game/LocalizationManager.h"
#include "host/ButtonMgr.h"
#include "host/ChangeLangButton.h"
#include "host/ClickRewardPanel.h"
#include "host/Constant.h"
#include "host/Health.h"
#include "host/OpenYszc.h"
#include "host/OtherPP.h"
#include "host/RewardNode.h"
#include "host/gg.h"
#include "platform/assets/ComponentRegistry.h"
#include "ui/RewardedVideo.h"

namespace hg {

void RegisterHostTypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<Constant>("Constant");
    registry.Register<RewardNode>("RewardNode");
    registry.Register<ButtonMgr>("ButtonMgr");
    registry.Register<ChangeLangButton>("ChangeLangButton");
    registry.Register<ClickRewardPanel>("ClickRewardPanel");
    registry.Register<Health>("Health");
    registry.Register<OtherPP>("OtherPP");
    registry.Register<OpenYszc>("OpenYszc");
    registry.Register<gg>("gg");
    // The text table's first language follows the host's channel; without a bridge in the
    // scene the channel is unknown.
    LocalizationManager::SetChannelSource([] {
        Constant* bridge = Constant::instance();
        return bridge ? bridge->getChannel() : std::string();
    });
    // The screens' rewarded videos go through the scene's bridge when it has one.
    SetVideoOpener([](std::function<void()> onReward) {
        Constant* bridge = Constant::instance();
        if (!bridge) return false;
        bridge->openVideo(std::move(onReward));
        return true;
    });
}

}  // namespace hg
