/*
 * Connects one booster's button to its stock and to the level's state. Start subscribes to presses
 * and stock changes, then draws the stock and the lock. A press goes through OnButtonClick, which
 * either returns, opens the purchase dialog or passes the booster on to be used. The stock itself
 * belongs to PropManager; this component reads it afresh each time and keeps only its subscription
 * token.
 */
#include "game/PropButton.h"

#include <string>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hg {
namespace {

GameScreens* Screens() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Screens() : nullptr;
}

}  // namespace

void PropButton::Describe(FieldTable<PropButton>& fields) {
    fields.Add("button", &PropButton::button);
    fields.Add("iconImage", &PropButton::iconImage);
    fields.Add("usesText", &PropButton::usesText);
    fields.Add("levelText", &PropButton::levelText);
    fields.Add("addObject", &PropButton::addObject);
    fields.Add("countObject", &PropButton::countObject);
    fields.Add("lockMask", &PropButton::lockMask);
    fields.Add("propType", &PropButton::propType);
    fields.Add("requiredLevel", &PropButton::requiredLevel);
}

void PropButton::Start() {
    if (button) {
        // This subscription is not removed in OnDestroy, so the handler holds a Ref and checks it
        // on each press instead of capturing `this`.
        button->onClick.Subscribe([ref = Ref<PropButton>(this)] {
            if (PropButton* self = ref.Get()) self->OnButtonClick();
        });
    }
    if (PropManager* props = PropManager::Instance()) {
        usesChanged_ = props->OnPropUsesChanged.Subscribe(
            [ref = Ref<PropButton>(this)](PropType type, int32_t uses) {
                if (PropButton* self = ref.Get()) self->OnPropUsesChanged(type, uses);
            });
    }
    // The stock comes first: it shows the add or count object, and the lock must then be able to
    // hide both.
    UpdateButtonState();
    UpdateLockState();
}

void PropButton::OnDestroy() {
    // A token of 0 means Start found no PropManager and never subscribed.
    if (PropManager* props = PropManager::Instance(); props && usesChanged_ != 0) {
        props->OnPropUsesChanged.Unsubscribe(usesChanged_);
    }
}

void PropButton::UpdateButtonState() {
    const PropManager* props = PropManager::Instance();
    const PropData* data = props ? props->GetPropData(propType) : nullptr;
    if (!data) return;
    if (iconImage && data->icon) iconImage->sprite = data->icon;
    const int32_t uses = props->GetPropUses(propType);
    // The two objects are opposites: a stock of 0 shows the add object, a stock of 3 the count
    // object.
    if (addObject) addObject->SetActive(uses <= 0);
    if (countObject) countObject->SetActive(uses > 0);
    if (usesText) {
        usesText->gameObject().SetActive(true);
        usesText->text = std::to_string(uses);
    }
}

void PropButton::UpdateLockState() {
    // Without a mask the button has no lock at all: the level text and the button's interactable
    // state are left alone too.
    if (!lockMask) return;
    const GameManager* game = GameManager::Instance();
    // With no GameManager the level counts as 1, so a button whose requiredLevel is 1 is open and
    // one that needs 2 is locked.
    const int32_t level = game ? game->GetCurrentLevel() : 1;
    // The required level itself is already open: with requiredLevel 5, level 4 is locked and level
    // 5 is not.
    const bool locked = level < requiredLevel;
    lockMask->SetActive(locked);
    if (levelText) levelText->text = Format("Lv.{0}", requiredLevel);
    if (button) button->interactable = !locked;
    // Unlocking does not bring the add and count objects back; UpdateButtonState must run first to
    // set them, as RefreshPropBtn does.
    if (!locked) return;
    if (addObject) addObject->SetActive(false);
    if (countObject) countObject->SetActive(false);
}

void PropButton::OnPropUsesChanged(PropType type, int32_t /*uses*/) {
    if (type == propType) UpdateButtonState();
}

void PropButton::OnButtonClick() {
    const PropManager* props = PropManager::Instance();
    GameManager* game = GameManager::Instance();
    GameScreens* screens = Screens();
    if (!props || !game || !screens) return;
    const int32_t uses = props->GetPropUses(propType);
    // Outside play a press does nothing, so neither a use nor the purchase dialog can come from a
    // paused or finished level.
    if (game->currentState != GameState::Playing) return;
    // A freeze cannot be stacked.
    if (screens->IsFreezing() && propType == PropType::Freezing && uses >= 1) return;
    // A Freezing press during a freeze gets here only with an empty stock, so buying more stays
    // possible while the freeze runs.
    if (uses < 1) {
        // Paused with no dialog to close, the level could never go on.
        if (!screens->HasBuyItem()) {
            Log::Info(Format("No {0} left, and no purchase dialog in this scene", propType));
            return;
        }
        game->PauseLevel(GameManager::PauseBy::BuyItem);
        screens->ShowBuyItem(propType);
        return;
    }
    // Only the Freezing case takes a use from the stock during this call chain as far as
    // PropManager goes; the other three hand over to the screen without touching the stock here.
    switch (propType) {
        case PropType::Freezing:
            // `props` is a pointer to const, so the instance is fetched again for a call that
            // changes the stock.
            PropManager::Instance()->Freezing();
            break;
        case PropType::Hammer:
            screens->OnHammer();
            break;
        case PropType::Magic:
            screens->OnMagic();
            break;
        case PropType::Hint:
            screens->OnHint();
            break;
    }
}

}  // namespace hg
