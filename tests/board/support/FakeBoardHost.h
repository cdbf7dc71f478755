#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardManager.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"

namespace hg {

// A BoardHost for tests: answers with the state, level and switches a test sets, and writes
// every request the board makes into `calls`, in order ("WinLevel", "Sound blockBreak 1",
// "Tutorial shown", "SpendBooster Hammer", "CloseBoosterPanel"), so a test can check both what
// was asked and in which order. It installs itself while it lives.
class FakeBoardHost final : public BoardHost {
  public:
    GameState state = GameState::Playing;
    int level = 0;
    bool vibration = false;
    bool tutorialVisible = false;
    std::vector<std::string> calls;

    FakeBoardHost() { Install(this); }
    ~FakeBoardHost() override { Uninstall(this); }
    FakeBoardHost(const FakeBoardHost&) = delete;
    FakeBoardHost& operator=(const FakeBoardHost&) = delete;

    GameState CurrentState() const override { return state; }
    int CurrentLevel() const override { return level; }
    // As the game does: the level is won, and nothing moves it back to Playing.
    void WinLevel() override {
        state = GameState::LevelComplete;
        calls.emplace_back("WinLevel");
    }
    void SetTutorialVisible(bool visible) override {
        tutorialVisible = visible;
        calls.emplace_back(visible ? "Tutorial shown" : "Tutorial hidden");
    }
    void PlaySoundEffect(std::string_view clipField, float volume) override {
        calls.push_back(Format("Sound {0} {1}", clipField, volume));
    }
    bool VibrationOn() const override { return vibration; }
    void SpendBooster(PropType type) override { calls.push_back(Format("SpendBooster {0}", type)); }
    // As the game does: back to Playing, unless the booster has just won the level.
    void CloseBoosterPanel() override {
        if (state != GameState::LevelComplete) state = GameState::Playing;
        calls.emplace_back("CloseBoosterPanel");
    }

    int Count(std::string_view call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

}  // namespace hg
