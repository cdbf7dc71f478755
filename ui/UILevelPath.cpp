/*
 * Chooses which levels the home strip shows and places the cards for them. Awake notes where the
 * slots stand before Refresh moves any card; Refresh then picks the first level, hides the cards
 * left over and spaces the rest from the noted positions, so repeated calls do not drift.
 */
#include "ui/UILevelPath.h"

#include <algorithm>

#include "game/GameManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/UILevelCard.h"

namespace hg {

void UILevelPath::Describe(FieldTable<UILevelPath>& fields) {
    fields.Add("cards", &UILevelPath::cards);
    fields.Add("doneShown", &UILevelPath::doneShown);
}

void UILevelPath::Awake() {
    for (const Ref<UILevelCard>& card : cards) {
        const RectTransform* rect =
            card ? card->gameObject().GetComponent<RectTransform>() : nullptr;
        // A missing card or rect still gets an entry, so that index and size keep matching the
        // cards.
        slotPositions_.push_back(rect ? rect->anchoredPosition : Vector2{});
    }
}

int32_t FirstShownLevel(int32_t current, int32_t levelCount, int32_t slots, int32_t doneShown) {
    // With 12 levels, 5 slots and 2 done shown, level 6 starts the strip at 4, while level 12
    // starts it at 8 and fills it up to 12. The 64-bit sums cannot overflow.
    const int64_t first = std::min<int64_t>(static_cast<int64_t>(current) - doneShown,
                                            static_cast<int64_t>(levelCount) - slots + 1);
    return static_cast<int32_t>(std::max<int64_t>(first, 1));
}

void UILevelPath::Refresh(int32_t current, int32_t levelCount) {
    const auto slots = static_cast<int32_t>(cards.size());
    const int32_t first = FirstShownLevel(current, levelCount, slots, doneShown);
    // Three levels in five slots show 3 cards; a level count of 0 shows none.
    const int32_t shown = std::clamp(levelCount - first + 1, 0, slots);
    const GameManager* game = GameManager::Instance();
    // A strip shorter than the slots keeps the slots' spacing, centred on theirs.
    const float offset = static_cast<float>(slots - shown) / 2;
    for (int32_t i = 0; i < slots; ++i) {
        UILevelCard* card = cards[static_cast<size_t>(i)].Get();
        if (!card) continue;
        card->gameObject().SetActive(i < shown);
        if (i >= shown) continue;
        const int32_t level = first + i;
        const auto stage = level < current    ? UILevelCard::Stage::Done
                           : level == current ? UILevelCard::Stage::Current
                                              : UILevelCard::Stage::Ahead;
        const std::optional<int32_t> best =
            game && stage == UILevelCard::Stage::Done ? game->GetBestTime(level) : std::nullopt;
        card->ShowLevel(level, stage, best, i > 0);
        // More than one slot is needed, or the step would divide by zero.
        if (RectTransform* rect = card->gameObject().GetComponent<RectTransform>();
            rect && slots > 1 && slotPositions_.size() == cards.size()) {
            const Vector2 from = slotPositions_.front();
            const Vector2 step = (slotPositions_.back() - from) / static_cast<float>(slots - 1);
            // With slots at 0 to 400 in steps of 100 and 3 cards shown, the offset is 1 and the
            // cards stand at 100, 200 and 300; with 4 shown it is 0.5 and they start at 50.
            rect->anchoredPosition = from + step * (static_cast<float>(i) + offset);
        }
    }
}

}  // namespace hg
