#include "platform/tween/Tweens.h"

#include "platform/tween/TweenManager.h"

namespace hg {

void Tweens::Kill(Object& target, bool complete) {
    Kill(target.Id(), complete);
}

void Tweens::Kill(ObjectId target, bool complete) {
    TweenManager::Get().KillTarget(target, complete);
}

void Tweens::KillAll() {
    TweenManager::Get().KillAll();
}

size_t Tweens::ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

}  // namespace hg
