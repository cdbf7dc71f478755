#pragma once

#include <cstdint>
#include <string_view>

namespace hg {

// Where the game is. The board reads it: a press starts a drag only in Playing and applies a
// booster only in InHammer or InMagic.
enum class GameState : int32_t {
    InHome = 0,
    InPause = 1,
    Preparing = 2,
    Playing = 3,
    InHammer = 4,
    InMagic = 5,
    OutOfTimer = 6,
    GameOver = 7,
    LevelComplete = 8,
};

std::string_view EnumName(GameState state);

}  // namespace hg
