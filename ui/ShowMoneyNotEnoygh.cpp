/*
 * Drives a notice from one value, timer_, that runs from 0 to 1 and back; Step maps it to the
 * panel's alpha and the strip's height. Enabling the object starts the routine, which ends by
 * destroying that object.
 */
#include "ui/ShowMoneyNotEnoygh.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hg {

void ShowMoneyNotEnoygh::Describe(FieldTable<ShowMoneyNotEnoygh>& fields) {
    fields.Add("panel", &ShowMoneyNotEnoygh::panel);
    fields.Add("moneyNotEnoygh", &ShowMoneyNotEnoygh::moneyNotEnoygh);
}

void ShowMoneyNotEnoygh::OnEnable() {
    StartRoutine(Animate());
}

Routine ShowMoneyNotEnoygh::Animate() {
    timer_ = 0;
    do {
        Step();
        // The clamp makes the two loops end on exactly 1 and 0, whatever the frame length.
        timer_ = math::Clamp01(timer_ + Time::deltaTime());
        co_await NextFrame{};
    } while (timer_ < 1);
    co_await WaitSeconds{kStaySeconds};
    while (timer_ > 0) {
        Step();
        timer_ = math::Clamp01(timer_ - Time::deltaTime());
        co_await NextFrame{};
    }
    Destroy(&gameObject());
}

// The rising strip stands on the canvas at its own x and `timer` × 300 up from its anchor.
void ShowMoneyNotEnoygh::Step() const {
    if (CanvasGroup* group = panel.Get()) group->alpha = timer_;
    // At timer_ 0.5 the strip stands 150 units up.
    if (RectTransform* rising = moneyNotEnoygh.Get()) rising->anchoredPosition.y = timer_ * kRise;
}

}  // namespace hg
