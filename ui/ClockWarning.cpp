#include "ui/ClockWarning.h"

#include <cmath>

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenSupport.h"

namespace hg {

void ClockWarning::Describe(FieldTable<ClockWarning>& fields) {
    fields.Add("clockText", &ClockWarning::clockText);
    fields.Add("warningColor", &ClockWarning::warningColor);
    fields.Add("warningSeconds", &ClockWarning::warningSeconds);
}

void ClockWarning::Start() {
    if (const Text* label = clockText.Get()) normalColor_ = label->color;
}

// After the frame's updates, so the clock has counted this frame's time already.
void ClockWarning::LateUpdate() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const float left = game->currentGameTime;
    const int second = static_cast<int>(std::floor(std::fmax(left, 0.0f)));
    const bool counting = game->IsClockRunning() && game->currentState == GameState::Playing;
    const bool warning = left <= warningSeconds;
    // Each level counts from its own full time, whatever the last one's clock read.
    if (game->LevelRun() != levelRun_) {
        levelRun_ = game->LevelRun();
        lastSecond_ = static_cast<int>(std::floor(game->gameTimeLimit));
    }
    // A second is ticked when the clock counts down into it; more time added, or a clock set
    // anew, ticks nothing.
    if (warning && counting && left > 0 && second == lastSecond_ - 1) PlaySound("clockTick");
    lastSecond_ = second;
    // The beat swells as a second begins and settles before the next one.
    const float phase = left - static_cast<float>(second);
    Show(warning, warning && counting && left > 0 ? kBeatScale * phase * phase : 0);
}

void ClockWarning::Show(bool warning, float beat) {
    warning_ = warning;
    if (Text* label = clockText.Get()) label->color = warning ? warningColor : normalColor_;
    const float scale = 1 + beat;
    transform().localScale = {scale, scale, 1};
}

}  // namespace hg
