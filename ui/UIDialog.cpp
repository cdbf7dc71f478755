#include "ui/UIDialog.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace hg {

void UIDialog::Describe(FieldTable<UIDialog>& fields) {
    fields.Add("canvasGroup", &UIDialog::canvasGroup);
}

// Every dialog is modal: while it takes input it covers the whole screen, so neither the
// screen under it nor the board takes a press, not even while it is still growing in.
void UIDialog::Awake() {
    if (!canvasGroup) return;
    originalScale = canvasGroup->transform().localScale;
    canvasGroup->modal = true;
}

void UIDialog::ShowWithEffect() {
    ++showings_;
    CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    StopEffect();
    group->blocksRaycasts = true;
    group->interactable = true;
    group->alpha = 0;
    Transform& scaled = group->transform();
    scaled.localScale = {0, 0, 0};
    DOFade(*group, 1, kShowSeconds);
    DOScale(scaled, originalScale, kShowSeconds).SetEase(Ease::OutBack);
}

void UIDialog::HideWithEffect() {
    CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    StopEffect();
    group->blocksRaycasts = false;
    group->interactable = false;
    DOFade(*group, 0, kHideSeconds);
    DOScale(group->transform(), {0, 0, 0}, kHideSeconds).SetEase(Ease::InBack);
}

// Needs a canvas group; both callers test for one first.
void UIDialog::StopEffect() {
    Tweens::Kill(*canvasGroup);
    Tweens::Kill(canvasGroup->transform());
}

// True through the closing fade until alpha reaches 0, and still false at the first moment of
// opening, when alpha is 0.
bool UIDialog::IsShown() const {
    return canvasGroup && canvasGroup->alpha > 0;
}

bool UIDialog::IsOpen() const {
    return canvasGroup && canvasGroup->interactable;
}

}  // namespace hg
