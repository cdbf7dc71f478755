/*
 * Runs the splash as one routine: fade the canvas group in, fill the bar frame by frame, fade out,
 * then load the next scene. Start empties the bar and the text before it starts that routine.
 * Widgets may be missing; without the canvas group the scene loads as soon as the bar is full.
 */
#include "ui/SplashScreen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hg {

void SplashScreen::Describe(FieldTable<SplashScreen>& fields) {
    fields.Add("progressBar", &SplashScreen::progressBar);
    fields.Add("progressText", &SplashScreen::progressText);
    fields.Add("canvasGroup", &SplashScreen::canvasGroup);
    fields.Add("splashDuration", &SplashScreen::splashDuration);
    fields.Add("gameSceneName", &SplashScreen::gameSceneName);
    fields.Add("fadeDuration", &SplashScreen::fadeDuration);
}

std::string SplashScreen::Percentage(double share) {
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const auto percent = static_cast<int>(std::nearbyint(share * 100.0));
    // The previous rounding mode is put back because it would otherwise affect later
    // floating-point code on this thread.
    std::fesetround(previous);
    return Format("{0}%", percent);
}

void SplashScreen::Start() {
    if (Image* bar = progressBar.Get()) bar->fillAmount = 0;
    if (Text* text = progressText.Get()) text->text = "0%";
    StartRoutine(Sequence());
}

void SplashScreen::ShowProgress(double share) const {
    if (Image* bar = progressBar.Get()) bar->fillAmount = static_cast<float>(share);
    if (Text* text = progressText.Get()) text->text = Percentage(share);
}

Routine SplashScreen::Sequence() {
    if (CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = 0;
        // Not awaited, so the bar already fills during the fade-in; the fade-out is awaited, so
        // the scene changes only after it.
        DOFade(*group, 1, fadeDuration);
    }
    double elapsedTime = 0;
    const double startTime = Time::time();
    // With a duration of 0 or less the loop is skipped, so nothing is divided by zero and the bar
    // goes straight to full.
    while (elapsedTime < splashDuration) {
        elapsedTime = Time::time() - startTime;
        // The last pass can overshoot, for example 3.02 of 3 seconds, and the clamp keeps the bar
        // at 1.
        ShowProgress(std::clamp(elapsedTime / splashDuration, 0.0, 1.0));
        co_await NextFrame{};
    }
    ShowProgress(1.0);
    if (CanvasGroup* group = canvasGroup.Get()) co_await DOFade(*group, 0, fadeDuration);
    Scenes::Load(gameSceneName);
}

}  // namespace hg
