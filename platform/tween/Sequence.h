#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace hg {

// Tweens, pauses and calls played one after another (or together, with Join) as one tween.
// Build it in the frame it is made: it starts in the next frame and takes no steps after
// that. An appended tween no longer runs on its own; the sequence reads its start value when
// its step begins and stops it with itself. A sequence has no target unless SetTarget gives
// one, so Tweens::Kill on the objects its steps move leaves it running.
//
//   Sequence::Create()
//       .Append(DOScale(t, {0.95f, 0.95f, 1}, 0.1f))
//       .Append(DOMove(t, home, 0.3f).SetEase(Ease::OutBack, 1.5f))
//       .OnComplete([&] { ... });
class Sequence final : public Tween {
  public:
    Sequence() = default;
    static Sequence Create();

    // After everything added so far has ended.
    Sequence Append(Tween tween);
    Sequence AppendInterval(float seconds);
    Sequence AppendCallback(std::function<void()> callback);
    // Starts together with the step added last.
    Sequence Join(Tween tween);

    Sequence OnComplete(std::function<void()> callback);
    // Each further run puts every step back to the value it started from first.
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence SetDelay(float seconds);
    // The sequence and all its steps run on unscaled time.
    Sequence SetUnscaledTime(bool unscaled = true);
    Sequence SetTarget(Object* target);
    // Steps carry the easing; a sequence has none of its own.
    Tween SetEase(Ease ease, float overshoot = kDefaultOvershoot) = delete;

  private:
    explicit Sequence(TweenId id) : Tween(id) {}
};

}  // namespace hg
