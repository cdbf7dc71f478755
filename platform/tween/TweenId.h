#pragma once

#include <cstdint>

namespace hg {

// How a tween that plays more than once begins each further run.
enum class LoopType {
    Restart,  // from the value the tween started with
    Yoyo,     // back the way it came, then forward again (plain tweens only)
};

// Identity of one tween: its slot and the serial number it was created with. Serials are
// never reused, so a handle to an ended tween never reaches a later one in the same slot.
struct TweenId {
    uint32_t index = 0;
    uint32_t serial = 0;
    constexpr bool operator==(const TweenId&) const = default;
};

}  // namespace hg
