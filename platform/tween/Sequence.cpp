/*
 * Builds sequences by handing each step to the TweenManager under the sequence's id. The methods
 * return copies of the handle, so calls can be chained and every copy refers to the same sequence.
 */
#include "platform/tween/Sequence.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace hg {

Sequence Sequence::Create() {
    return Sequence(TweenManager::Get().CreateSequence());
}

Sequence Sequence::Append(Tween tween) {
    // The last argument says whether the tween joins the previous step: false here, true in Join.
    TweenManager::Get().AddTweenStep(id_, tween.Id(), false);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    TweenManager::Get().AddIntervalStep(id_, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager::Get().AddCallbackStep(id_, std::move(callback));
    return *this;
}

Sequence Sequence::Join(Tween tween) {
    TweenManager::Get().AddTweenStep(id_, tween.Id(), true);
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> callback) {
    // The base method does the work, but its result is a plain Tween; returning *this keeps Append
    // and Join available further along the chain.
    Tween::OnComplete(std::move(callback));
    return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) {
    Tween::SetLoops(loops, type);
    return *this;
}

Sequence Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
}

Sequence Sequence::SetUnscaledTime(bool unscaled) {
    Tween::SetUnscaledTime(unscaled);
    return *this;
}

Sequence Sequence::SetTarget(Object* target) {
    Tween::SetTarget(target);
    return *this;
}

}  // namespace hg
