/*
 * Subscribes the static language switch to the button on the same object, so the handler holds no
 * pointer to this component; without a Button nothing is bound.
 */
#include "host/ChangeLangButton.h"

#include "host/ButtonMgr.h"
#include "platform/assets/FieldTable.h"
#include "platform/ui/Button.h"

namespace hg {

void ChangeLangButton::Describe(FieldTable<ChangeLangButton>& /*fields*/) {}

void ChangeLangButton::Start() {
    if (Button* button = GetComponent<Button>()) button->onClick.Subscribe(ButtonMgr::changeLang);
}

}  // namespace hg
