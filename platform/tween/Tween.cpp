/*
 * Creates tweens and lets callers configure, stop, query and await them through a handle that
 * carries an id. The state lives in nodes owned by the TweenManager; each setter looks its node up
 * again and silently does nothing if it is gone, so a handle may outlive its tween. Setters return
 * a copy of the handle for chaining. The DO functions pass the animated object's id, not a
 * pointer, along with the end value and duration.
 */
#include "platform/tween/Tween.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {

Tween Tween::SetEase(Ease ease, float overshoot) {
    if (TweenNode* node = TweenManager::Get().Find(id_)) {
        if (node->property == TweenProperty::Sequence) {
            Log::Error("A sequence has no easing of its own; ease its steps instead");
        } else {
            node->ease = ease;
            node->overshoot = overshoot;
        }
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    TweenNode* node = TweenManager::Get().Find(id_);
    if (!node) return *this;
    // -1 and everything from 1 up pass; 0 and -2 do not. A refused call leaves both the earlier
    // count and the earlier loop type in place.
    if (loops == 0 || loops < -1) {
        Log::Error("SetLoops takes a number of runs of 1 or more, or -1 for endless; got " +
                   std::to_string(loops));
        return *this;
    }
    // Only the type is replaced; the requested number of runs still takes effect below.
    if (node->property == TweenProperty::Sequence && type == LoopType::Yoyo) {
        Log::Error("A sequence loops by restarting only; using Restart");
        type = LoopType::Restart;
    }
    node->loops = loops;
    node->loopType = type;
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    TweenNode* node = TweenManager::Get().Find(id_);
    if (!node) return *this;
    // A delay can be changed only before the tween begins, so a late call is reported and the old
    // delay stays.
    if (node->Begun()) {
        Log::Error("SetDelay comes too late: the tween has started");
        return *this;
    }
    // Negated so that NaN is refused too.
    if (!(seconds >= 0)) {
        Log::Error("A tween delay needs 0 seconds or more; got " + std::to_string(seconds));
        return *this;
    }
    node->delay = seconds;
    return *this;
}

Tween Tween::SetUnscaledTime(bool unscaled) {
    if (TweenNode* node = TweenManager::Get().Find(id_)) node->unscaled = unscaled;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    if (TweenNode* node = TweenManager::Get().Find(id_)) node->onComplete = std::move(callback);
    return *this;
}

Tween Tween::SetTarget(Object* target) {
    if (TweenNode* node = TweenManager::Get().Find(id_)) {
        // Kept as an id, so the node holds no pointer to the object. Passing nullptr resets the
        // target to the default id.
        node->target = target ? target->Id() : ObjectId{};
    }
    return *this;
}

void Tween::Kill(bool complete) const {
    TweenManager::Get().Kill(id_, complete);
}

// True while the manager can still find the node. That is a separate question from completion,
// which is why the wait below asks both.
bool Tween::IsActive() const {
    return TweenManager::Get().Find(id_) != nullptr;
}

bool Tween::IsComplete() const {
    return TweenManager::Get().IsComplete(id_);
}

// Captures the id by value, not the handle, because the handle is often a temporary, as in
// co_await DOMove(...). The wait ends on completion and also when the node is gone; without the
// second test, awaiting a tween that was removed early could go on forever.
WaitUntil Tween::operator co_await() const {
    return WaitUntil{[id = id_] {
        TweenManager& tweens = TweenManager::Get();
        return !tweens.Find(id) || tweens.IsComplete(id);
    }};
}

Tween DOMove(Transform& transform, Vector3 worldTarget, float duration) {
    return Tween(
        TweenManager::Get().Create(TweenProperty::Position, transform.Id(), worldTarget, duration));
}

Tween DOLocalMove(Transform& transform, Vector3 localTarget, float duration) {
    return Tween(TweenManager::Get().Create(TweenProperty::LocalPosition, transform.Id(),
                                            localTarget, duration));
}

Tween DOScale(Transform& transform, Vector3 localScale, float duration) {
    return Tween(TweenManager::Get().Create(TweenProperty::LocalScale, transform.Id(), localScale,
                                            duration));
}

Tween DOAnchorPos(RectTransform& rect, Vector2 anchoredPosition, float duration) {
    return Tween(TweenManager::Get().Create(TweenProperty::AnchoredPosition, rect.Id(),
                                            anchoredPosition, duration));
}

// The end value travels in a Vector3 whatever the property: here y sits in its own slot and the
// zeros are filler.
Tween DOAnchorPosY(RectTransform& rect, float y, float duration) {
    return Tween(TweenManager::Get().Create(TweenProperty::AnchoredPositionY, rect.Id(),
                                            Vector3{0, y, 0}, duration));
}

// Alpha uses the first slot of the value, with the other two unused.
Tween DOFade(CanvasGroup& group, float alpha, float duration) {
    return Tween(
        TweenManager::Get().Create(TweenProperty::Alpha, group.Id(), {alpha, 0, 0}, duration));
}

Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float endValue,
              float duration, Object* target) {
    // Calling an empty std::function throws, so a missing one is reported here, where the caller
    // is known, instead of in a later frame. The caller then gets a default handle and no tween is
    // created.
    if (!getter || !setter) {
        Log::Error("DOFloat needs both a getter and a setter");
        return {};
    }
    // The target is optional: without one the default id is passed, the same value that
    // SetTarget(nullptr) stores.
    return Tween(TweenManager::Get().CreateFloat(std::move(getter), std::move(setter), endValue,
                                                 duration, target ? target->Id() : ObjectId{}));
}

}  // namespace hg
