#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;
class Image;
class Text;

// The splash scene's screen: fades in while a progress bar fills for `splashDuration` seconds
// of game time with its percentage, fades out and loads the game scene. The bar follows game
// time, so a time scale of 0 holds it still.
class SplashScreen final : public Component {
  public:
    Ref<Image> progressBar;
    Ref<Text> progressText;
    Ref<CanvasGroup> canvasGroup;
    float splashDuration = 3;
    std::string gameSceneName = "Game";
    float fadeDuration = 0.5f;

    static void Describe(FieldTable<SplashScreen>& fields);

    // The percentage shown for a share of the bar: p x 100 to the nearest whole number, halves
    // to the even neighbour ("12%" for 12.5, "14%" for 13.5).
    static std::string Percentage(double share);

  protected:
    void Start() override;

  private:
    Routine Sequence();
    void ShowProgress(double share) const;
};

}  // namespace hg
