/*
 * Lists a button's designer fields and asks for the UIPointer on Awake, dropping the result: only
 * the call matters.
 */
#include "platform/ui/Button.h"

#include "platform/assets/FieldTable.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {

void Button::Describe(FieldTable<Button>& fields) {
    fields.Add("interactable", &Button::interactable);
    fields.Add("color", &Button::color);
    fields.Add("cornerRadius", &Button::cornerRadius);
}

void Button::Awake() {
    UIPointer::Get();
}

}  // namespace hg
