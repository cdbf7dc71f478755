#pragma once

#include <cstddef>

#include "platform/core/Object.h"

namespace hg {

// Operations on all running tweens at once.
class Tweens final {
  public:
    // Stops every tween or sequence running on its own whose target is that object (the
    // transform, rectangle or canvas group it was made on, or what SetTarget gave). A game
    // object stands for itself, its transform and every one of its components (not its
    // children). Steps of a sequence are left to their sequence. With complete each one first
    // jumps to its end and runs its completion; tweens those completions start live on.
    static void Kill(Object& target, bool complete = false);
    static void Kill(ObjectId target, bool complete = false);
    // Stops everything without completing.
    static void KillAll();
    // Tweens and sequences running on their own, including those waiting for their delay.
    static size_t ActiveCount();
    // Whether any of those has this target, as Kill matches it.
    static bool IsTweening(const Object& target);
};

}  // namespace hg
