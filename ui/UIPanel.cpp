/*
 * Shows and hides a panel by setting alpha and input flags on its canvas group; alpha also records
 * whether it is shown.
 */
#include "ui/UIPanel.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace hg {

void UIPanel::Describe(FieldTable<UIPanel>& fields) {
    fields.Add("canvasGroup", &UIPanel::canvasGroup);
}

void UIPanel::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
}

void UIPanel::Show() {
    // Counts even when already shown or without a group, so earlier showing numbers stop matching.
    ++showings_;
    if (!canvasGroup) return;
    canvasGroup->alpha = 1;
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = true;
}

void UIPanel::Hide() {
    if (!canvasGroup) return;
    canvasGroup->alpha = 0;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
}

bool UIPanel::IsShown() const {
    // Without a group, the answer is false.
    return canvasGroup && canvasGroup->alpha > 0;
}

}  // namespace hg
