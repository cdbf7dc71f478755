#include "game/LocalizationText.h"

#include "game/LocalizationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace hg {

void LocalizationText::Describe(FieldTable<LocalizationText>& fields) {
    fields.Add("key", &LocalizationText::key);
}

void LocalizationText::Start() {
    Apply();
}

void LocalizationText::Update() {
    Apply();
}

void LocalizationText::Apply() const {
    Text* widget = GetComponent<Text>();
    if (!widget) return;
    std::string wanted = LocalizationManager::GetInstance().GetValue(key).value_or("");
    if (widget->text != wanted) widget->text = std::move(wanted);
}

}  // namespace hg
