#pragma once

namespace hg {

// Easing curves: map the linear progress of a tween (0..1) to the share of the way from its
// start value to its end value. Every curve starts at 0 and ends at 1; the back curves leave
// 0..1 on the way (they overshoot), the bounce curve touches 1 several times.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the default of a tween that names none
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// How far the back curves swing past their ends; 1.70158 gives the classic 10 % overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased value at linear progress t; t outside 0..1 is clamped to it. overshoot matters
// only to the back curves.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace hg
