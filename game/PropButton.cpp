#include "game/PropButton.h"

#include "game/GameManager.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"

namespace hg {

void PropButton::Describe(FieldTable<PropButton>& fields) {
    fields.Add("addObject", &PropButton::addObject);
    fields.Add("countObject", &PropButton::countObject);
    fields.Add("lockMask", &PropButton::lockMask);
    fields.Add("propType", &PropButton::propType);
    fields.Add("requiredLevel", &PropButton::requiredLevel);
}

void PropButton::UpdateButtonState() {
    const PropManager* props = PropManager::Instance();
    if (!props || !props->GetPropData(propType)) return;
    const int32_t uses = props->GetPropUses(propType);
    if (addObject) addObject->SetActive(uses <= 0);
    if (countObject) countObject->SetActive(uses > 0);
}

void PropButton::UpdateLockState() {
    if (!lockMask) return;
    const GameManager* game = GameManager::Instance();
    const int32_t level = game ? game->GetCurrentLevel() : 1;
    const bool locked = level < requiredLevel;
    lockMask->SetActive(locked);
    if (!locked) return;
    if (addObject) addObject->SetActive(false);
    if (countObject) countObject->SetActive(false);
}

}  // namespace hg
