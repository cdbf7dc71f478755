/*
 * Feeds the inherited heart counter on a panel: Start draws it at once, then a repeating call
 * updates the timer.
 */
#include "ui/UIHeartDisplay.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace hg {

void UIHeartDisplay::Describe(FieldTable<UIHeartDisplay>& fields) {
    fields.AddBase<UIPanel>();
    DescribeHeartCounter(fields);
}

void UIHeartDisplay::Start() {
    UpdateHeartUI();
    InvokeRepeating("UpdateTimer", 1, 1, [this] { UpdateTimer(); });
}

}  // namespace hg
