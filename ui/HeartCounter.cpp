#include "ui/HeartCounter.h"

#include "game/HeartManager.h"
#include "platform/core/Format.h"
#include "ui/ScreenSupport.h"

namespace hg {

void HeartCounter::UpdateHeartUI() {
    HeartManager* hearts = HeartManager::Instance();
    if (!hearts) return;
    const int32_t count = hearts->GetHeart();
    if (hearts->isInfiniteHeart) {
        SetText(heartValueText, "∞");
        SetActive(fullText, false);
        SetActive(timerObject, true);
        UpdateInfiniteTimer();
        return;
    }
    SetText(heartValueText, std::to_string(count));
    if (count > 4) {
        SetActive(fullText, true);
        SetActive(timerObject, false);
        return;
    }
    SetActive(fullText, false);
    const bool counting = hearts->HasHeartTimer();
    SetActive(timerObject, counting);
    if (counting) UpdateTimer();
}

void HeartCounter::UpdateInfiniteTimer() {
    const HeartManager* hearts = HeartManager::Instance();
    if (hearts) SetText(timerText, FormatInfiniteTime(hearts->GetInfiniteHeartRemainingTime()));
}

void HeartCounter::UpdateTimer() {
    HeartManager* hearts = HeartManager::Instance();
    if (!hearts) return;
    // While hearts are infinite the counter counts their time down; the recovery time, which
    // is none, would stop it at 00:00.
    if (hearts->isInfiniteHeart) {
        UpdateHeartUI();
        return;
    }
    const int32_t seconds = hearts->GetHeartTimer();
    SetText(timerText, FormatTime(seconds));
    // Only a recovery that has run out brings hearts: without a timer nothing is owed, and
    // adding then would hand out a heart every second.
    if (seconds > 0 || !hearts->HasHeartTimer()) return;
    // Adding at a full stock does nothing, and the refresh shows the full or infinite view.
    hearts->AddHeart();
    UpdateHeartUI();
}

std::string HeartCounter::FormatTime(int32_t seconds) {
    return Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

std::string HeartCounter::FormatInfiniteTime(int32_t seconds) {
    if (seconds >= 3600) {
        return Format("{0:00}:{1:00}:{2:00}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    }
    return Format("{0:00}:{1:00}", seconds % 3600 / 60, seconds % 60);
}

}  // namespace hg
