/*
 * Makes a press of the button on this object activate the window in yszc; the reference is
 * resolved at the press, so an absent window is simply skipped.
 */
#include "host/OpenYszc.h"

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace hg {

void OpenYszc::Describe(FieldTable<OpenYszc>& fields) {
    fields.Add("yszc", &OpenYszc::yszc);
}

void OpenYszc::Start() {
    Button* button = GetComponent<Button>();
    if (!button) return;
    button->onClick.Subscribe([this] {
        if (GameObject* window = yszc.Get()) window->SetActive(true);
    });
}

}  // namespace hg
