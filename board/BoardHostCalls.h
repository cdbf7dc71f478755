#pragma once

#include <string_view>

#include "board/BoardHost.h"

// The board's calls up to the game, each a no-op without a game around the board (a test, a
// tool): then the board behaves as in play and reports nothing.
namespace hg::board_host {

inline GameState CurrentGameState() {
    const BoardHost* host = BoardHost::Current();
    return host ? host->CurrentState() : GameState::Playing;
}

inline void PlaySoundEffect(std::string_view clipField) {
    if (BoardHost* host = BoardHost::Current()) host->PlaySoundEffect(clipField, 1);
}

inline void SpendBooster(PropType type) {
    if (BoardHost* host = BoardHost::Current()) host->SpendBooster(type);
}

inline void CloseBoosterPanel() {
    if (BoardHost* host = BoardHost::Current()) host->CloseBoosterPanel();
}

inline bool VibrationOn() {
    const BoardHost* host = BoardHost::Current();
    return host && host->VibrationOn();
}

}  // namespace hg::board_host
