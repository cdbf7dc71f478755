#include "platform/tween/Sequence.h"

#include <utility>

namespace hg {

Sequence Sequence::Create() {
    return Sequence(TweenManager::Get().CreateSequence());
}

Sequence Sequence::Append(Tween tween) const {
    TweenManager::Get().AddTweenStep(id_, tween.Id(), false);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    TweenManager::Get().AddIntervalStep(id_, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    TweenManager::Get().AddCallbackStep(id_, std::move(callback));
    return *this;
}

Sequence Sequence::Join(Tween tween) const {
    TweenManager::Get().AddTweenStep(id_, tween.Id(), true);
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> callback) const {
    Tween::OnComplete(std::move(callback));
    return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) const {
    Tween::SetLoops(loops, type);
    return *this;
}

Sequence Sequence::SetDelay(float seconds) const {
    Tween::SetDelay(seconds);
    return *this;
}

Sequence Sequence::SetUnscaledTime(bool unscaled) const {
    Tween::SetUnscaledTime(unscaled);
    return *this;
}

Sequence Sequence::SetTarget(Object* target) const {
    Tween::SetTarget(target);
    return *this;
}

}  // namespace hg
