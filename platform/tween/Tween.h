#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"

namespace hg {

class Transform;
class RectTransform;
class CanvasGroup;

// A handle to one running tween: small, copyable, and safe to keep after the tween has ended,
// when every call on it does nothing. Tweens run on scaled game time unless SetUnscaledTime
// says otherwise, start moving in the frame after the one they were made in, and read their
// start value when they start (after their delay), not when they are made. Without SetEase a
// tween eases out-quad. The setters change the tween itself, not the handle, and return a
// copy of the handle for chaining.
//
//   DOScale(gate, {1.1f, 1.1f, 1.1f}, 0.1f).SetLoops(5).OnComplete([&] { ... });
//   co_await DOFade(group, 0, 0.5f);  // in a routine: resumes once the fade is over
class Tween {
  public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    // The back curves take the overshoot; the others ignore it.
    Tween SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    // loops counts the runs in all (1 plays once); -1 repeats until killed. Inside a sequence
    // an endless tween plays once.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts, on the time it runs on; set it before the tween starts.
    Tween SetDelay(float seconds);
    // Runs on unscaled time (delay included), so it moves while the time scale is 0: a dialog
    // that animates over a paused game. Inside a sequence a tween keeps the sequence's time.
    Tween SetUnscaledTime(bool unscaled = true);
    // Runs once, after the end value has been applied; replaces an earlier callback. It is
    // not run when the tween is killed without completing or its object is destroyed.
    Tween OnComplete(std::function<void()> callback);
    // What Tweens::Kill matches, and an object whose destruction drops the tween silently.
    // A tween made on a component targets that component; nullptr clears the target.
    Tween SetTarget(Object* target);

    // Stops the tween. With complete it first jumps to its end values (the end of the run in
    // progress for an endless one) and runs its completion callback.
    void Kill(bool complete = false) const;
    // Running or waiting for its delay (a tween inside a sequence: as long as the sequence).
    bool IsActive() const;
    // Ended by completing (not by a kill without completion, nor a destroyed object); a
    // tween inside a sequence is complete once its part of the sequence's run is over.
    bool IsComplete() const;

    // co_await tween: resumes in the routine stage of the first frame after it has completed
    // or stopped (routines run before tweens in a frame).
    WaitUntil operator co_await() const;

    TweenId Id() const { return id_; }
    friend bool operator==(const Tween& a, const Tween& b) { return a.id_ == b.id_; }

  protected:
    TweenId id_;
};

// Moves the transform's world position to worldTarget.
Tween DOMove(Transform& transform, Vector3 worldTarget, float duration);
// Moves the transform's position relative to its parent.
Tween DOLocalMove(Transform& transform, Vector3 localTarget, float duration);
// Scales the transform's local scale.
Tween DOScale(Transform& transform, Vector3 localScale, float duration);
// Moves the rectangle's anchored position, or only its y (x is left to whoever sets it).
Tween DOAnchorPos(RectTransform& rect, Vector2 anchoredPosition, float duration);
Tween DOAnchorPosY(RectTransform& rect, float y, float duration);
// Fades the group's alpha; the value stays within 0..1 whatever the easing.
Tween DOFade(CanvasGroup& group, float alpha, float duration);
// Any float: the getter is read when the tween starts and the setter called every frame.
// target, when given, is what Tweens::Kill matches and ends the tween when destroyed; give
// the object that the getter and setter reach. Empty getter or setter: logged, no tween.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float endValue,
              float duration, Object* target = nullptr);

}  // namespace hg
