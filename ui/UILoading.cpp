/*
 * Runs the cover through one routine: Start makes the canvas group opaque and starts HideLater,
 * which waits and then tweens the alpha to 0.
 */
#include "ui/UILoading.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace hg {

void UILoading::Describe(FieldTable<UILoading>& fields) {
    fields.Add("loadingDuration", &UILoading::loadingDuration);
    fields.Add("canvasGroup", &UILoading::canvasGroup);
}

void UILoading::Start() {
    CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        Log::Error("UILoading on " + gameObject().name() + " has no canvas group to fade");
        return;
    }
    group->alpha = 1;
    StartRoutine(HideLater());
}

Routine UILoading::HideLater() {
    co_await WaitSeconds{loadingDuration};
    // Read again after the wait, since the group found in Start may be gone by now.
    CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    DOFade(*group, 0, kFadeSeconds).OnComplete([this] { gameObject().SetActive(false); });
}

}  // namespace hg
