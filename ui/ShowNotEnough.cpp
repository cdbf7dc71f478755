/*
 * Loads the notice template by its path and places a fresh copy in the scene; a failed load is
 * logged and shows nothing.
 */
#include "ui/ShowNotEnough.h"

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Log.h"

namespace hg {

void ShowNotEnough::ShowMoneyNoyEnoughUI() {
    const auto notice = Resources::Load<Template>(kTemplate);
    if (!notice) {
        Log::Error("The short-of-coins notice has no template to show");
        return;
    }
    Instantiate(notice);
}

}  // namespace hg
