/*
 * Draws one level of the home path in one of three stages and formats best times. A card keeps
 * nothing but its stage between calls, so ShowLevel sets each part anew and the same card can
 * stand for another level next time.
 */
#include "ui/UILevelCard.h"

#include <string>

#include "platform/assets/FieldTable.h"
#include "platform/core/Format.h"
#include "ui/ScreenSupport.h"

namespace hg {

void UILevelCard::Describe(FieldTable<UILevelCard>& fields) {
    fields.Add("button", &UILevelCard::button);
    fields.Add("numberText", &UILevelCard::numberText);
    fields.Add("timeText", &UILevelCard::timeText);
    fields.Add("doneLook", &UILevelCard::doneLook);
    fields.Add("currentLook", &UILevelCard::currentLook);
    fields.Add("aheadLook", &UILevelCard::aheadLook);
    fields.Add("link", &UILevelCard::link);
}

void UILevelCard::ShowLevel(int32_t level, Stage stage, std::optional<int32_t> bestSeconds,
                            bool linked) {
    stage_ = stage;
    SetText(numberText, std::to_string(level));
    // Only a done level has a time line: a missing best time gives "--:--" there, while the other
    // stages get an empty text.
    SetText(timeText, stage == Stage::Done ? FormatBestTime(bestSeconds) : std::string());
    SetActive(doneLook, stage == Stage::Done);
    SetActive(currentLook, stage == Stage::Current);
    SetActive(aheadLook, stage == Stage::Ahead);
    SetActive(link, linked);
    // Only the level to play next plays: the flow always starts the stored level.
    SetInteractable(button, stage == Stage::Current);
}

std::string FormatBestTime(std::optional<int32_t> seconds) {
    if (!seconds) return "--:--";
    // Minutes do not roll over into hours: 3725 seconds give "62:05".
    return Format("{0:00}:{1:00}", *seconds / 60, *seconds % 60);
}

}  // namespace hg
