#pragma once

#include <string_view>

#include "board/GameState.h"
#include "board/PropType.h"

namespace hg {

// What the board asks of the game around it: the game state, the level number, the win, the
// tutorial panel, sound and the vibration switch. The game flow installs itself here when it
// wakes, so the board never reaches up into the layers above it; a board built on its own (in
// a test) works without one and then plays nothing and wins nothing.
class BoardHost {
  public:
    virtual ~BoardHost() = default;

    virtual GameState CurrentState() const = 0;
    virtual int CurrentLevel() const = 0;
    // The win check found the board empty: LevelComplete, clock stopped, win routine.
    virtual void WinLevel() = 0;
    virtual void SetTutorialVisible(bool visible) = 0;
    // Plays the sound manager's clip held in the field of that name ("blockBreak").
    virtual void PlaySoundEffect(std::string_view clipField, float volume) = 0;
    // The vibration switch (`isShock` == 1).
    virtual bool VibrationOn() const = 0;
    // Whether each colour's symbol is drawn on its blocks and gates.
    virtual bool ColorSymbolsOn() const { return false; }
    // A board booster acted: spend one use of it (the result is not looked at).
    virtual void SpendBooster(PropType type) = 0;
    // A board booster acted: close the booster panel, which returns the game to Playing.
    virtual void CloseBoosterPanel() = 0;

    static BoardHost* Current() { return current_; }
    static void Install(BoardHost* host) { current_ = host; }
    static void Uninstall(BoardHost* host) {
        if (current_ == host) current_ = nullptr;
    }

  private:
    static inline BoardHost* current_ = nullptr;
};

}  // namespace hg
