#pragma once

namespace hg {

// Two moments this close are the same moment. Float frame times summed in double land a hair
// short of round numbers: a wait of 1 s over 60 frames must end in frame 60, not 61, and the
// same holds for a repeating call or a tween step due "now".
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace hg
