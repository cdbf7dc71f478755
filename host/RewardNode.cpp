/*
 * Receives the host's messages on an object kept across scenes and turns the reward message into a
 * run of the bridge's rewardEvent. Start keeps the first node of a given name and destroys later
 * ones.
 */
#include "host/RewardNode.h"

#include "host/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/DebugKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {

bool RewardNode::AnotherNodeIsKept() const {
    for (RewardNode* node : Engine::Get().FindComponents<RewardNode>()) {
        // Testing kept_ prevents two fresh nodes of one name from both giving way: the first to
        // run Start finds none kept and stays, the second finds it and goes.
        if (node != this && node->kept_ && node->gameObject().name() == gameObject().name()) {
            return true;
        }
    }
    return false;
}

void RewardNode::Start() {
    if (AnotherNodeIsKept()) {
        Destroy(&gameObject());
        return;
    }
    kept_ = true;
    KeepAcrossScenes(&gameObject());
}

void RewardNode::OnDestroy() {
    kept_ = false;
}

void RewardNode::Update() {
    // Wipes every stored preference, the chosen language included.
    if (DebugKeys::GetKeyDown(Key::Delete)) PreferenceStore::Instance().DeleteAll();
}

void RewardNode::OnHostMessage(std::string_view method, std::string_view) {
    if (method == kRewardMessage) {
        RewardSuccess();
    } else {
        Log::Error("RewardNode does not know the host's message " + std::string(method));
    }
}

void RewardNode::RewardSuccess() {
    Log::Info("RewardSuccess");
    if (Constant* bridge = Constant::instance()) bridge->rewardEvent.Invoke();
}

}  // namespace hg
