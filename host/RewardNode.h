#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/host/HostActivity.h"

namespace hg {

template <class T>
class FieldTable;

// The scene object the host addresses, by its name, when the player has earned a rewarded
// video's reward. It survives scene loads so the host reaches it in every scene; a node that
// finds a live one of the same name already kept destroys its own object, so loading a scene
// again does not pile up copies that would each run the reward.
//
// Also the Delete debug key: it erases the whole preference store.
class RewardNode final : public Component, public HostMessageReceiver {
  public:
    static constexpr std::string_view kRewardMessage = "RewardSuccess";

    static void Describe(FieldTable<RewardNode>&) {}

    // Runs the callback of the pending rewarded video.
    void RewardSuccess();
    void OnHostMessage(std::string_view method, std::string_view argument) override;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool AnotherNodeIsKept() const;
    bool kept_ = false;
};

}  // namespace hg
