/*
 * Converts the screen's safe area from pixels into anchor fractions once, on Awake. A panel that
 * is already set takes precedence over the object's own rectangle.
 */
#include "ui/SafeArea.h"

#include "platform/assets/FieldTable.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace hg {

void SafeArea::Describe(FieldTable<SafeArea>& fields) {
    fields.Add("panel", &SafeArea::panel);
}

void SafeArea::Awake() {
    if (!panel) panel = GetComponent<RectTransform>();
    if (!panel) return;
    const Rect area = Screen::safeArea();
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    // On a screen 2000 high, an area starting at 100 and 1800 high gives anchors 0.05 and 0.95.
    panel->anchorMin = {area.x / w, area.y / h};
    panel->anchorMax = {(area.x + area.width) / w, (area.y + area.height) / h};
}

}  // namespace hg
