/*
 * Keeps the strip invisible through its alpha, and shows a message by setting alpha to 1 and
 * starting two delayed tweens, a rise and a fade, that end together.
 */
#include "ui/UIToast.h"

#include "platform/assets/FieldTable.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hg {

void UIToast::Describe(FieldTable<UIToast>& fields) {
    fields.Add("uiToast", &UIToast::uiToast);
    fields.Add("uiTxt", &UIToast::uiTxt);
    fields.Add("uiBack", &UIToast::uiBack);
}

void UIToast::Awake() {
    if (uiToast) uiToast->alpha = 0;
}

void UIToast::ShowToast(const std::string& message, float duration) {
    if (isShowing || !uiToast) return;
    isShowing = true;
    if (uiTxt) uiTxt->text = message;
    uiToast->alpha = 1;
    // With a duration of 2, half is 1: both tweens wait 1, then run for 1.
    const float half = duration * 0.5f;
    if (uiBack) {
        // The previous toast left the strip at kRise, so it starts again from 0.
        uiBack->anchoredPosition.y = 0;
        DOAnchorPosY(*uiBack, kRise, half).SetDelay(half).SetEase(Ease::InQuad);
    }
    // The end of the fade clears isShowing and lets the next toast in.
    DOFade(*uiToast, 0, half).SetDelay(half).OnComplete([ref = Ref<UIToast>(this)] {
        if (UIToast* toast = ref.Get()) toast->isShowing = false;
    });
}

}  // namespace hg
