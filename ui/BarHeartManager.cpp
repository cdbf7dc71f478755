/*
 * Fills the heart display at start, then has a one-second repeating call drive the shared timer
 * refresh in HeartCounter.
 */
#include "ui/BarHeartManager.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace hg {

void BarHeartManager::Describe(FieldTable<BarHeartManager>& fields) {
    DescribeHeartCounter(fields);
}

void BarHeartManager::Start() {
    UpdateHeartUI();
    InvokeRepeating("UpdateTimer", 1, 1, [this] { UpdateTimer(); });
}

}  // namespace hg
