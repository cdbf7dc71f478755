#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;

// A cover that hides itself: shown at once when first enabled, it fades out over half a second
// after `loadingDuration` seconds of game time and then switches its object off.
class UILoading final : public Component {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    float loadingDuration = 2;
    Ref<CanvasGroup> canvasGroup;

    static void Describe(FieldTable<UILoading>& fields);

  protected:
    void Start() override;

  private:
    Routine HideLater();
};

}  // namespace hg
