/*
 * Turns linear progress into eased progress with a stateless formula for each curve. Evaluate
 * clamps t first and then picks the curve, so the helpers for the back and bounce curves only see
 * 0..1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>

namespace hg {
namespace {

// Dips below 0 before rising: with s = 1.70158, t = 0.5 gives about -0.088.
float InBack(float t, float s) {
    return (s + 1) * t * t * t - s * t * t;
}

// InBack turned around, equal to 1 - InBack(1 - t, s), so it passes 1 and settles back.
float OutBack(float t, float s) {
    const float u = t - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}

float InOutBack(float t, float s) {
    // The half curves are squeezed into half the time; the wider swing keeps the overshoot
    // of each half about as deep as the whole curve's.
    const float k = s * 1.525f;
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((k + 1) * u - k) / 2;
    }
    // u runs from -1 to 0 here. Both halves give 0.5 at t = 0.5, so the curve has no jump.
    const float u = 2 * t - 2;
    return (u * u * ((k + 1) * u + k) + 2) / 2;
}

// Four parabolas joined at height 1. Each later one is shifted to the middle of its stretch and
// raised to its lowest point: the second dips to 0.75 at t = 1.5 / 2.75. At t = 1 the last gives
// 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1 / kSpan) return kStrength * t * t;
    if (t < 2 / kSpan) {
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 + (t - 1) * (t - 1) * (t - 1);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InBack:
            return InBack(t, overshoot);
        case Ease::OutBack:
            return OutBack(t, overshoot);
        case Ease::InOutBack:
            return InOutBack(t, overshoot);
        case Ease::OutBounce:
            return OutBounce(t);
    }
    // Only a value outside the enumerators gets here; it is treated as linear.
    return t;
}

}  // namespace hg
