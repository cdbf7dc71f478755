// GameManager's level clock: it counts down game time while the level is played, and runs out
// into the out-of-time dialog.

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"

namespace hg {

// The clock counts game time, and only while the level is being played.
void GameManager::Update() {
    UpdateTimer();
}

void GameManager::UpdateTimer() {
    if (!IsClockRunning() || currentState != GameState::Playing) return;
    currentGameTime -= Time::deltaTime();
    OnTimerChanged.Invoke(currentGameTime);
    if (currentGameTime > 0) return;
    currentGameTime = 0;
    OnTimerChanged.Invoke(0);
    currentState = GameState::OutOfTimer;
    isTimerRunning = false;
    StartRoutine(OutOfTimeIE(levelRun_));
}

Routine GameManager::OutOfTimeIE(uint32_t run) {
    co_await WaitSeconds{0.5f};
    // Half a second is long enough for a block dragged at 00:00 to leave and win the level,
    // or for the player to go home or start again: the dialog is only for the same level, not
    // won. A dialog opened meanwhile does not end the time-out.
    if (run != levelRun_ || currentState == GameState::LevelComplete) co_return;
    if (GameScreens* screens = Screens()) screens->ShowOutOfTime();
    co_await WaitSeconds{3};
}

void GameManager::StartTimer() {
    if (isTimerRunning) return;
    isTimerRunning = true;
    currentGameTime = gameTimeLimit;
}

void GameManager::ResetTimer() {
    isTimerRunning = false;
    currentGameTime = gameTimeLimit;
    pausedTime = gameTimeLimit;
    OnTimerChanged.Invoke(gameTimeLimit);
}

void GameManager::ExtendTimer(int32_t seconds) {
    currentGameTime += static_cast<float>(seconds);
    extendedSeconds_ += seconds;
    isTimerRunning = true;
    OnTimerChanged.Invoke(currentGameTime);
}

int32_t GameManager::LevelTimeUsed() const {
    const double used = static_cast<double>(gameTimeLimit) + extendedSeconds_ -
                        static_cast<double>(currentGameTime);
    // A hair over a whole second still took that second; float noise below it did not.
    return static_cast<int32_t>(std::clamp(std::ceil(used - 1e-3), 0.0, 1e9));
}

std::string GameManager::GetFormattedTime() const {
    // fmod keeps the sign of t, as the clock's text has always been computed.
    const float t = currentGameTime;
    const auto minutes = static_cast<int64_t>(std::floor(t / 60));
    const auto seconds = static_cast<int64_t>(std::floor(std::fmod(t, 60.0f)));
    return Format("{0:00}:{1:00}", minutes, seconds);
}

}  // namespace hg
